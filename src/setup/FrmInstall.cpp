/*
 * Runs the installation as a wizard of four hidden-tab pages: choose the folder, confirm it, copy
 * the files, show the result. The chosen folder travels in the labels' captions, from DirDirLabel
 * to DirConfirmLabel to DirInstallLabel, and the confirm page's caption is what the engine
 * receives. The engine is owned by the form and reports back through callbacks, while the form
 * steers it through its Pause and Cancel flags. Install is called straight from the Next handler,
 * so that handler is still active while the Cancel button is served. A sibling setup skips the
 * first two pages and starts the same handler from a timer.
 */
#include "setup/FrmInstall.h"

#include "framework/ComCtrls.h"
#include "framework/CommonDialogs.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "imaging/ImGIFAnimator.h"
#include "setup/FrmExit.h"
#include "setup/InstallFolder.h"
#include "setup/PathLabel.h"
#include "setup/SetupPictures.h"
#include "setup/SiblingSetup.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/FormControls.h"

#include <utility>

TfrmInstall* frmInstall = nullptr;

KV_PUBLISHED(TfrmInstall) {}

namespace {

constexpr TColor EndOkColor = 0x008000;
constexpr TColor EndNotOkColor = 0x0000FF;

// The strip at the top of a page: the four steps of an installation, the page's own step lit (eight
// pictures: a numbered marker and a title for each step).
void PlaceStepStrip(TComponent* Owner, TTabSheet* Page, const AnsiString& Prefix, int Current) {
    for (int Step = 1; Step <= 4; ++Step) {
        const AnsiString Number = IntToStr(Step);
        const AnsiString State = Step == Current ? "ON" : "OFF";
        // Steps lie 114 apart: 23, 137, 251 and 365. The last title ends at 365 + 26 + 76 = 467,
        // in line with the right edge of the buttons at 400 + 67.
        const int Left = 23 + (Step - 1) * 114;
        auto* Marker = PlaceControl<TImage>(Owner, Page, Prefix + "Step" + Number, Left, 12, 22, 22);
        // The page's prefix keeps the names apart ("DirStep1", "ConfirmStep1"), since the form
        // owns the strips of both pages.
        auto* Title = PlaceControl<TImage>(Owner, Page, Prefix + "Title" + Number, Left + 26, 14, 76, 18);
        // The names formed here, such as "STEP1ON" and "TITLE2OFF", must match the carried
        // pictures.
        LoadSetupPicture(Marker, "STEP" + Number + State);
        LoadSetupPicture(Title, "TITLE" + Number + State);
        Marker->SetTransparent(true);
        Title->SetTransparent(true);
    }
}

// Makes a centred, wrapping label in a fixed box. The folder labels pass TPathLabel as the class,
// which must derive from TLabel, because the result is handed back as a plain TLabel.
template <class LabelClass = TLabel>
TLabel* PlaceTextLabel(TComponent* Owner, TWinControl* Parent, const AnsiString& Name, int Left, int Top,
                       int Width, int Height, const AnsiString& Caption) {
    auto* Label = PlaceControl<LabelClass>(Owner, Parent, Name, Left, Top, Width, Height);
    // Automatic sizing is off so that the box keeps the given size and the text can be centred in
    // it in both directions.
    Label->SetAutoSize(false);
    Label->SetWordWrap(true);
    Label->SetAlignment(taCenter);
    Label->SetLayout(tlCenter);
    Label->SetCaption(Caption);
    return Label;
}

// The picture is loaded after the control has been placed; callers then change stretching or
// looping where a page needs it.
TImGIFAnimator* PlaceAnimator(TComponent* Owner, TWinControl* Parent, const AnsiString& Name,
                              const AnsiString& Picture, int Left, int Top, int Width, int Height) {
    auto* Animator = PlaceControl<TImGIFAnimator>(Owner, Parent, Name, Left, Top, Width, Height);
    LoadSetupPicture(Animator, Picture);
    return Animator;
}

} // namespace

