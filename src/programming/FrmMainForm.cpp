// The main window's form resource: its controls and components with their settings.
#include "programming/FrmMain.h"
#include "programming/WindowPictures.h"

#include "ComFunWin/SerialPort.h"
#include "controls/ColorBitBtn.h"
#include "controls/GaBar.h"
#include "controls/GaOpHourCounter.h"
#include "controls/Label3D.h"
#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/CommonDialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/ImageList.h"
#include "framework/StdCtrls.h"
#include "localisation/FormTranslator.h"
#include "localisation/LxBinaryDictionary.h"
#include "utilfunctions/FormControls.h"

namespace {

// The form's face and the panels' face. The progress bar's gradient runs between the same two, so
// a change here shows there too.
constexpr TColor FormColour = static_cast<TColor>(8434740);
constexpr TColor PanelColour = static_cast<TColor>(5271552);

// The automatic size is off, so the label keeps the width it is given whatever the translation,
// and a long text has to fit into Width. ParentFont is off so that a change of the panel's font
// leaves this one alone.
TLabel* NewLabel(TfrmMain* Form, TWinControl* Parent, const AnsiString& Name, const AnsiString& Caption,
                 int Left, int Top, int Width) {
    auto* Label = PlaceControl<TLabel>(Form, Parent, Name, Left, Top, Width, 18);
    Label->SetAutoSize(false);
    Label->SetCaption(Caption);
    Label->SetParentFont(false);
    SetArial(Label->Font(), 13);
    Label->Font()->SetColor(clWhite);
    Label->SetTransparent(true);
    return Label;
}

// The left edge of 10 and the height of 26 are the same for each box, so a caller chooses only the
// top and the width. Centring needs the automatic size off, or the box would shrink to its text.
T3DLabel* NewBox(TfrmMain* Form, TWinControl* Parent, const AnsiString& Name, const AnsiString& Caption,
                 int Top, int Width) {
    auto* Box = PlaceControl<T3DLabel>(Form, Parent, Name, 10, Top, Width, 26);
    Box->SetAutoSize(false);
    Box->SetAlignment(taCenter);
    Box->SetLayout(tlCenter);
    Box->SetCaption(Caption);
    Box->SetParentColor(false);
    Box->SetColor(clBlack);
    Box->SetParentFont(false);
    SetArial(Box->Font(), 15);
    Box->Font()->SetColor(clYellow);
    return Box;
}

TPanel* NewPanel(TfrmMain* Form, const AnsiString& Name, int Top, int Width, int Height) {
    auto* Panel = PlaceControl<TPanel>(Form, Form, Name, 8, Top, Width, Height);
    Panel->SetCaption("");
    Panel->SetBevelOuter(bvLowered);
    Panel->SetParentColor(false);
    Panel->SetColor(PanelColour);
    return Panel;
}

// The gauges' frames: one-pixel bevels shaded grey on the shadow side and white on the lit side, around a
// face of Color (brand theming recolours the outer faces).
void SetGrayBevel(TGaSBevel* Bevel, TBevelStyle Style, int Spacing, TColor Color) {
    Bevel->SetStyle(Style);
    Bevel->SetSpacing(Spacing);
    Bevel->SetBevelLine(blNone);
    Bevel->SetWidth(1);
    Bevel->SetColor(Color);
    Bevel->SetColorShadowFrom(clGray);
    Bevel->SetColorShadowTo(clGray);
    Bevel->SetColorHighLightFrom(clWhite);
    Bevel->SetColorHighLightTo(clWhite);
}

void SetGaugeFont(TFont* Font, const AnsiString& Name, TColor Color) {
    Font->SetName(Name);
    Font->SetHeight(-13);
    Font->SetStyle(TFontStyles{fsBold});
    Font->SetColor(Color);
}

// The Program and Abort glyphs: a green arrow into the device, a red stop sign.
void DrawRunGlyphs(TImageList* List) {
    // Fuchsia is the mask colour, so neither picture may use it for a visible part. The order of
    // the two AddMasked calls fixes the image numbers: Program is 0 and Abort is 1, the numbers
    // that SetProgramGlyph is called with.
    TBitmap Program;
    Program.SetSize(32, 32);
    TCanvas* C = Program.Canvas();
    C->Brush()->SetColor(clFuchsia);
    C->FillRect(TRect{0, 0, 32, 32});
    C->Brush()->SetColor(clLime);
    C->Pen()->SetColor(clGreen);
    C->Polygon({{4, 11}, {17, 11}, {17, 4}, {29, 16}, {17, 28}, {17, 21}, {4, 21}});
    List->AddMasked(&Program, clFuchsia);

    TBitmap Abort;
    Abort.SetSize(32, 32);
    C = Abort.Canvas();
    C->Brush()->SetColor(clFuchsia);
    C->FillRect(TRect{0, 0, 32, 32});
    C->Brush()->SetColor(clRed);
    C->Pen()->SetColor(clMaroon);
    C->Polygon({{10, 2}, {22, 2}, {30, 10}, {30, 22}, {22, 30}, {10, 30}, {2, 22}, {2, 10}});
    C->Brush()->SetColor(clWhite);
    C->FillRect(TRect{8, 14, 24, 18});
    List->AddMasked(&Abort, clFuchsia);
}

} // namespace

