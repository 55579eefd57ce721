/*
 * Builds the device prompt from a table in which each entry becomes one page of numbered steps
 * with its own Abort button. ShowPage picks a page by number; the page buttons and the window's
 * close command then leave their answer in Result and close the form. ShowPage does not reset
 * Result, so a caller that waits for an answer must set ResultWaiting itself.
 */
#include "programming/FrmTipo.h"

#include "programming/WindowPictures.h"

#include "controls/ColorBitBtn.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "localisation/FormTranslator.h"
#include "personalisation/Personalizzazione.h"
#include "utilfunctions/FormControls.h"
#include "utilfunctions/Version.h"

#include <vector>

TfrmTipo* frmTipo = nullptr;

KV_PUBLISHED(TfrmTipo) {}

namespace {

struct Instruction {
    const char* Label; // the label's name, as the dictionary knows it
    const char* Text;
    // An empty string means that the step has no picture; the pointer must not be null, because
    // its first character is read.
    const char* Picture;
};

struct Page {
    // Index into FPages, so it must be unique and below 12, the size of that array.
    int Number;
    // Pointer to the form's member that receives the sheet, which lets one loop fill all the named
    // Tab fields.
    TTabSheet* TfrmTipo::*Sheet;
    const char* Name;
    std::vector<Instruction> Instructions;
    const char* AbortName;
};

const char* const TurnOff = "Turn off the device";
const char* const Connect = "Connect the serial cable between the device to the PC";
const char* const TurnOn = "Turn on the device";
const char* const InsertAndTurnOn = "insert the MemoryCard and turn on";

// The table is built on the first call and shared afterwards. The order of a page's instructions
// sets both their position and the digit shown beside them.
const std::vector<Page>& Pages() {
    static const std::vector<Page> Table = {
        {1,
         &TfrmTipo::TabStartVuxlema,
         "TabStartVuxlema",
         {{"Label2", TurnOff, "DEVICE-OFF"},
          {"Label3", Connect, "SERIAL-CABLE"},
          {"Label4", TurnOn, "DEVICE-ON"}},
         "cmd_Annulla"},
        {5,
         &TfrmTipo::TabInsertMemoryVuxlema,
         "TabInsertMemoryVuxlema",
         {{"Label6", InsertAndTurnOn, "MEMORY-CARD"}},
         "ColorBitBtn1"},
        {6,
         &TfrmTipo::TabStartJX4600,
         "TabStartJX4600",
         {{"Label5", "Turn off the device if on", "DEVICE-OFF"},
          {"Label7", Connect, "SERIAL-CABLE"},
          {"Label8", "Press \"OK\"", ""},
          {"Label10", TurnOn, "DEVICE-ON"}},
         "ColorBitBtn2"},
        {7,
         &TfrmTipo::TabInsertMemoryJX4600,
         "TabInsertMemoryJX4600",
         {{"Label9", InsertAndTurnOn, "MEMORY-CARD"}},
         "ColorBitBtn4"},
        {8,
         &TfrmTipo::TabCompactFlash,
         "TabCompactFlash",
         {{"Label11", "REMOVE COMPACTFLASH", "COMPACTFLASH-REMOVE"},
          {"Label12", "INSERT COMPACTFLASH", "COMPACTFLASH-INSERT"}},
         "ColorBitBtn5"},
        {9,
         &TfrmTipo::TabStartJX3500,
         "TabStartJX3500",
         {{"Label13", Connect, "SERIAL-CABLE"}, {"Label14", TurnOn, "DEVICE-ON"}},
         "ColorBitBtn6"},
        {10,
         &TfrmTipo::TabStartZAQ5300,
         "TabStartZAQ5300",
         {{"Label15", Connect, "SERIAL-CABLE"}, {"Label16", TurnOn, "DEVICE-ON"}},
         "ColorBitBtn7"},
        {11,
         &TfrmTipo::TabInserMemoryZAQ5300,
         "TabInserMemoryZAQ5300",
         {{"Label1", "insert the MemoryCard", "MEMORY-CARD"}},
         "ColorBitBtn8"},
    };
    return Table;
}

// Four rows just fit above the buttons: on page 6 they start at 16, 110, 204 and 298, and the last
// ends at 392, while the buttons begin at 396.
constexpr int RowHeight = 94;

} // namespace

TfrmTipo::TfrmTipo(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    CreateControls();
    EndLoading();
    Cleared = 0;
    SetCaption("Kestrovane Ver. " + GetExeVersion() + " - Device");
    // Colouring comes after CreateControls so that the controls already exist; without pers the
    // form keeps its own colours.
    if (pers)
        pers->Colora(this);
}