// pers is dereferenced for the engine before the body runs, so the personalisation must be loaded
// before this window is created. FormCreate comes last because it fills in controls that
// CreateControls makes.
TfrmInstall::TfrmInstall(TComponent* AOwner)
    : TForm(AOwner), FEngine(std::make_unique<TInstallEngine>(*pers)) {
    BeginLoading();
    CreateControls();
    EndLoading();
    FormCreate();
}

TfrmInstall::~TfrmInstall() = default;

// The form's resource.
void TfrmInstall::CreateControls() {
    SetUpWindow(this, "frmInstall", 491, 295, bsSingle, false);
    OnShow = [this](TObject* Sender) {
        FormShow(Sender);
    };

    PageControl = PlaceControl<TPageControl>(this, this, "PageControl", 0, 0, 491, 295);
    PageControl->SetTag(102);
    // The four pages must be built before the loop below, which uses the buttons they create.
    CreateFolderPage();
    CreateConfirmPage();
    CreateInstallPage();
    CreateEndPage();

    // The buttons write in the window's plain Arial.
    for (TColorBitBtn* Button : {cmdDirBROWSE, cmdDirOK, cmdDirCANCEL, cmdConfirmBACK, cmdConfirmNEXT,
                                 cmdConfirmCANCEL, cmdInstallCANCEL, cmdEndOK}) {
        Button->SetCursor(crHandPoint);
        Button->Font()->Assign(Font());
    }

    // Both timers start switched off; FormShow turns them on, so nothing animates or installs
    // before the window is shown.
    AnimazioneTimer = PlaceTimer(this, "AnimazioneTimer", 100, false,
                                 [this](TObject* Sender) { AnimazioneTimerTimer(Sender); });
    AutoInstallTimer = PlaceTimer(this, "AutoInstallTimer", 1, false,
                                  [this](TObject* Sender) { AutoInstallTimerTimer(Sender); });
}

// Unlike the pictures of the confirm page, this page's animation does not wait for the mouse: the
// timer steps it whenever the page is active.
void TfrmInstall::CreateFolderPage() {
    TabDir = PlaceHiddenPage(this, PageControl, "TabDir");
    PlaceStepStrip(this, TabDir, "Dir", 1);
    DirAnim = PlaceAnimator(this, TabDir, "DirAnim", "DIR", 24, 66, 72, 72);
    DirDirLabel = PlaceTextLabel<TPathLabel>(this, TabDir, "DirDirLabel", 112, 62, 355, 80, "");
    cmdDirBROWSE = PlaceColourButton(this, TabDir, "cmdDirBROWSE", "Browse", 256, 152, 67, 30,
                                     [this](TObject* Sender) { cmdDirBROWSEClick(Sender); });
    cmdDirOK = PlaceColourButton(this, TabDir, "cmdDirOK", "OK", 318, 245, 67, 30,
                                 [this](TObject* Sender) { cmdDirOKClick(Sender); });
    cmdDirCANCEL = PlaceColourButton(this, TabDir, "cmdDirCANCEL", "Cancel", 400, 245, 67, 30,
                                     [this](TObject* Sender) { cmdDirCANCELClick(Sender); });
}