// Runs between the constructor's BeginLoading and EndLoading. The components come first, because
// CreateRunArea already draws the Program glyph out of ImageList. Positions are plain pixels in a
// window of 632 by 452, and SetScaled(false) keeps them from being stretched for another screen
// resolution.
void TfrmMain::CreateControls() {
    SetUpWindow(this, "frmMain", 632, 452);
    SetScaled(false);
    SetColor(FormColour);
    OnClose = [this](TObject* Sender, TCloseAction& Action) {
        FormClose(Sender, Action);
    };
    OnShow = [this](TObject* Sender) {
        FormShow(Sender);
    };
    CreateComponents();
    CreateFileArea();
    CreateRunArea();
    CreateRightColumn();
}

void TfrmMain::CreateComponents() {
    lxDict = new TLxBinaryDictionary(this);
    lxDict->SetName("lxDict");
    lxDict->SetDictionaryName("Dictionary1");
    lxDict->SetSubLanguage(0);
    lxDict->SetLanguage(0);
    lxDict->SetCheckLevel(lxclNone);
    lxDict->SetFileName("Kestrovane.lxd");
    lxDict->SetStorage(lxsEmbedded);
    // The embedded data is read after the storage kind and the names are set. The constructor
    // opens the dictionary later and then selects the language, so the 0 set above is only a
    // starting value.
    lxDict->ReadEmbeddedData();

    Translator = NewFormTranslator(this, "Translator",
                                   {{"Hint"}, {"Caption"}, {"Items"}, {"Filter"}, {"Title"}, {"Header"}});

    Comm = new TSerialPort(this);
    Comm->SetName("Comm");
    Comm->SetBaudRate(br115200);
    Comm->SetPort("COM1");
    Comm->SetEvents(TSerialEvents{evBreak, evError});
    Comm->Buffer()->SetInputSize(2048);
    Comm->Buffer()->SetOutputSize(2048);
    // Serial timeouts in milliseconds: a read ends when 50 pass between two bytes, and on a silent
    // line through the total constant of 500. The write multiplier of 0 adds no time per byte.
    Comm->Timeouts()->SetReadInterval(50);
    Comm->Timeouts()->SetReadTotalConstant(500);
    Comm->Timeouts()->SetWriteTotalMultiplier(0);
    Comm->SetSyncMethod(smNone);

    ImageList = new TImageList(this);
    ImageList->SetName("ImageList");
    ImageList->SetWidth(32);
    ImageList->SetHeight(32);
    DrawRunGlyphs(ImageList);

    dlgChooseFileToProg = new TOpenDialog(this);
    dlgChooseFileToProg->SetName("dlgChooseFileToProg");
    dlgChooseFileToProg->SetFilter("PRO files|*.pro");
    dlgChooseFileToProg->SetOptions(TOpenOptions{ofReadOnly, ofPathMustExist, ofFileMustExist});

    tmrAutoProgram = new TTimer(this);
    tmrAutoProgram->SetName("tmrAutoProgram");
    tmrAutoProgram->SetEnabled(false);
    tmrAutoProgram->SetInterval(10);
    tmrAutoProgram->OnTimer = [this](TObject* Sender) {
        tmrAutoProgramTimer(Sender);
    };
}

