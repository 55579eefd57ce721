/*
 * Plays a list of captions and pictures in a modal window and tells the caller whether OK was
 * pressed. Play translates the texts and passes them to PlayAsWritten, which copies them into
 * Steps, rewinds CurrentStep and starts Timer1 before ShowModal blocks. Each tick then shows one
 * step, and the tick after the last one stops the timer and enables Repeat. The buttons leave the
 * answer in OKPressed, which is read once the window has closed.
 */
#include "programming/PopUp1.h"

#include "programming/FrmMain.h"
#include "programming/WindowPictures.h"

#include "controls/ColorBitBtn.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "localisation/FormTranslator.h"
#include "personalisation/Personalizzazione.h"
#include "utilfunctions/FormControls.h"
#include "utilfunctions/Version.h"

TPopUp1* PopUp1 = nullptr;

KV_PUBLISHED(TPopUp1) {}

namespace {

constexpr unsigned StepInterval = 2500;
constexpr int InstructionPictures = 29; // Image0 to Image28 carry pictures, the rest are empty

} // namespace

TPopUp1::TPopUp1(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    CreateControls();
    EndLoading();
    for (InstructionStep& Step : Steps)
        Step.Text.clear();
    SetCaption("Kestrovane Ver. " + GetExeVersion());
    if (pers)
        pers->Colora(this);
    // The first page holds the large Image; the second only stores the pictures, and with both
    // tabs hidden the operator has no tab to reach it by.
    PageControl->SetActivePage(TabSheet1);
}

void TPopUp1::CreateControls() {
    SetUpWindow(this, "PopUp1", 375, 375);
    SetPosition(poDesktopCenter);

    Translator = NewFormTranslator(this, "Translator", {{"Hint"}, {"Caption"}});

    Action = PlaceControl<TLabel>(this, this, "Action", 12, 8, 350, 41);
    Action->SetTag(304);
    Action->SetParentColor(false);
    Action->SetAutoSize(false);
    Action->SetAlignment(taCenter);
    Action->SetLayout(tlCenter);
    Action->SetWordWrap(true);
    Action->SetCaption("Action");
    Action->SetParentFont(false);
    SetArial(Action->Font(), 13);
    Action->Font()->SetColor(clWhite);

    PageControl = PlaceControl<TPageControl>(this, this, "PageControl", 12, 56, 350, 254);
    PageControl->SetStyle(tsButtons);
    TabSheet1 = new TTabSheet(this);
    TabSheet1->SetName("TabSheet1");
    TabSheet1->SetPageControl(PageControl);
    TabSheet1->SetTabVisible(false);
    TabSheet2 = new TTabSheet(this);
    TabSheet2->SetName("TabSheet2");
    TabSheet2->SetPageControl(PageControl);
    TabSheet2->SetTabVisible(false);
    Image = PlaceControl<TImage>(this, TabSheet1, "Image", 0, 2, 350, 250);
    Image->SetCenter(true);
    // The store is a grid of nine columns with a 38-pixel pitch: picture 10 lands in column 1, row
    // 1, at 38, 38.
    for (int N = 0; N < PictureCount; ++N) {
        Images[N] = PlaceControl<TImage>(this, TabSheet2, "Image" + std::to_string(N), (N % 9) * 38,
                                         (N / 9) * 38, 36, 36);
        Images[N]->SetStretch(true);
    }

    // Button is a reference to the member pointer, so assigning through the table fills OK1,
    // Cancel1 and Repeat themselves.
    const struct {
        TColorBitBtn*& Button;
        const char* Name;
        const char* Caption;
        void (TPopUp1::*Click)(TObject*);
        int Left;
    } Buttons[] = {
        {OK1, "OK1", "&OK", &TPopUp1::OK1Click, 12},
        {Cancel1, "Cancel1", "&Cancel", &TPopUp1::Cancel1Click, 134},
        {Repeat, "Repeat", "&Repeat", &TPopUp1::RepeatClick, 256},
    };
    for (const auto& B : Buttons) {
        // The handler pointer is copied so that the lambda holds its own value; the table is gone
        // once this method returns.
        auto Click = B.Click;
        B.Button = PlaceColourButton(this, this, B.Name, B.Caption, B.Left, 322, 107, 40,
                                     [this, Click](TObject* Sender) { (this->*Click)(Sender); });
    }
    Repeat->SetEnabled(false);
    OK1->SetDefault(true);

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](TObject* Sender) {
        Timer1Timer(Sender);
    };
}