void TfrmInstall::CreateConfirmPage() {
    TabConfirm = PlaceHiddenPage(this, PageControl, "TabConfirm");
    // Moves over the bare page, off the three buttons, put the pictures back to rest.
    TabConfirm->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        TabConfirmMouseMove(Sender, Shift, X, Y);
    };
    PlaceStepStrip(this, TabConfirm, "Confirm", 2);
    DirConfirmLabel = PlaceTextLabel<TPathLabel>(this, TabConfirm, "DirConfirmLabel", 24, 44, 443, 40, "");

    // The three pictures are placed before the buttons, because the buttons take their horizontal
    // position from them.
    ConfirmBACKAnim = PlaceAnimator(this, TabConfirm, "ConfirmBACKAnim", "BACK", 34, 140, 72, 72);
    ConfirmBACKAnim->SetStretch(true);
    ConfirmNEXTAnim = PlaceAnimator(this, TabConfirm, "ConfirmNEXTAnim", "NEXT", 167, 115, 97, 97);
    ConfirmCANCELAnim = PlaceAnimator(this, TabConfirm, "ConfirmCANCELAnim", "CANCEL", 300, 86, 170, 126);
    ConfirmCANCELAnim->SetAutoSize(false);
    ConfirmCANCELAnim->SetLoop(false);
    ConfirmCANCELAnim->SetStretch(true);

    // One row for each button, so that the three are made and connected alike. Their handlers are
    // kept as member pointers.
    const struct {
        // A reference to the form's own field: the loop's assignment through it sets
        // cmdConfirmBACK and the other two.
        TColorBitBtn*& Button;
        TImGIFAnimator* Picture;
        const char* Name;
        const char* Caption;
        void (TfrmInstall::*Click)(TObject*);
        void (TfrmInstall::*MouseMove)(TObject*, TShiftState, int, int);
    } Buttons[] = {
        {cmdConfirmBACK, ConfirmBACKAnim, "cmdConfirmBACK", "Back", &TfrmInstall::cmdConfirmBACKClick,
         &TfrmInstall::cmdConfirmBACKMouseMove},
        {cmdConfirmNEXT, ConfirmNEXTAnim, "cmdConfirmNEXT", "Next", &TfrmInstall::cmdConfirmNEXTClick,
         &TfrmInstall::cmdConfirmNEXTMouseMove},
        {cmdConfirmCANCEL, ConfirmCANCELAnim, "cmdConfirmCANCEL", "Cancel",
         &TfrmInstall::cmdConfirmCANCELClick, &TfrmInstall::cmdConfirmCANCELMouseMove},
    };
    // The offset 33 is half the button width of 67. The Back picture at 34, with its placed width
    // of 72, puts its button at 34 + 36 - 33 = 37.
    for (const auto& B : Buttons) {
        // Each button under the middle of its picture.
        const int Left = B.Picture->Left() + B.Picture->Width() / 2 - 33;
        // The member pointer is copied into the handler because the table is a local array that is
        // gone when the button is clicked.
        B.Button = PlaceColourButton(this, TabConfirm, B.Name, B.Caption, Left, 245, 67, 30,
                                     [this, Click = B.Click](TObject* Sender) { (this->*Click)(Sender); });
        B.Button->OnMouseMove = [this, MouseMove = B.MouseMove](TObject* Sender, TShiftState Shift, int X,
                                                                int Y) {
            (this->*MouseMove)(Sender, Shift, X, Y);
        };
    }
}

// The two caption texts are placeholders; cmdConfirmNEXTClick replaces both before the copying
// starts.
void TfrmInstall::CreateInstallPage() {
    TabInstall = PlaceHiddenPage(this, PageControl, "TabInstall");
    DirInstallLabel =
        PlaceTextLabel<TPathLabel>(this, TabInstall, "DirInstallLabel", 24, 40, 443, 50, "nome dir");
    FileInstallLabel = PlaceTextLabel(this, TabInstall, "FileInstallLabel", 24, 100, 443, 50, "nome file");
    ProgressBar = PlaceControl<TProgressBar>(this, TabInstall, "ProgressBar", 24, 170, 443, 20);
    ProgressBar->SetMin(0);
    // A provisional range; OnProgressStart puts the real number of steps in its place.
    ProgressBar->SetMax(100);
    ProgressBar->SetSmooth(true);
    cmdInstallCANCEL = PlaceColourButton(this, TabInstall, "cmdInstallCANCEL", "Cancel", 212, 245, 67, 30,
                                         [this](TObject* Sender) { cmdInstallCANCELClick(Sender); });
}

