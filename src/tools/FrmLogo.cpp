/*
 * Turns a chosen bitmap into a logo GIF and leaves it open for reading in the caller's file slot.
 * Browsing loads the picture; MakeLogo fills the grid from it, empties the slot, writes the GIF
 * and opens it again; two flags tell the caller whether to program or erase. The slot, FSlotFile
 * and FSlotPicture belong together: CloseSlot clears all three, MakeLogo fills the first, and the
 * browse handler records the other two once MakeLogo has succeeded.
 */
#include "tools/FrmLogo.h"

#include "controls/ColorBitBtn.h"
#include "controls/Label3D.h"
#include "framework/Bitmap.h"
#include "framework/CommonDialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphic.h"
#include "framework/StdCtrls.h"
#include "imaging/ImGIFAnimator.h"
#include "localisation/FormTranslator.h"
#include "personalisation/Personalizzazione.h"
#include "platform/WorkFolder.h"
#include "rtl/FileUtils.h"
#include "utilfunctions/FormControls.h"
#include "utilfunctions/FrmMessage.h"
#include "utilfunctions/Version.h"

TfrmLogo* frmLogo = nullptr;

KV_PUBLISHED(TfrmLogo) {}

// FLogoSlot refers to the caller's own pointer, so closing or opening the slot here changes the
// caller's variable, and a file left open outlives this window.
TfrmLogo::TfrmLogo(TComponent* AOwner, std::FILE*& LogoSlot) : TForm(AOwner), FLogoSlot(LogoSlot) {
    BeginLoading();
    CreateControls();
    EndLoading();
    FNoFileText = lbl3dLogoFile->Caption();
    SetCaption("Kestrovane Ver. " + GetExeVersion() + " - Logo");
    if (pers)
        pers->Colora(this);
    ProgramLogo = 0;
    EraseLogo = 0;
}

TfrmLogo::~TfrmLogo() = default;

void TfrmLogo::CreateControls() {
    SetUpWindow(this, "frmLogo", 664, 372);

    Translator = NewFormTranslator(this, "Translator",
                                   {{"Hint"}, {"Caption"}, {"Filter"}, {"Title"}, {"Items"}, {"Header"}});

    lbl3dLogoFile = PlaceControl<T3DLabel>(this, this, "lbl3dLogoFile", 16, 12, 632, 26);
    lbl3dLogoFile->SetAutoSize(false);
    lbl3dLogoFile->SetAlignment(taCenter);
    lbl3dLogoFile->SetLayout(tlCenter);
    lbl3dLogoFile->SetParentColor(false);
    lbl3dLogoFile->SetColor(clBlack);
    lbl3dLogoFile->SetParentFont(false);
    SetArial(lbl3dLogoFile->Font(), 13);
    lbl3dLogoFile->Font()->SetColor(clYellow);
    lbl3dLogoFile->SetCaption("No file selected");

    SourceGroupBox = PlaceControl<TGroupBox>(this, this, "SourceGroupBox", 16, 46, 312, 206);
    SourceGroupBox->SetCaption("Source");
    // The frame is sized around a 300 x 180 picture: 6 + 300 + 6 gives its width of 312, and 20 +
    // 180 + 6 its height of 206.
    SourceImage = PlaceControl<TImage>(this, SourceGroupBox, "SourceImage", 6, 20, LogoWidth, LogoHeight);
    DestGroupBox = PlaceControl<TGroupBox>(this, this, "DestGroupBox", 336, 46, 312, 206);
    DestGroupBox->SetCaption("Effective");
    GifImage = PlaceControl<TImGIFAnimator>(this, DestGroupBox, "GifImage", 6, 20, LogoWidth, LogoHeight);
    SourceImage->SetStretch(true);

    Label13 = PlaceControl<TLabel>(this, this, "Label13", 16, 260, 632, 36);
    Label13->SetAutoSize(false);
    Label13->SetWordWrap(true);
    Label13->SetAlignment(taCenter);
    Label13->SetCaption("To set up logo press F8 - SETUP and F8 - SETUP LOGO on device");

    const struct {
        TColorBitBtn*& Button;
        const char* Name;
        const char* Caption;
        void (TfrmLogo::*Click)(TObject*);
        int Left;
    } Buttons[] = {
        {cmdBrowseFile, "cmdBrowseFile", "&File", &TfrmLogo::cmdBrowseFileClick, 16},
        {cmdProgram, "cmdProgram", "&Program", &TfrmLogo::cmdProgramClick, 262},
        {cmdErase, "cmdErase", "&Erase", &TfrmLogo::cmdEraseClick, 508},
    };
    for (const auto& B : Buttons) {
        // The table ends with this method but the handlers live on, so each captures a copy of its
        // method pointer and not the table's row.
        auto Click = B.Click;
        B.Button = PlaceColourButton(this, this, B.Name, B.Caption, B.Left, 312, 140, 44,
                                     [this, Click](TObject* Sender) { (this->*Click)(Sender); });
    }
    cmdProgram->SetEnabled(false);

    dlgChooseLogo = new TOpenDialog(this);
    dlgChooseLogo->SetName("dlgChooseLogo");
    dlgChooseLogo->SetFilter("bitmap [*.bmp]|*.bmp");
    dlgChooseLogo->SetOptions(TOpenOptions{ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing});
}

