// The controls of the Bluetooth module window, as its form resource lays them out.
#include "tools/FrmWireless.h"

#include "tools/WirelessProducts.h"

#include "controls/ColorBitBtn.h"
#include "controls/Label3D.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "localisation/FormTranslator.h"
#include "utilfunctions/FormControls.h"

namespace {

// Shared by each tab's panel and by the result strip, bar and action button below it, all placed
// at left 8 so their edges line up.
constexpr int PanelWidth = 608;
// The panel starts at 4 and so ends at 304, just above the result strip at 310.
constexpr int PanelHeight = 300;
constexpr int ValueRowHeight = 26;

TTabSheet* NewPage(TComponent* Owner, TPageControl* Control, const AnsiString& Name,
                   const AnsiString& Caption) {
    auto* Page = new TTabSheet(Owner);
    Page->SetName(Name);
    Page->SetPageControl(Control);
    Page->SetCaption(Caption);
    return Page;
}

TComboBox* NewList(TComponent* Owner, TWinControl* Parent, const AnsiString& Name, int Left, int Top,
                   int Width) {
    auto* List = PlaceControl<TComboBox>(Owner, Parent, Name, Left, Top, Width, 24);
    // Only a listed entry can be chosen, so the port lists yield names of the form COMn or, with
    // nothing selected, an empty text.
    List->SetStyle(csDropDownList);
    return List;
}

// One labelled value row of a module box: the caption on the left, the value field on the right.
T3DLabel* NewValueRow(TComponent* Owner, TGroupBox* Box, const AnsiString& Name, const AnsiString& Caption,
                      int Row, int LabelWidth = 140) {
    // Row 2 of a module box starts at 22 + 2 * 26 = 74 and ends at 96, inside the box height of
    // 104.
    const int Top = 22 + Row * ValueRowHeight;
    auto* Label = PlaceControl<TLabel>(Owner, Box, Name + "Label", 10, Top + 3, LabelWidth, 18);
    Label->SetCaption(Caption);
    // The field takes the width the caption leaves: in a 292-wide box with the default caption, it
    // starts at 154 and is 128 wide. The box must therefore have its final width before rows are
    // added.
    const int ValueLeft = LabelWidth + 14;
    auto* Value = PlaceControl<T3DLabel>(Owner, Box, Name, ValueLeft, Top, Box->Width() - ValueLeft - 10, 22);
    Value->SetAutoSize(false);
    Value->SetAlignment(taCenter);
    Value->SetLayout(tlCenter);
    // Without cutting the links to the box, the field would take the box's colour and font instead
    // of yellow on black.
    Value->SetParentColor(false);
    Value->SetColor(clBlack);
    Value->SetParentFont(false);
    SetArial(Value->Font(), 13);
    Value->Font()->SetColor(clYellow);
    Value->SetCaption("");
    return Value;
}

} // namespace