// Text, colour and position of the result label are preliminary here, since ShowEnd sets all three
// according to the outcome.
void TfrmInstall::CreateEndPage() {
    TabEnd = PlaceHiddenPage(this, PageControl, "TabEnd");
    EndLabel = PlaceControl<TLabel>(this, TabEnd, "EndLabel", EndLabelOkLeft, 96, 0, 0);
    EndLabel->SetAlignment(taCenter);
    // Detaches the label from the page's font, so that the large type set next and the colour set
    // by ShowEnd are its own.
    EndLabel->SetParentFont(false);
    SetArial(EndLabel->Font(), 48);
    EndLabel->SetCaption("OK");
    Logo = PlaceControl<TImage>(this, TabEnd, "Logo", 30, 40, 226, 181);
    Logo->SetCenter(true);
    Logo->SetStretch(true);
    Logo->SetTransparent(true);
    cmdEndOK = PlaceColourButton(this, TabEnd, "cmdEndOK", "OK", 400, 245, 67, 30,
                                 [this](TObject* Sender) { cmdEndOKClick(Sender); });
    // The end page's only answer: Return gives it as a click does; Esc, as on every page, does nothing.
    cmdEndOK->SetDefault(true);
}

// Prepares the first page once all controls exist. The brand's colours come before the pages copy
// the window's colour, and the engine is connected before any page can lead to an installation.
void TfrmInstall::FormCreate() {
    SetCaption(pers->Titolo);
    DirDirLabel->SetCaption(ProposedInstallFolder(*pers));
    FAnimateBack = FAnimateNext = FAnimateCancel = false;
    ConfirmCANCELAnim->SetFrameIndex(LeavingRestFrame);
    FHoverButton = hbNone;
    pers->Colora(this);
    // The pages, and the labels and pictures on them, show the window's brand colour.
    for (TTabSheet* Page : {TabDir, TabConfirm, TabInstall, TabEnd})
        Page->SetColor(Color());
    ConnectEngine();
    // A sibling setup asks no questions. The proposed folder goes straight into the confirm page's
    // label, because cmdConfirmNEXTClick reads it from there even though that page is not shown.
    if (IsWuskSiblingSetup(*pers)) {
        DirConfirmLabel->SetCaption(DirDirLabel->Caption());
        ShowPage(TabInstall);
    } else {
        ShowPage(TabDir);
    }
}

void TfrmInstall::ShowPage(TTabSheet* Page) {
    // The page must be active before the focus is moved, as FocusForwardButton picks its button by
    // the active page.
    PageControl->SetActivePage(Page);
    FocusForwardButton();
}

// The install page has no entry, since it has no way forward, so showing it leaves the focus as it
// is.
void TfrmInstall::FocusForwardButton() {
    // The page's forward button takes the focus, so that Return goes on as a click on it does.
    const std::pair<TTabSheet*, TColorBitBtn*> Forward[] = {
        {TabDir, cmdDirOK}, {TabConfirm, cmdConfirmNEXT}, {TabEnd, cmdEndOK}};
    for (const auto& [Shown, Button] : Forward)
        if (Shown == PageControl->ActivePage())
            SetActiveControl(Button);
}

// The callbacks hold a bare pointer to this form, and the labels are handed over as bare pointers
// too. That fits because the engine is the form's own member and is not shared.
void TfrmInstall::ConnectEngine() {
    FEngine->DirLabel = DirInstallLabel;
    FEngine->FileLabel = FileInstallLabel;
    // Called with the number of steps to expect; the bar starts again from empty on the new range.
    FEngine->OnProgressStart = [this](int Maximum) {
        ProgressBar->SetMax(Maximum);
        ProgressBar->SetPosition(0);
    };
    // Each call stands for one step, so the bar is full after as many calls as OnProgressStart
    // announced.
    FEngine->OnProgressStep = [this] {
        ProgressBar->SetPosition(ProgressBar->Position() + 1);
    };
    // Anything but Yes, including closing the question, counts as no retry.
    FEngine->OnRetryQuestion = [](const AnsiString& Question) {
        return MessageDlg(Question, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) == mrYes;
    };
    // Lets the engine lock and unlock the window. While it is locked, WMSysCommand ignores a
    // request to close.
    FEngine->OnEnable = [this](bool Enabled) {
        SetEnabled(Enabled);
    };
}

// Asks the same question as FormCreate, so the automatic start goes together with the install page
// already on show.
void TfrmInstall::FormShow(TObject*) {
    AnimazioneTimer->SetEnabled(true);
    if (IsWuskSiblingSetup(*pers))
        AutoInstallTimer->SetEnabled(true);
}

