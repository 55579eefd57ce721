/*
 * Builds the small window that asks whether to leave Setup, and animates a picture above each of
 * its two buttons. The mouse handlers only set flags and the remembered hover state; a timer that
 * runs from the start reads the flags and steps the frames. The choice is kept in FExit, which the
 * owner reads after ShowModal has returned and before it destroys the dialog.
 */
#include "setup/FrmExit.h"

#include "framework/ExtCtrls.h"
#include "imaging/ImGIFAnimator.h"
#include "personalisation/Personalizzazione.h"
#include "setup/SetupPictures.h"
#include "utilfunctions/FormControls.h"

TfrmExit* frmExit = nullptr;

KV_PUBLISHED(TfrmExit) {}

// The controls must exist before the brand's colours are applied and before the leaving picture is
// put on its rest frame.
TfrmExit::TfrmExit(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    CreateControls();
    EndLoading();
    // Without a personalisation the dialog still works, with its plain caption and colours.
    if (pers) {
        SetCaption(pers->Titolo);
        pers->Colora(this);
    }
    ExitAnim->SetFrameIndex(LeavingRestFrame);
}

// The form's resource.
void TfrmExit::CreateControls() {
    SetUpWindow(this, "frmExit", 384, 236, bsSingle, false);
    // Moves over the bare form mean that the pointer has left the buttons, which ends the
    // animations.
    OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        FormMouseMove(Sender, Shift, X, Y);
    };

    ResumeAnim = PlaceControl<TImGIFAnimator>(this, this, "ResumeAnim", 40, 40, 97, 97);
    LoadSetupPicture(ResumeAnim, "RESUME");
    ExitAnim = PlaceControl<TImGIFAnimator>(this, this, "ExitAnim", 190, 25, 169, 126);
    // The picture is fitted to its 169 x 126 box instead of the control taking the picture's size.
    ExitAnim->SetAutoSize(false);
    ExitAnim->SetLoop(false);
    ExitAnim->SetStretch(true);
    LoadSetupPicture(ExitAnim, "EXIT");

    cmdResume = PlaceColourButton(this, this, "cmdResume", "Resume", 55, 175, 67, 30,
                                  [this](TObject* Sender) { cmdResumeClick(Sender); });
    cmdResume->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        cmdResumeMouseMove(Sender, Shift, X, Y);
    };
    cmdExit = PlaceColourButton(this, this, "cmdExit", "Exit", 241, 175, 67, 30,
                                [this](TObject* Sender) { cmdExitClick(Sender); });
    cmdExit->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        cmdExitMouseMove(Sender, Shift, X, Y);
    };
    // The buttons write in the window's plain Arial.
    for (TColorBitBtn* Button : {cmdResume, cmdExit}) {
        Button->SetCursor(crHandPoint);
        Button->Font()->Assign(Font());
    }

    AnimazioneTimer = PlaceTimer(this, "AnimazioneTimer", 100, true,
                                 [this](TObject* Sender) { AnimazioneTimerTimer(Sender); });
}

// A local object sets frmExit and clears it again in its destructor, so the pointer does not
// outlast the modal loop even when that ends by an exception. It is reset to null, not to an
// earlier value.
TModalResult TfrmExit::ShowModal() {
    struct TShown {
        explicit TShown(TfrmExit* Dialog) { frmExit = Dialog; }
        ~TShown() { frmExit = nullptr; }
        TShown(const TShown&) = delete;
        TShown& operator=(const TShown&) = delete;
    } Shown(this);
    return TForm::ShowModal();
}

// FExit keeps its initial false, the same result as closing the window by its frame.
void TfrmExit::cmdResumeClick(TObject*) {
    Close();
}

void TfrmExit::cmdExitClick(TObject*) {
    // Set before closing, so that the answer is in place when the modal loop ends.
    FExit = true;
    Close();
}

// Only the first move onto the button changes anything. The flag stays set until FormMouseMove
// clears it, on the strip of form between the two buttons (from 122 to 241 across).
void TfrmExit::cmdResumeMouseMove(TObject*, TShiftState, int, int) {
    if (FHoverButton == hbResume)
        return;
    FAnimateResume = true;
    FHoverButton = hbResume;
}

void TfrmExit::cmdExitMouseMove(TObject*, TShiftState, int, int) {
    if (FHoverButton == hbExit)
        return;
    FAnimateExit = true;
    FHoverButton = hbExit;
}

// Puts both pictures back to rest once; later moves return at the top, so the frames are not set
// again with each mouse message.
void TfrmExit::FormMouseMove(TObject*, TShiftState, int, int) {
    if (FHoverButton == hbNone)
        return;
    FAnimateResume = false;
    FAnimateExit = false;
    ResumeAnim->SetFrameIndex(0);
    ExitAnim->SetFrameIndex(LeavingRestFrame);
    FHoverButton = hbNone;
}

// The flags are independent of each other, so each picture goes on from its own current frame.
void TfrmExit::AnimazioneTimerTimer(TObject*) {
    if (FAnimateResume)
        StepHoverAnimation(ResumeAnim, PulseLastFrame);
    if (FAnimateExit)
        StepHoverAnimation(ExitAnim, LeavingLastFrame);
}
