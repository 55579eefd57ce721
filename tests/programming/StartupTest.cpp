/*
 * Runs the start-up sequence with each step replaced by a recording function, and checks the exit
 * code, the order of the steps and the options that reach the windows. A case sets flags in the
 * recorder to make one step fail, then compares the log with the steps expected up to that point.
 * The step functions keep a pointer to their recorder, so it must outlive the call to RunStartup.
 * The result of a programming run travels through the global LastRunResult, which the recorder
 * does not reset.
 */
#include "programming/Startup.h"

#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Steps that record what ran, each failing where a case asks it to.
struct Recorder {
    // The defaults let every step succeed, so a case changes only the one flag it is about.
    bool Supported = true;
    bool ReadOk = true;
    bool PersonaliseOk = true;
    bool ThrowInWindows = false;
    std::int16_t RunResult = 0;

    std::vector<std::string> Log;
    // Keeps its default value unless the windows step has run.
    TCommandLineOptions Options;

    TStartupSteps Steps() {
        TStartupSteps s;
        // Leaves no log entry, so the expected logs begin with the step after it.
        s.IsSupportedSystem = [this] {
            return Supported;
        };
        s.ShowSystemWarning = [this](const AnsiString& t) {
            Log.push_back("warning " + t);
        };
        s.ReadPersonalisation = [this](const AnsiString& p) {
            Log.push_back("read " + p);
            return ReadOk;
        };
        s.ShowMessage = [this](const AnsiString& t) {
            Log.push_back("message " + t);
        };
        s.Personalise = [this] {
            Log.push_back("personalise");
            return PersonaliseOk;
        };
        s.CreateWindows = [this](const TCommandLineOptions& o) {
            Log.push_back("windows");
            // The call is logged and the options are stored before the throw, so the exception
            // case still shows "windows" in its log.
            Options = o;
            if (ThrowInWindows)
                throw EInOutError("cannot create");
        };
        s.RunMessageLoop = [this] {
            Log.push_back("loop");
            // Set inside the loop, as a run started from the window would do it, so the exit code
            // has to be read after the loop has ended.
            LastRunResult = RunResult;
        };
        s.ShowException = [this](const std::exception& e) {
            Log.push_back(std::string("exception ") + e.what());
        };
        return s;
    }
};

TEST(Startup, ExitCodes) {
    const struct {
        const char* What;
        // A function pointer is enough because the lambdas in the table capture nothing.
        void (*Set)(Recorder&);
        int Exit;
        std::vector<std::string> Log;
    } Cases[] = {
        {"unsupported system",
         [](Recorder& r) { r.Supported = false; },
         0,
         {"warning Error operation sistem"}},
        {"personalisation unreadable",
         [](Recorder& r) { r.ReadOk = false; },
         1,
         {"read /opt/kv/full.per", "message ERROR: unable to open file /opt/kv/full.per"}},
        {"no brand",
         [](Recorder& r) { r.PersonaliseOk = false; },
         1,
         {"read /opt/kv/full.per", "personalise"}},
        {"nothing programmed",
         [](Recorder&) {},
         0,
         {"read /opt/kv/full.per", "personalise", "windows", "loop"}},
        {"last run failed",
         [](Recorder& r) { r.RunResult = 1; },
         1,
         {"read /opt/kv/full.per", "personalise", "windows", "loop"}},
        // An exception that leaves start-up is shown and ends with 1, never with a success code.
        {"exception",
         [](Recorder& r) { r.ThrowInWindows = true; },
         1,
         {"read /opt/kv/full.per", "personalise", "windows", "exception cannot create"}},
    };
    for (const auto& c : Cases) {
        Recorder recorder;
        c.Set(recorder);
        // Without this the exception row, which never reaches the loop, would inherit the 1 of the
        // row before it and could pass for the wrong reason.
        LastRunResult = 0;
        // The folder is passed with its closing slash, and the logs expect the file name directly
        // behind it.
        EXPECT_EQ(RunStartup({"-com3", "x.pro"}, "/opt/kv/", recorder.Steps()), c.Exit) << c.What;
        EXPECT_EQ(recorder.Log, c.Log) << c.What;
    }
}

TEST(Startup, WindowsGetTheParsedOptions) {
    Recorder recorder;
    // The port is given in lower case and must arrive as "COM3", while the file name keeps its
    // case.
    RunStartup({"-com3", "x.pro", "-PROGRAM"}, "/opt/kv/", recorder.Steps());
    EXPECT_EQ(recorder.Options.PortText, "COM3");
    EXPECT_EQ(recorder.Options.FileName, "x.pro");
    EXPECT_TRUE(recorder.Options.AutoProgram);
}

} // namespace