// The constructor calls this once, before FormCreate. Pages come first, then what lies below the
// panels, then each tab's panel; the port lists are left empty for FormCreate to fill.
void TfrmWireless::CreateControls() {
    SetUpWindow(this, "frmWireless", 632, 452);
    LxTranslator1 = NewFormTranslator(this, "LxTranslator1",
                                      {{"Hint"}, {"Caption"}, {"Items"}, {"Text", "TMemo"}, {"Cells"}});

    PageControl = PlaceControl<TPageControl>(this, this, "PageControl", 0, 0, 632, 452);
    PageControl->OnChanging = [this](TObject* Sender, bool& AllowChange) {
        PageControlChanging(Sender, AllowChange);
    };
    ProgramTabSheet = NewPage(this, PageControl, "ProgramTabSheet", "Program");
    ReadSetupTabSheet = NewPage(this, PageControl, "ReadSetupTabSheet", "Read Setup");
    ScanTabSheet = NewPage(this, PageControl, "ScanTabSheet", "Scan");

    // The bottom of each tab: its result strip, its progress bar and its wide action button.
    const struct {
        TTabSheet* Page;
        const char* Prefix;
        const char* Action;
        const char* Caption;
        // References to the form's own members: placing a control through an entry sets the member
        // itself, even though the table is const.
        TShape*& Shape;
        TLabel*& Label;
        TProgressBar*& Bar;
        TColorBitBtn*& Button;
        void (TfrmWireless::*Click)(TObject*);
    } Bottoms[] = {
        {ProgramTabSheet, "Program", "cmdProgramAbort", "&Program", ProgramEsitoShape, ProgramEsitoLabel,
         ProgramProgressBar, cmdProgramAbort, &TfrmWireless::cmdProgramAbortClick},
        {ReadSetupTabSheet, "ReadSetup", "cmdReadSetupAbort", "&Read Setup", ReadSetupEsitoShape,
         ReadSetupEsitoLabel, ReadSetupProgressBar, cmdReadSetupAbort, &TfrmWireless::cmdReadSetupAbortClick},
        {ScanTabSheet, "Scan", "cmdScanAbort", "&Scan", ScanEsitoShape, ScanEsitoLabel, ScanProgressBar,
         cmdScanAbort, &TfrmWireless::cmdScanAbortClick},
    };
    for (const auto& B : Bottoms) {
        const AnsiString Prefix = B.Prefix;
        // ShowBusy and ShowResult colour the strip through this shape. The label takes the same
        // rectangle and is made after it, transparent, so its text lies over the colour.
        B.Shape = PlaceControl<TShape>(this, B.Page, Prefix + "EsitoShape", 8, 310, PanelWidth, 36);
        B.Shape->Brush()->SetColor(clBlue);
        B.Label = PlaceControl<TLabel>(this, B.Page, Prefix + "EsitoLabel", 8, 310, PanelWidth, 36);
        B.Label->SetAutoSize(false);
        B.Label->SetTransparent(true);
        B.Label->SetAlignment(taCenter);
        B.Label->SetLayout(tlCenter);
        B.Label->SetParentFont(false);
        SetArial(B.Label->Font(), 18);
        B.Label->Font()->SetColor(clWhite);
        B.Label->SetCaption("READY");
        B.Bar = PlaceControl<TProgressBar>(this, B.Page, Prefix + "ProgressBar", 8, 350, PanelWidth, 14);
        B.Bar->SetSmooth(true);
        B.Bar->SetMin(0);
        // With one step per tick, the bar needs 90 ticks from ShowBusy's 0 to fill; ShowResult
        // jumps to this maximum on success.
        B.Bar->SetMax(90);
        // Copied because the button's handler outlives the table; capturing the entry by reference
        // would leave it dangling.
        auto Click = B.Click;
        B.Button = PlaceColourButton(this, B.Page, B.Action, B.Caption, 8, 370, PanelWidth, 44,
                                     [this, Click](TObject* Sender) { (this->*Click)(Sender); });
    }

    cmdProgramAbort->SetEnabled(false); // until a product is chosen
    CreateProgramTab();
    CreateReadSetupTab();
    CreateScanTab();

    tmrStart = new TTimer(this);
    tmrStart->SetName("tmrStart");
    tmrStart->SetEnabled(false);
    tmrStart->OnTimer = [this](TObject* Sender) {
        tmrStartTimer(Sender);
    };
}

namespace {

// Whatever must be locked during an operation goes on this panel, since SetInputsEnabled disables
// it as a whole. The action button sits on the page instead and can still be pressed to abort.
TPanel* NewPanel(TComponent* Owner, TTabSheet* Page, const AnsiString& Name) {
    auto* Panel = PlaceControl<TPanel>(Owner, Page, Name, 8, 4, PanelWidth, PanelHeight);
    Panel->SetCaption("");
    return Panel;
}

TColorBitBtn* NewExit(TfrmWireless* Form, TPanel* Panel, const AnsiString& Name) {
    return PlaceColourButton(Form, Panel, Name, "E&xit", PanelWidth - 112, PanelHeight - 48, 100, 40,
                             [Form](TObject* Sender) { Form->cmdExitButtonClick(Sender); });
}

} // namespace