// The run area spans the width its 495-pixel bar and status box need, below the file area; the brand's logo,
// web address and flags stand beside the file area, the window's buttons beside the run area.
void TfrmMain::CreateFileArea() {
    // Inside the 400-pixel panel the text column ends at 280 (10 + 270 and 134 + 146) and the
    // picture runs from 290 to 390, which leaves 10 on either side of it.
    Panel1 = NewPanel(this, "Panel1", 8, 400, 118);
    lbl3dProgFile = NewBox(this, Panel1, "lbl3dProgFile", "No file selected", 8, 270);
    lblSW = NewLabel(this, Panel1, "lblSW", "SW ver. :", 10, 40, 120);
    lblSWVersion = NewLabel(this, Panel1, "lblSWVersion", "--.---", 134, 40, 146);
    lblDevice = NewLabel(this, Panel1, "lblDevice", "Device :", 10, 60, 120);
    lblDeviceName = NewLabel(this, Panel1, "lblDeviceName", "-", 134, 60, 146);
    // Taller than the other labels, so that a long device name can wrap. It reaches down to 94,
    // past the top of the File button at 80, but the button ends at x = 130 and the name begins at
    // 134.
    lblDeviceName->SetHeight(34);
    lblDeviceName->SetWordWrap(true);
    DeviceImage = PlaceControl<TImage>(this, Panel1, "DeviceImage", 290, 8, 100, 100);
    DeviceImage->SetStretch(true);
    cmdBrowseFile = PlaceColourButton(this, Panel1, "cmdBrowseFile", "&File", 10, 80, 120, 30,
                                      [this](TObject* Sender) { cmdBrowseFileClick(Sender); });
}

