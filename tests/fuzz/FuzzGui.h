// The offscreen GUI of the fuzz targets that make forms and controls.
#pragma once

// One run of such a target; declare it before anything the run makes. The first run makes the offscreen
// application. The end of each run frees the widgets of the controls freed in it: they wait for the event
// loop, which the fuzz loop never runs, and would pile up run after run.
class TFuzzGuiRun {
public:
    TFuzzGuiRun();
    ~TFuzzGuiRun();
    TFuzzGuiRun(const TFuzzGuiRun&) = delete;
    TFuzzGuiRun& operator=(const TFuzzGuiRun&) = delete;
};