// Stacks the tab from the top: product and its options, the two module boxes, their port lists,
// then the notes with Exit beside them.
void TfrmWireless::CreateProgramTab() {
    ProgramPanel = NewPanel(this, ProgramTabSheet, "ProgramPanel");

    // Wide enough for the longest product name; the baud rate and simulator choices beside it need less.
    ProdottoGroupBox = PlaceControl<TGroupBox>(this, ProgramPanel, "ProdottoGroupBox", 8, 4, 332, 54);
    ProdottoGroupBox->SetCaption("Product");
    ProdottoComboBox = NewList(this, ProdottoGroupBox, "ProdottoComboBox", 8, 22, 316);
    // Added in table order, so an item's index in the list is also its index in WirelessProducts.
    for (const TWirelessProduct& Product : WirelessProducts)
        ProdottoComboBox->Items()->Add(Product.Item);
    ProdottoComboBox->SetDropDownCount(20);
    ProdottoComboBox->SetTag(-1);
    ProdottoComboBox->OnChange = [this](TObject* Sender) {
        ProdottoComboBoxChange(Sender);
    };

    ProgramPageControl =
        PlaceControl<TPageControl>(this, ProgramPanel, "ProgramPageControl", 348, 0, 252, 60);
    ProgramPageControl->SetVisible(false);
    BaudRateTabSheet = NewPage(this, ProgramPageControl, "BaudRateTabSheet", "");
    // With both tab headings hidden the two pages are alternatives the operator cannot switch;
    // code has to select the one that fits and show the control.
    BaudRateTabSheet->SetTabVisible(false);
    V618TabSheet = NewPage(this, ProgramPageControl, "V618TabSheet", "");
    V618TabSheet->SetTabVisible(false);
    BaudRateGroupBox = PlaceControl<TGroupBox>(this, BaudRateTabSheet, "BaudRateGroupBox", 0, 2, 248, 54);
    BaudRateGroupBox->SetCaption("Baud Rate");
    BaudRateComboBox = NewList(this, BaudRateGroupBox, "BaudRateComboBox", 8, 22, 232);
    // The position here is not the index a module reports: 2400 is item 0 but index 5 in
    // BaudRateText, and 19200 is item 3 but index 9. A conversion is needed between them.
    for (const char* Rate : {"2400", "4800", "9600", "19200", "38400", "57600", "115200"})
        BaudRateComboBox->Items()->Add(Rate);
    V618CheckBox = PlaceControl<TCheckBox>(this, V618TabSheet, "V618CheckBox", 4, 26, 112, 20);
    V618CheckBox->SetCaption("Use V618");
    V618CheckBox->OnClick = [this](TObject* Sender) {
        V618CheckBoxClick(Sender);
    };
    ComGroupBox = PlaceControl<TGroupBox>(this, V618TabSheet, "ComGroupBox", 120, 2, 128, 54);
    ComGroupBox->SetCaption("Port");
    // Hidden to match the unticked box; V618CheckBoxClick keeps the two together from then on.
    ComGroupBox->SetVisible(false);
    PortComboBox = NewList(this, ComGroupBox, "PortComboBox", 8, 22, 112);

    const struct {
        TGroupBox*& Box;
        const char* Name;
        const char* Caption;
        const char* Prefix;
        T3DLabel*& LocalName;
        T3DLabel*& ServiceName;
        T3DLabel*& MacAddress;
        TComboBox*& Port;
        int Left;
    } Modules[] = {
        {SGroupBox, "SGroupBox", "Blue Tooth module 1", "S", SLocalName, SServiceName, SMacAddress,
         SPortComboBox, 8},
        {MGroupBox, "MGroupBox", "Blue Tooth module 2 (MASTER)", "M", MLocalName, MServiceName, MMacAddress,
         MPortComboBox, 308},
    };
    for (const auto& M : Modules) {
        const AnsiString Prefix = M.Prefix;
        M.Box = PlaceControl<TGroupBox>(this, ProgramPanel, M.Name, M.Left, 64, 292, 104);
        M.Box->SetCaption(M.Caption);
        // Boxes and port lists start hidden, as no product has been chosen yet.
        M.Box->SetVisible(false);
        // The prefix makes the names unique: S gives SLocalName and SLocalNameLabel, M gives
        // MLocalName and MLocalNameLabel.
        M.LocalName = NewValueRow(this, M.Box, Prefix + "LocalName", "Local Name", 0);
        M.ServiceName = NewValueRow(this, M.Box, Prefix + "ServiceName", "Service Name", 1);
        M.MacAddress = NewValueRow(this, M.Box, Prefix + "MacAddress", "MAC Address", 2);
        M.Port = NewList(this, ProgramPanel, Prefix + "PortComboBox", M.Left, 174, 140);
        // The list is a child of the panel, not of the box, so hiding the box does not hide it.
        M.Port->SetVisible(false);
    }
    // Only module 2's list has a handler, because its choice decides which ports PortComboBox may
    // offer.
    MPortComboBox->OnChange = [this](TObject* Sender) {
        MPortComboBoxChange(Sender);
    };

    ProgramNoteGroupBox = PlaceControl<TGroupBox>(this, ProgramPanel, "ProgramNoteGroupBox", 8, 204, 480, 90);
    ProgramNoteGroupBox->SetCaption("Notes");
    ProgramNoteLabel = PlaceControl<TLabel>(this, ProgramNoteGroupBox, "ProgramNoteLabel", 8, 20, 464, 64);
    ProgramNoteLabel->SetAutoSize(false);
    ProgramNoteLabel->SetWordWrap(true);
    ProgramNoteLabel->SetParentFont(false);
    SetArial(ProgramNoteLabel->Font(), 12, false);
    ProgramNoteLabel->SetCaption("Select a product for programming");

    cmdProgramExit = NewExit(this, ProgramPanel, "cmdProgramExit");
}