void TfrmMain::CreateRunArea() {
    // The panel starts 8 below the file area (8 + 118 + 8 = 134) and ends at 444, 8 short of the
    // window's height of 452.
    Panel2 = NewPanel(this, "Panel2", 134, 515, 310);
    lblStatus = NewLabel(this, Panel2, "lblStatus", "Status", 10, 8, 200);
    lbl3dStatusBox = NewBox(this, Panel2, "lbl3dStatusBox", "Idle", 28, 495);
    lblProgress = NewLabel(this, Panel2, "lblProgress", "Progress", 10, 74, 200);

    gaProgress = PlaceControl<TGaBar>(this, Panel2, "gaProgress", 10, 95, 495, 30);
    gaProgress->SetTag(500);
    gaProgress->SetDigit(0);
    gaProgress->SetLimitUpper(100);
    gaProgress->SetLimitLower(0.0001f);
    gaProgress->SectorSettings()->SetSector1Color(clWhite);
    gaProgress->SectorSettings()->SetSector2Color(clWhite);
    gaProgress->SectorSettings()->SetSector3Color(clWhite);
    gaProgress->SignalSettings()->SetValueFormat("##0");
    gaProgress->SignalSettings()->SetValueUnit("%");
    gaProgress->SignalSettings()->SetValueTo(100);
    TBarSettings* Bar = gaProgress->BarSettings();
    Bar->SetStyle(bsBar);
    Bar->SetOptions({opValue, opUnit});
    Bar->SetColor(clWhite);
    Bar->SetBkColor(clAppWorkSpace);
    SetGaugeFont(Bar->Font(), "MS Sans Serif", clBlack);
    SetGrayBevel(Bar->Bevel(), bsLowered, 0, clRed);
    Bar->Bevel()->SurfaceGrad()->SetStyle(gsElliptic3);
    Bar->Bevel()->SurfaceGrad()->SetColorFrom(FormColour);
    Bar->Bevel()->SurfaceGrad()->SetColorTo(PanelColour);
    SetGrayBevel(gaProgress->BevelOuter(), bsRaised, 5, clMenu);

    lblElapsed = NewLabel(this, Panel2, "lblElapsed", "Elapsed Time:", 10, 253, 250);
    gaOpHourCounter = PlaceControl<TGaOpHourCounter>(this, Panel2, "gaOpHourCounter", 10, 274, 113, 28);
    gaOpHourCounter->SetTag(500);
    gaOpHourCounter->SetSeparatorHour("h");
    gaOpHourCounter->SetSeparatorMin("m");
    gaOpHourCounter->SetSeparatorSec("s");
    gaOpHourCounter->SetHourDigits(0);
    gaOpHourCounter->SetParentFont(false);
    SetGaugeFont(gaOpHourCounter->Font(), "System", clWhite);
    SetGrayBevel(gaOpHourCounter->BevelInner(), bsLowered, 0, clGrayText);
    SetGrayBevel(gaOpHourCounter->BevelOuter(), bsRaised, 2, clMenu);
    gaOpHourCounter->IniSettings()->SetSection("GaOpHourCounter1");

    rdgrpBaudRate = PlaceControl<TRadioGroup>(this, Panel2, "rdgrpBaudRate", 10, 140, 250, 96);
    rdgrpBaudRate->SetCaption("Baud Rate");
    rdgrpBaudRate->SetColumns(3);
    // The order must equal TBaudItem, because items are selected by index: a logo run sets item 3
    // and means 57600. A rate added in the middle would shift those after it. The start at item 4
    // agrees with the 115200 baud set on Comm.
    for (const char* Rate : {"9600", "19200", "38400", "57600", "115200"})
        rdgrpBaudRate->Items()->Add(Rate);
    rdgrpBaudRate->SetItemIndex(4);
    rdgrpBaudRate->SetParentFont(false);
    // Dark text on the light face of the radio buttons, which do not take the panel's colour.
    rdgrpBaudRate->SetParentColor(false);
    rdgrpBaudRate->SetColor(clBtnFace);
    SetArial(rdgrpBaudRate->Font(), 12);
    rdgrpBaudRate->Font()->SetColor(clBlack);

    grpComPort = PlaceControl<TGroupBox>(this, Panel2, "grpComPort", 270, 140, 235, 56);
    grpComPort->SetCaption("Port");
    grpComPort->SetParentFont(false);
    SetArial(grpComPort->Font(), 12);
    grpComPort->Font()->SetColor(clWhite);
    cmbxCOMPortSelection = PlaceControl<TComboBox>(this, grpComPort, "cmbxCOMPortSelection", 10, 22, 215, 24);
    // Only a listed item can be picked, so WriteSettings stores a name that ReadSettings can find
    // again. The items come from the constructor, and up to 16 of them show at a time.
    cmbxCOMPortSelection->SetStyle(csDropDownList);
    cmbxCOMPortSelection->SetDropDownCount(16);
    cmbxCOMPortSelection->SetParentFont(false);
    SetArial(cmbxCOMPortSelection->Font(), 12, false);
    cmbxCOMPortSelection->Font()->SetColor(clBlack);

    cmdProgramAbort = PlaceColourButton(this, Panel2, "cmdProgramAbort", "&Program", 270, 212, 235, 90,
                                        [this](TObject* Sender) { cmdProgramAbortClick(Sender); });
    SetArial(cmdProgramAbort->Font(), 16);
    // A logo run enables it in cmdLogoClick; after a run it stays enabled only while a firmware
    // file is open.
    cmdProgramAbort->SetEnabled(false);
    SetProgramGlyph(0, 4, "&Program");
}