// The number is padded to two digits for the resource name: 7 loads IMAGE07, 12 loads IMAGE12. A
// picture already decoded is reused, and numbers 29 to 35 return their image control without
// loading anything.
void TPopUp1::GetImage(std::uint8_t Number, TImage*& Picture) {
    if (Number >= PictureCount)
        return;
    // The store's pictures are decoded when a step first asks for them, not while the program starts.
    if (Number < InstructionPictures && !Images[Number]->Picture()->Graphic())
        LoadWindowPicture(Images[Number]->Picture(),
                          (Number < 10 ? "IMAGE0" : "IMAGE") + std::to_string(Number));
    Picture = Images[Number];
}

bool TPopUp1::Play(const std::vector<TInstructionStep>& Instructions) {
    std::vector<TInstructionStep> Translated = Instructions;
    for (TInstructionStep& Step : Translated)
        Step.Text = Translate(Step.Text);
    return PlayAsWritten(Translated);
}

bool TPopUp1::PlayAsWritten(const std::vector<TInstructionStep>& Instructions, unsigned FirstStepMs) {
    StepCount = 0;
    for (const TInstructionStep& Step : Instructions) {
        if (StepCount == MaxSteps)
            break;
        // The range is checked before the cast to eight bits, where 256 would wrap to 0 and select
        // the first picture.
        if (Step.Picture >= 0 && Step.Picture <= 255)
            GetImage(static_cast<std::uint8_t>(Step.Picture), Steps[StepCount].Picture);
        Steps[StepCount].Text = Step.Text;
        ++StepCount;
    }
    CurrentStep = 0;
    Timer1->SetInterval(FirstStepMs);
    Timer1->SetEnabled(true);
    Image->SetVisible(true);
    // Every showing starts on OK, whichever button the last one was left by: Return must never cancel a run.
    SetActiveControl(OK1);
    ShowModal();
    Timer1->SetEnabled(false);
    // The modal result cannot tell the answers apart, since OK and Cancel both set mrOk; OKPressed
    // does.
    return OKPressed == 1;
}

// The interval is set to 2500 ms on every tick, so the short first delay applies once. With three
// steps and the default delay, ticks at about 50, 2550 and 5050 ms show them, and the one at 7550
// ms finds CurrentStep at 3 and ends the run. An empty list ends on the first tick.
void TPopUp1::Timer1Timer(TObject*) {
    Timer1->SetInterval(StepInterval);
    if (CurrentStep >= StepCount) {
        Timer1->SetEnabled(false);
        Repeat->SetEnabled(true);
        return;
    }
    if (CurrentStep == 0)
        Repeat->SetEnabled(false);
    const InstructionStep& Step = Steps[CurrentStep];
    Action->SetCaption(Step.Text);
    Image->Picture()->Assign(Step.Picture ? Step.Picture->Picture() : nullptr);
    ++CurrentStep;
}

// Steps still holds the texts and pictures, so rewinding the index is enough. The replay starts
// after FirstStepInterval, whatever first delay the caller gave PlayAsWritten.
void TPopUp1::RepeatClick(TObject*) {
    CurrentStep = 0;
    Timer1->SetInterval(FirstStepInterval);
    // Greyed out, Repeat gives up the focus: OK takes it, where Return already answers.
    SetActiveControl(OK1);
    Repeat->SetEnabled(false);
    Timer1->SetEnabled(true);
}

void TPopUp1::OK1Click(TObject*) {
    SetModalResult(mrOk);
    OKPressed = 1;
    Close();
}

void TPopUp1::Cancel1Click(TObject*) {
    SetModalResult(mrOk);
    OKPressed = 0;
    // The main window may not exist, so its abort button is enabled only when there is one.
    if (TfrmMain* Main = MainWindow())
        Main->cmdProgramAbort->SetEnabled(true);
    Close();
}

void TPopUp1::WMSysCommand(TWMSysCommand& Message) {
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing: 0xF063 still counts as SC_CLOSE, 0xF060.
    if ((Message.CmdType & 0xFFF0) == SC_CLOSE) {
        Cancel1Click(this);
        return;
    }
    TForm::WMSysCommand(Message);
}