void TfrmInstall::cmdDirBROWSEClick(TObject*) {
    // The dialog works on a copy; the label keeps its folder unless a choice is confirmed.
    AnsiString Folder = DirDirLabel->Caption();
    // The dialog opens on the proposed folder, which therefore exists from now on, whatever the answer.
    ForceFolders(Folder);
    if (SelectDirectory("", "", Folder)) {
        // Folders are held with a closing backslash, which is added to the choice before it is
        // shown.
        AddBackslash(Folder);
        DirDirLabel->SetCaption(Folder);
    }
}

void TfrmInstall::cmdDirOKClick(TObject*) {
    DirConfirmLabel->SetCaption(DirDirLabel->Caption());
    ShowPage(TabConfirm);
}

void TfrmInstall::cmdDirCANCELClick(TObject*) {
    AskExit();
}

void TfrmInstall::cmdConfirmBACKClick(TObject*) {
    ShowPage(TabDir);
}

// Carries out the whole installation inside one call, from clearing the page to showing the
// result. AutoInstallTimerTimer enters here as well, so it must not rely on the confirm page
// having been visible.
void TfrmInstall::cmdConfirmNEXTClick(TObject*) {
    const AnsiString Folder = DirConfirmLabel->Caption();
    // The page opens on this installation's own texts, never on what it held before.
    DirInstallLabel->SetCaption(Folder);
    DirInstallLabel->Repaint();
    FileInstallLabel->SetCaption("");
    FileInstallLabel->Repaint();
    // The bar empties and keeps its range until the extraction gives the file count: a range of nothing
    // would show a bar that runs to and fro during the copy and the checks.
    ProgressBar->SetPosition(0);
    // The page has to change before Install is called, as that call returns only when the
    // installation is over.
    ShowPage(TabInstall);
    bool Ok = false;
    try {
        Ok = FEngine->Install(Folder);
    } catch (...) {
        // The window reaches its end page, enabled again, before the exception goes on; otherwise
        // the user could be left with a locked install page.
        ShowEnd(false);
        throw;
    }
    // The installed Kestrovane starts with the brand it was installed for.
    if (Ok && pers->MarchioSel)
        RememberBrand(pers->MarchioSel->Id);
    ShowEnd(Ok);
}

void TfrmInstall::cmdConfirmCANCELClick(TObject*) {
    AskExit();
}

// Animate refers to the flag of the button concerned. Only the first move onto a button acts;
// further moves over it return at once, until TabConfirmMouseMove resets the state.
void TfrmInstall::Hover(THoverButton Button, bool& Animate) {
    if (FHoverButton == Button)
        return;
    Animate = true;
    FHoverButton = Button;
}

void TfrmInstall::cmdConfirmBACKMouseMove(TObject*, TShiftState, int, int) {
    Hover(hbBack, FAnimateBack);
}

void TfrmInstall::cmdConfirmNEXTMouseMove(TObject*, TShiftState, int, int) {
    Hover(hbNext, FAnimateNext);
}

void TfrmInstall::cmdConfirmCANCELMouseMove(TObject*, TShiftState, int, int) {
    Hover(hbCancel, FAnimateCancel);
}

// Does nothing while no button was hovered, which spares setting three frames at each mouse move.
// The Cancel picture rests on its own frame, not on frame 0.
void TfrmInstall::TabConfirmMouseMove(TObject*, TShiftState, int, int) {
    if (FHoverButton == hbNone)
        return;
    FAnimateBack = FAnimateNext = FAnimateCancel = false;
    ConfirmBACKAnim->SetFrameIndex(0);
    ConfirmNEXTAnim->SetFrameIndex(0);
    ConfirmCANCELAnim->SetFrameIndex(LeavingRestFrame);
    FHoverButton = hbNone;
}

void TfrmInstall::cmdInstallCANCELClick(TObject*) {
    AskExitDuringInstallation();
}

// Nothing is left to interrupt on this page, so the window closes without the exit question.
void TfrmInstall::cmdEndOKClick(TObject*) {
    Close();
}