void TfrmMain::CreateRightColumn() {
    // The logo and the web address on one card beside the file area, the flags below it.
    Shape2 = PlaceControl<TShape>(this, this, "Shape2", 416, 8, 208, 78);
    Shape2->SetTag(304);
    Shape2->Brush()->SetColor(clWhite);
    LogoImage = PlaceControl<TImage>(this, this, "LogoImage", 420, 12, 200, 50);
    LogoImage->SetCenter(true);

    WebLabel = PlaceControl<TLabel>(this, this, "WebLabel", 418, 65, 204, 16);
    WebLabel->SetAutoSize(false);
    WebLabel->SetAlignment(taCenter);
    WebLabel->SetTransparent(true);
    WebLabel->SetParentFont(false);
    SetArial(WebLabel->Font(), 11, false);
    WebLabel->Font()->SetColor(clBlue);
    WebLabel->Font()->SetStyle(TFontStyles{fsUnderline});
    WebLabel->SetCursor(crHandPoint);
    WebLabel->SetVisible(false);
    WebLabel->OnClick = [this](TObject* Sender) {
        WebLabelClick(Sender);
    };

    // Shape and Button are references to the window's own pointer fields, so the loop below fills
    // ShapeGB, cmdGBLanguageSelect and the others through one table.
    struct Flag {
        TShape*& Shape;
        TColorBitBtn*& Button;
        const char* Name;
        const char* Picture;
        void (TfrmMain::*Click)(TObject*);
    };
    const Flag Flags[] = {
        {ShapeGB, cmdGBLanguageSelect, "GB", "GB", &TfrmMain::cmdGBLanguageSelectClick},
        {ShapeIT, cmdITLanguageSelect, "IT", "IT", &TfrmMain::cmdITLanguageSelectClick},
        {ShapeFR, cmdFRLanguageSelect, "FR", "FR", &TfrmMain::cmdFRLanguageSelectClick},
    };
    // The buttons, 42 wide, stand 48 apart at 451, 499 and 547. Each yellow shape reaches 4 beyond
    // its button on all sides (50 by 38 around 42 by 30) and so looks like a frame. The row spans
    // 447 to 593, centred under the card, which spans 416 to 624.
    int Left = 451;
    for (const Flag& F : Flags) {
        F.Shape = PlaceControl<TShape>(this, this, AnsiString("Shape") + F.Name, Left - 4, 88, 50, 38);
        F.Shape->Brush()->SetColor(clYellow);
        F.Shape->Pen()->SetColor(clYellow);
        // The handler keeps its own copy of the member pointer, since F and the table are gone by
        // the time of a click.
        auto Click = F.Click;
        F.Button = PlaceColourButton(this, this, AnsiString("cmd") + F.Name + "LanguageSelect", "", Left, 92,
                                     42, 30, [this, Click](TObject* Sender) { (this->*Click)(Sender); });
        const auto Glyph = WindowPictureBitmap(F.Picture);
        F.Button->SetGlyph(Glyph.get());
        Left += 48;
    }
    ShapeFR->SetVisible(false);

    // The buttons on the column's face beside the run area.
    Shape1 = PlaceControl<TShape>(this, this, "Shape1", 531, 134, 93, 310);
    Shape1->SetTag(304);
    // The buttons stand 46 apart (142, 188, 234) and 4 inside the shape on the left and right.
    // Exit is set off at the bottom and ends at 436, 8 above the shape's end at 444.
    cmdWireless = PlaceColourButton(this, this, "cmdWireless", "&Wireless", 535, 142, 85, 38,
                                    [this](TObject* Sender) { cmdWirelessClick(Sender); });
    cmdTool = PlaceColourButton(this, this, "cmdTool", "&Tools", 535, 188, 85, 38,
                                [this](TObject* Sender) { cmdToolClick(Sender); });
    cmdLogo = PlaceColourButton(this, this, "cmdLogo", "&Logo", 535, 234, 85, 38,
                                [this](TObject* Sender) { cmdLogoClick(Sender); });
    cmdLogo->SetVisible(false);
    cmdExit = PlaceColourButton(this, this, "cmdExit", "E&xit", 535, 398, 85, 38,
                                [this](TObject* Sender) { cmdExitClick(Sender); });
}

// Gives the shared Program and Abort button its picture, gap and text: image 0 with a gap of 4
// while idle, image 1 with 14 during a run. ImageList must be filled before the first call.
void TfrmMain::SetProgramGlyph(int Image, int Spacing, const AnsiString& Caption) {
    cmdProgramAbort->SetGlyph(nullptr);
    cmdProgramAbort->SetSpacing(Spacing);
    TBitmap Glyph;
    Glyph.SetSize(32, 32);
    // The image list leaves masked pixels undrawn, so the bitmap is filled first; otherwise they
    // would keep whatever a fresh bitmap holds. The fill is the same fuchsia that DrawRunGlyphs
    // uses as its mask.
    Glyph.Canvas()->Brush()->SetColor(clFuchsia);
    Glyph.Canvas()->FillRect(TRect{0, 0, 32, 32});
    ImageList->Draw(Glyph.Canvas(), 0, 0, Image);
    cmdProgramAbort->SetGlyph(&Glyph);
    cmdProgramAbort->SetCaption(Caption);
}