void TfrmTipo::CreateControls() {
    SetUpWindow(this, "frmTipo", 632, 452);
    SetArial(Font(), 15);

    LxTranslator1 = NewFormTranslator(this, "LxTranslator1", {{"Hint"}, {"Caption"}});

    PageControl = PlaceControl<TPageControl>(this, this, "PageControl", 0, 0, 632, 452);
    PageControl->SetStyle(tsButtons);
    // Counts on across the pages to keep control names distinct within the form, whereas Number
    // restarts on each page: the only step of page 5 is Shape4 but shows the digit 1.
    int Shapes = 0;
    for (const Page& P : Pages()) {
        auto* Sheet = new TTabSheet(this);
        Sheet->SetName(P.Name);
        Sheet->SetPageControl(PageControl);
        // With the tabs hidden the user cannot switch pages; ShowPage makes the choice.
        Sheet->SetTabVisible(false);
        this->*P.Sheet = Sheet;
        FPages[P.Number] = Sheet;
        int Top = 16;
        int Number = 1;
        for (const Instruction& I : P.Instructions) {
            ++Shapes;
            auto* Marker =
                PlaceControl<TShape>(this, Sheet, "Shape" + std::to_string(Shapes), 18, Top + 29, 34, 34);
            Marker->SetShape(stCircle);
            Marker->SetTag(304);
            auto* Digit =
                PlaceControl<TLabel>(this, Sheet, "lblStep" + std::to_string(Shapes), 18, Top + 36, 34, 20);
            Digit->SetAutoSize(false);
            Digit->SetAlignment(taCenter);
            Digit->SetTransparent(true);
            Digit->SetCaption(std::to_string(Number++));
            Digit->SetParentFont(false);
            SetArial(Digit->Font(), 16);
            Digit->Font()->SetColor(clWhite);
            auto* Text = PlaceControl<TLabel>(this, Sheet, I.Label, 66, Top + 8, 392, 76);
            Text->SetAutoSize(false);
            Text->SetWordWrap(true);
            Text->SetLayout(tlCenter);
            Text->SetTransparent(true);
            Text->SetCaption(I.Text);
            if (*I.Picture) {
                auto* Picture =
                    PlaceControl<TImage>(this, Sheet, AnsiString("img") + I.Label, 476, Top, 120, 90);
                Picture->SetStretch(true);
                LoadWindowPicture(Picture->Picture(), I.Picture);
            }
            Top += RowHeight;
        }
        auto* Abort = PlaceColourButton(this, Sheet, P.AbortName, "Abort", 18, 396, 130, 40,
                                        [this](TObject* Sender) { cmd_AnnullaClick(Sender); });
        // Abort and Ok both end a modal show with mrCancel, so the caller has to read Result to
        // tell them apart.
        Abort->SetModalResult(mrCancel);
        // Only the first page's button is kept in the field; the Abort buttons of the other pages
        // reach the same handler through their own callback.
        if (P.Number == 1)
            cmd_Annulla = Abort;
        if (P.Number == 6) {
            ColorBitBtn3 = PlaceColourButton(this, Sheet, "ColorBitBtn3", "Ok", 484, 396, 130, 40,
                                             [this](TObject* Sender) { ColorBitBtn3Click(Sender); });
            ColorBitBtn3->SetModalResult(mrCancel);
        }
    }
}

// The size test comes first because it guards the array access: 12 is out of range, while 2 is in
// range but has no sheet. Page 6 blocks until the form closes; the other pages return at once,
// leaving the caller free to watch Result.
void TfrmTipo::ShowPage(std::uint8_t Page) {
    if (Page >= std::size(FPages) || !FPages[Page])
        return;
    PageControl->SetActivePage(FPages[Page]);
    if (Page == 6)
        ShowModal();
    else
        Show();
}

void TfrmTipo::cmd_AnnullaClick(TObject*) {
    Result = ResultAbort;
    Close();
}

void TfrmTipo::ColorBitBtn3Click(TObject*) {
    Result = ResultOk;
    Close();
}

void TfrmTipo::cmd_UF1850Click(TObject*) {
    Result = ResultUF1850;
    Close();
}

void TfrmTipo::cmd_UF1950Click(TObject*) {
    Result = ResultUF1950;
    Close();
}

void TfrmTipo::cmd_0Click(TObject*) {
    Cleared = 0;
    Close();
}

void TfrmTipo::WMSysCommand(TWMSysCommand& Message) {
    // Windows uses the low four bits of the command internally, so they are masked off before the
    // comparison: 0xF063 becomes 0xF060, which is SC_CLOSE.
    if ((Message.CmdType & 0xFFF0) == SC_CLOSE) {
        // Only a pending prompt turns into an abort; an answer already given, such as ResultOk, is
        // kept.
        if (Result == ResultWaiting)
            Result = ResultAbort;
        Close();
        return;
    }
    TForm::WMSysCommand(Message);
}
