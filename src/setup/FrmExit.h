// Setup's exit dialog: leave Setup or go on. Its owner shows it modally and reads Exit() afterwards. Two
// pictures play while the pointer is over their buttons.
#pragma once

#include "framework/Forms.h"

#include <cstdint>

class TColorBitBtn;
class TImGIFAnimator;
class TTimer;

class TfrmExit : public TForm {
    KV_CLASS(TfrmExit, TForm)
public:
    explicit TfrmExit(TComponent* AOwner);

    TImGIFAnimator* ResumeAnim;
    TImGIFAnimator* ExitAnim;
    TColorBitBtn* cmdResume;
    TColorBitBtn* cmdExit;
    TTimer* AnimazioneTimer;

    // Exit was chosen; closing the dialog any other way means Resume.
    bool Exit() const { return FExit; }
    // frmExit is this dialog while it is shown.
    TModalResult ShowModal() override;

    void cmdResumeClick(TObject* Sender);
    void cmdExitClick(TObject* Sender);
    void cmdResumeMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void cmdExitMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void AnimazioneTimerTimer(TObject* Sender);

private:
    enum THoverButton : uint8_t { hbNone, hbResume, hbExit };
    void CreateControls();

    bool FExit = false;
    THoverButton FHoverButton = hbNone;
    bool FAnimateResume = false;
    bool FAnimateExit = false;
};

// The exit dialog being shown; nil otherwise.
extern TfrmExit* frmExit;