void TfrmWireless::CreateReadSetupTab() {
    ReadSetupPanel = NewPanel(this, ReadSetupTabSheet, "ReadSetupPanel");

    ReadSetupNoteGroupBox =
        PlaceControl<TGroupBox>(this, ReadSetupPanel, "ReadSetupNoteGroupBox", 8, 4, 592, 54);
    ReadSetupNoteGroupBox->SetCaption("Notes");
    ReadSetupNoteLabel =
        PlaceControl<TLabel>(this, ReadSetupNoteGroupBox, "ReadSetupNoteLabel", 8, 20, 576, 30);
    ReadSetupNoteLabel->SetAutoSize(false);
    ReadSetupNoteLabel->SetWordWrap(true);
    ReadSetupNoteLabel->SetCaption("");

    // Six rows fit: the last starts at 22 + 5 * 26 = 152 and ends at 174, within the height of
    // 182.
    ReadSetupGroupBox = PlaceControl<TGroupBox>(this, ReadSetupPanel, "ReadSetupGroupBox", 8, 64, 592, 182);
    ReadSetupGroupBox->SetCaption("Blue Tooth module");
    const struct {
        T3DLabel*& Field;
        const char* Name;
        const char* Caption;
    } Rows[] = {
        {ReadSetupLocalName, "ReadSetupLocalName", "Local Name"},
        {ReadSetupLocalVersion, "ReadSetupLocalVersion", "Local Version"},
        {ReadSetupServiceName, "ReadSetupServiceName", "Service Name"},
        {ReadSetupMacAddress, "ReadSetupMacAddress", "MAC Address"},
        {ReadSetupConnectingMode, "ReadSetupConnectingMode", "Connecting Mode"},
        {ReadSetupBaudRate, "ReadSetupBaudRate", "Baud Rate"},
    };
    // The whole-width box leaves room for the longest translated caption ("Modalità di connessione").
    int Row = 0;
    // The table order is the order on screen, since Row grows by one per entry. The 190-wide
    // captions leave 592 - 204 - 10 = 378 for the value.
    for (const auto& R : Rows)
        R.Field = NewValueRow(this, ReadSetupGroupBox, R.Name, R.Caption, Row++, 190);

    ReadSetupPortComboBox = NewList(this, ReadSetupPanel, "ReadSetupPortComboBox", 8, 258, 140);
    cmdReadSetupExit = NewExit(this, ReadSetupPanel, "cmdReadSetupExit");
}

void TfrmWireless::CreateScanTab() {
    ScanPanel = NewPanel(this, ScanTabSheet, "ScanPanel");
    ScanGroupBox = PlaceControl<TGroupBox>(this, ScanPanel, "ScanGroupBox", 8, 4, 592, 242);
    ScanGroupBox->SetCaption("Finded Blue Tooth modules");
    ScanMemo = PlaceControl<TMemo>(this, ScanGroupBox, "ScanMemo", 8, 22, 576, 212);
    // DeviceListChanged fills the memo; the operator can only read and copy it.
    ScanMemo->SetReadOnly(true);
    ScanPortComboBox = NewList(this, ScanPanel, "ScanPortComboBox", 8, 258, 140);
    cmdScanExit = NewExit(this, ScanPanel, "cmdScanExit");
}