void TfrmLogo::CloseSlot() {
    if (FLogoSlot)
        std::fclose(FLogoSlot);
    FLogoSlot = nullptr;
    FSlotFile.clear();
    FSlotPicture.Assign(nullptr);
    // Program with an empty slot would erase the tester's logo.
    cmdProgram->SetEnabled(false);
}

void TfrmLogo::cmdBrowseFileClick(TObject*) {
    if (!dlgChooseLogo->Execute())
        return;
    const AnsiString Chosen = dlgChooseLogo->FileName();
    lbl3dLogoFile->SetCaption(Chosen);
    bool Made = false;
    try {
        // The load can throw, and so can MakeLogo for a picture that is no bitmap. Both happen
        // before the slot is closed, so the earlier logo is still there for ShowSlotLogo to show
        // again.
        SourceImage->Picture()->LoadFromFile(SystemFileName(Chosen));
        SourceImage->Repaint();
        // One folder serves the window's whole life, so each new logo is written over the same
        // TempLogo.gif.
        if (!FWork)
            FWork = std::make_unique<platform::WorkFolder>("kestrovane-logo-");
        Made = MakeLogo(FromSystemFileName(FWork->Path()) + "TempLogo.gif");
    } catch (...) {
        ShowSlotLogo();
        throw;
    }
    if (Made) {
        FSlotFile = Chosen;
        FSlotPicture.Assign(SourceImage->Picture());
    } else {
        ShowSlotLogo();
    }
}

// After a choice that gave no logo the window shows what Program would send: the logo still in the slot,
// its file and its pictures, or none.
void TfrmLogo::ShowSlotLogo() {
    lbl3dLogoFile->SetCaption(FSlotFile.empty() ? FNoFileText : FSlotFile);
    SourceImage->Picture()->Assign(&FSlotPicture);
    // With a file still in the slot GifImage is left alone: MakeLogo changes it only after
    // CloseSlot has emptied FSlotFile, so it still shows that file's logo.
    if (FSlotFile.empty())
        GifImage->SetImage(nullptr);
}

bool TfrmLogo::MakeLogo(const AnsiString& Path) {
    auto* Bitmap = dynamic_cast<TBitmap*>(SourceImage->Picture()->Graphic());
    if (!Bitmap)
        throw EInvalidGraphic("The logo must be a bitmap");
    FGrid.Fill(Bitmap->Canvas(), Bitmap->Width(), Bitmap->Height());
    // The slot may hold this same path open, so it is closed before the file is written again.
    // From here on a failure leaves no logo to program.
    CloseSlot();
    if (FGrid.WriteGif(Path) != 0) {
        // Nothing half written may be programmed into a tester.
        TfrmMessage::ShowText("The logo cannot be written to " + Path);
        return false;
    }
    // The preview is read from the written file, so it shows the logo as stored and not the grid
    // in memory.
    TGIFImage Written;
    Written.LoadFromFile(SystemFileName(Path));
    GifImage->SetImage(&Written);
    FLogoSlot = OpenWrittenLogo(Path);
    if (!FLogoSlot) {
        TfrmMessage::ShowText("The logo cannot be read back from " + Path);
        return false;
    }
    cmdProgram->SetEnabled(true);
    return true;
}

std::FILE* TfrmLogo::OpenWrittenLogo(const AnsiString& Path) {
    // Close-on-exec ("e"): the desktop's opener and the programs it starts never inherit the logo.
    return std::fopen(SystemFileName(Path).c_str(), "rbe");
}

void TfrmLogo::cmdProgramClick(TObject*) {
    ProgramLogo = 1;
    Close();
}

void TfrmLogo::cmdEraseClick(TObject*) {
    // A logo in the slot is dropped, so the erase request reaches the caller with an empty slot.
    CloseSlot();
    EraseLogo = 1;
    Close();
}
