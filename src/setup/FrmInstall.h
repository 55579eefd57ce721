// Setup's installation window: the destination folder (proposed, or browsed for), its confirmation, the
// installation with its progress, and the end page that says OK or NOT OK under the brand's logo. The
// installation itself is TInstallEngine's; this window shows it and owns the Pause and Cancel that the exit
// dialog sets while it runs.
#pragma once

#include "framework/Forms.h"
#include "setup/InstallEngine.h"

#include <cstdint>
#include <memory>

class TColorBitBtn;
class TImage;
class TImGIFAnimator;
class TLabel;
class TPageControl;
class TProgressBar;
class TTabSheet;
class TTimer;

class TfrmInstall : public TForm {
    KV_CLASS(TfrmInstall, TForm)
public:
    // Installs what the personalisation `pers` carries.
    explicit TfrmInstall(TComponent* AOwner);
    ~TfrmInstall() override;

    TPageControl* PageControl;
    TTabSheet* TabDir;
    TImGIFAnimator* DirAnim;
    TLabel* DirDirLabel;
    TColorBitBtn* cmdDirBROWSE;
    TColorBitBtn* cmdDirOK;
    TColorBitBtn* cmdDirCANCEL;
    TTabSheet* TabConfirm;
    TLabel* DirConfirmLabel;
    TImGIFAnimator* ConfirmBACKAnim;
    TImGIFAnimator* ConfirmNEXTAnim;
    TImGIFAnimator* ConfirmCANCELAnim;
    TColorBitBtn* cmdConfirmBACK;
    TColorBitBtn* cmdConfirmNEXT;
    TColorBitBtn* cmdConfirmCANCEL;
    TTabSheet* TabInstall;
    TLabel* DirInstallLabel;
    TLabel* FileInstallLabel;
    TProgressBar* ProgressBar;
    TColorBitBtn* cmdInstallCANCEL;
    TTabSheet* TabEnd;
    TLabel* EndLabel;
    TImage* Logo;
    TColorBitBtn* cmdEndOK;
    TTimer* AnimazioneTimer;
    TTimer* AutoInstallTimer;

    TInstallEngine& Engine() { return *FEngine; }

    void FormShow(TObject* Sender);
    void cmdDirBROWSEClick(TObject* Sender);
    void cmdDirOKClick(TObject* Sender);
    void cmdDirCANCELClick(TObject* Sender);
    void cmdConfirmBACKClick(TObject* Sender);
    void cmdConfirmNEXTClick(TObject* Sender);
    void cmdConfirmCANCELClick(TObject* Sender);
    void cmdConfirmBACKMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void cmdConfirmNEXTMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void cmdConfirmCANCELMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void TabConfirmMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void cmdInstallCANCELClick(TObject* Sender);
    void cmdEndOKClick(TObject* Sender);
    void AnimazioneTimerTimer(TObject* Sender);
    void AutoInstallTimerTimer(TObject* Sender);

    // Where EndLabel stands for OK and for NOT OK.
    static constexpr int EndLabelOkLeft = 335;
    static constexpr int EndLabelNotOkLeft = 275;

protected:
    // The close command asks as the cancel buttons do, except on the end page.
    void WMSysCommand(TWMSysCommand& Message) override;

private:
    enum THoverButton : uint8_t { hbNone, hbBack, hbNext, hbCancel };
    void CreateControls();
    void CreateFolderPage();
    void CreateConfirmPage();
    void CreateInstallPage();
    void CreateEndPage();
    void FormCreate();
    void ConnectEngine();
    // Before the installation: Exit closes the window. During it: Exit cancels it, Resume lets it go on.
    void AskExit();
    void AskExitDuringInstallation();
    void Hover(THoverButton Button, bool& Animate);
    void ShowEnd(bool Ok);
    // Shows the page with its forward button focused.
    void ShowPage(TTabSheet* Page);
    // The shown page's forward button takes the focus; the installation page has none.
    void FocusForwardButton();

    std::unique_ptr<TInstallEngine> FEngine;
    THoverButton FHoverButton = hbNone;
    bool FAnimateBack = false;
    bool FAnimateNext = false;
    bool FAnimateCancel = false;
};

extern TfrmInstall* frmInstall;