// One timer serves two pages: the folder picture runs all the time its page is active, the confirm
// pictures only while their flags are set. On the install and end pages a tick does nothing.
void TfrmInstall::AnimazioneTimerTimer(TObject*) {
    if (PageControl->ActivePage() == TabDir)
        StepHoverAnimation(DirAnim, CircleLastFrame);
    if (PageControl->ActivePage() != TabConfirm)
        return;
    if (FAnimateBack)
        StepHoverAnimation(ConfirmBACKAnim, CircleLastFrame);
    if (FAnimateNext)
        StepHoverAnimation(ConfirmNEXTAnim, PulseLastFrame);
    if (FAnimateCancel)
        StepHoverAnimation(ConfirmCANCELAnim, LeavingLastFrame);
}

void TfrmInstall::AutoInstallTimerTimer(TObject* Sender) {
    // Switched off before the installation starts. The handler does not return until that is over,
    // and with an interval of 1 a further tick served meanwhile would start a second one.
    AutoInstallTimer->SetEnabled(false);
    cmdConfirmNEXTClick(Sender);
}

// Takes over the window's close command, from the system menu, the frame's button or Alt+F4, and
// passes all other system commands on.
void TfrmInstall::WMSysCommand(TWMSysCommand& Message) {
    // Windows uses the low four bits of the command internally, so they are masked off: 0xF063 &
    // 0xFFF0 is 0xF060, SC_CLOSE.
    if ((Message.CmdType & 0xFFF0) != SC_CLOSE) {
        TForm::WMSysCommand(Message);
        return;
    }
    // A disabled window takes no command: its exit dialog is open, or the installation is ending.
    if (!Enabled())
        return;
    // The end page closes at once, a running installation is paused for the question, and the
    // first two pages simply ask.
    if (PageControl->ActivePage() == TabEnd)
        Close();
    else if (PageControl->ActivePage() == TabInstall)
        AskExitDuringInstallation();
    else
        AskExit();
}

// Asks before anything has been installed. The window is disabled meanwhile, so that a second
// close request cannot open another dialog, and stays so when it closes on Exit.
void TfrmInstall::AskExit() {
    SetEnabled(false);
    // The form is the dialog's owner, but the dialog is destroyed on leaving this method and does
    // not pile up with each question.
    std::unique_ptr<TfrmExit> Dialog(new TfrmExit(this));
    Dialog->ShowModal();
    if (Dialog->Exit()) {
        Close();
        return;
    }
    // The window gave up its focus while it was disabled.
    SetEnabled(true);
    FocusForwardButton();
}

// Runs while cmdConfirmNEXTClick is still waiting in Install. It therefore only sets flags for the
// engine and does not close the window itself.
void TfrmInstall::AskExitDuringInstallation() {
    SetEnabled(false);
    // Set before the dialog opens, so that the engine can hold still while the user decides.
    FEngine->Pause = true;
    std::unique_ptr<TfrmExit> Dialog(new TfrmExit(this));
    Dialog->ShowModal();
    // Lifted for both answers: after Exit too the engine must move on, in order to notice Cancel
    // and return from Install.
    FEngine->Pause = false;
    // After Exit the window stays disabled until the installation has ended on its NOT OK page.
    if (Dialog->Exit())
        FEngine->Cancel = true;
    else
        SetEnabled(true);
}

// Reached for success, failure, cancellation and exception alike. Text, colour and position change
// together, because the longer "NOT OK" needs a different left edge.
void TfrmInstall::ShowEnd(bool Ok) {
    if (Ok) {
        EndLabel->SetLeft(EndLabelOkLeft);
        EndLabel->Font()->SetColor(EndOkColor);
        EndLabel->SetCaption("OK");
    } else {
        EndLabel->SetLeft(EndLabelNotOkLeft);
        EndLabel->Font()->SetColor(EndNotOkColor);
        EndLabel->SetCaption("NOT OK");
    }
    // The window may still be disabled, by the engine or by an Exit during the copying. It is
    // enabled before the page is shown, so that the OK button can take the focus.
    SetEnabled(true);
    ShowPage(TabEnd);
}
