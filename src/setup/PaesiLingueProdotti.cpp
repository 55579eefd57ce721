/*
 * Builds the whole choice window in code and takes it from the splash to the page the data asks
 * for. The constructor makes every page and control first; FormCreate, hooked to OnCreate, then
 * fills in title, colours and logo and decides whether there is a splash to wait on. The timer, a
 * click on the splash and a missing logo all lead to AutoChangePage, which reads FPers.Tipo to
 * finish at once, show the manuals or show the countries. FOk carries the outcome: it has to be
 * set before the window closes, because ShowModal and the caller go by it.
 */
#include "setup/PaesiLingueProdotti.h"

#include "personalisation/Personalizzazione.h"
#include "setup/CountryFlags.h"
#include "setup/FrmExit.h"
#include "utilfunctions/FormControls.h"
#include "utilfunctions/PictureFit.h"

#include <memory>

KV_PUBLISHED(TfrmPaesiLingueProdotti) {}

TfrmPaesiLingueProdotti* frmPaesiLingueProdotti = nullptr;

namespace {

constexpr int FormWidth = 800;
constexpr int FormHeight = 600;
// Milliseconds, the unit of TTimer's interval, so the splash stays for four seconds unless it is
// clicked.
constexpr unsigned WellcomeInterval = 4000;
constexpr int MapWidth = 610;
constexpr int MapHeight = 550;
// The map starts at 6 and is 610 wide, so it ends at 616 and leaves a gap of 6 before the right
// panel.
constexpr int RightPanelLeft = 622;
// The flag above the manuals starts at 6 and is 68 high, so it ends at 74 and the list begins 6
// below it.
constexpr int ManualsTop = 80;
// A TColor keeps blue in its highest colour byte and red in its lowest, so this is pure blue and
// not red.
constexpr TColor VersionBlue = 0xFF0000;

// Used for the outer pages and for the continent maps nested in one of them. The pages are put in
// with PlaceHiddenPage, so it is code that moves between them.
TPageControl* NewPageControl(TComponent* Owner, TWinControl* Parent, const char* Name) {
    auto* PageControl = new TPageControl(Owner);
    PageControl->SetName(Name);
    PageControl->SetParent(Parent);
    PageControl->SetStyle(tsButtons);
    return PageControl;
}

// The version labels: the title in blue, bold italic.
TLabel* NewVersionLabel(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top,
                        int Width) {
    auto* Label = PlaceControl<TLabel>(Owner, Parent, Name, Left, Top, Width, 26);
    // With automatic sizing off the label keeps the width it was given, whatever the length of the
    // title that FormCreate puts in later.
    Label->SetAutoSize(false);
    Label->SetTransparent(true);
    Label->Font()->SetColor(VersionBlue);
    // A negative height measures the characters themselves in pixels, without the leading above
    // them; 21 fits the label's height of 26.
    Label->Font()->SetHeight(-21);
    Label->Font()->SetStyle({fsBold, fsItalic});
    return Label;
}

TImGIFAnimator* NewFlag(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top) {
    auto* Flag = PlaceControl<TImGIFAnimator>(Owner, Parent, Name, Left, Top, 68, 68);
    Flag->SetCenter(true);
    Flag->SetAnimate(true);
    return Flag;
}

} // namespace

TfrmPaesiLingueProdotti::TfrmPaesiLingueProdotti(TComponent* AOwner, TPersonalizzazione& Pers)
    : TForm(AOwner), FPers(Pers) {
    // The controls are made between BeginLoading and EndLoading, and OnCreate is assigned among
    // them, so FormCreate finds each page and label in place when it runs.
    BeginLoading();
    CreateControls();
    EndLoading();
}

TfrmPaesiLingueProdotti::~TfrmPaesiLingueProdotti() {
    // The timer stops first, so that no tick can call AutoChangePage while the controls it uses
    // are being taken down. The products and manual countries are then freed through their lists;
    // the other controls have the form as owner and go with it.
    AutoChangePageTimer->SetEnabled(false);
    ClearProducts();
    ClearManualCountries();
}

TModalResult TfrmPaesiLingueProdotti::ShowModal() {
    // When FormCreate has already completed the choice there is nothing to show, and the modal
    // loop is skipped. Otherwise the caller has to look at FOk, not just at the modal result.
    return FOk ? mrOk : TForm::ShowModal();
}

// The form's resource.
void TfrmPaesiLingueProdotti::CreateControls() {
    SetName("frmPaesiLingueProdotti");
    SetTag(102);
    SetBorderStyle(bsNone);
    SetPosition(poScreenCenter);
    // The designed client size only; FormCreate replaces it with an outer size of 800 by 600.
    SetClientWidth(792);
    SetClientHeight(612);
    Font()->SetName("Arial");
    Font()->SetHeight(-19);
    Font()->SetStyle({fsBold});
    OnCreate = [this](TObject* Sender) {
        FormCreate(Sender);
    };

    PageControl = NewPageControl(this, this, "PageControl");
    PageControl->SetAlign(alClient);
    PageControl->SetTag(1);
    CreateWellcomePage();
    CreatePaesiLinguePage();
    CreateProdottiPage();
    CreateManualiPage();
    PageControl->SetActivePage(TabPaesiLingue);

    AutoChangePageTimer = new TTimer(this);
    AutoChangePageTimer->SetName("AutoChangePageTimer");
    // Starts switched off, because FormCreate has yet to find out whether there is a logo to show.
    AutoChangePageTimer->SetEnabled(false);
    AutoChangePageTimer->SetInterval(WellcomeInterval);
    AutoChangePageTimer->OnTimer = [this](TObject* Sender) {
        AutoChangePage(Sender);
    };

    zip = new TUnZip(this);
    zip->SetName("zip");
    zip->SetRecreateDirs(true);
    // An extraction may meet files left by an earlier one; these settings let it replace them,
    // read-only ones included. Progress is reported through zipTotalPercentDone.
    zip->SetOverwriteMode(Always);
    zip->SetKeepZipOpen(true);
    zip->SetReplaceReadOnly(true);
    zip->SetFlushFilesOnClose(true);
    zip->OnTotalPercentDone = [this](TObject* Sender, int Percent) {
        zipTotalPercentDone(Sender, Percent);
    };
}

void TfrmPaesiLingueProdotti::CreateWellcomePage() {
    TabWellcome = PlaceHiddenPage(this, PageControl, "TabWellcome");
    TabWellcome->SetCursor(crHandPoint);
    TabWellcome->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        TabWellcomeMouseDown(Sender, Button, Shift, X, Y);
    };
    WellcomeLogo = PlaceControl<TImage>(this, TabWellcome, "WellcomeLogo", 38, 16, 715, 545);
    WellcomeLogo->SetCenter(true);
    WellcomeLogo->SetTransparent(true);
    WellcomeLogo->SetCursor(crHandPoint);
    WellcomeLogo->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                       int Y) {
        WellcomeLogoMouseDown(Sender, Button, Shift, X, Y);
    };
    WellcomeVersioneLabel = NewVersionLabel(this, TabWellcome, "WellcomeVersioneLabel", 12, 566, 500);
    // Lies over the lower part of the logo, which reaches down to 561, and so stays hidden until
    // FormCreate has shortened the logo for a downloads start page.
    WellcomeFtpPanel = PlaceControl<TPanel>(this, TabWellcome, "WellcomeFtpPanel", 38, 500, 715, 60);
    WellcomeFtpPanel->SetTag(102);
    WellcomeFtpPanel->SetBevelOuter(bvNone);
    WellcomeFtpPanel->SetVisible(false);
}

void TfrmPaesiLingueProdotti::CreatePaesiLinguePage() {
    TabPaesiLingue = PlaceHiddenPage(this, PageControl, "TabPaesiLingue");
    CountryPageControl = NewPageControl(this, TabPaesiLingue, "CountryPageControl");
    CountryPageControl->SetBounds(6, 6, MapWidth, MapHeight);
    // Rows follow the order of TContinente, as do the map names below, because the loop uses one
    // index for page, picture and label. The assertion checks only the number of entries, so a
    // swapped pair would compile and show the wrong map.
    static const char* const Pages[][3] = {
        {"TabCountryEu", "CountryCartinaEu", "CountryVersioneLabelEu"},
        {"TabCountryAs", "CountryCartinaAs", "CountryVersioneLabelAs"},
        {"TabCountryAf", "CountryCartinaAf", "CountryVersioneLabelAf"},
        {"TabCountrySA", "CountryCartinaSA", "CountryVersioneLabelSA"},
        {"TabCountryNA", "CountryCartinaNA", "CountryVersioneLabelNA"},
        {"TabCountryOC", "CountryCartinaOC", "CountryVersioneLabelOC"},
    };
    static const char* const Maps[] = {"MAP_EU", "MAP_AS", "MAP_AF", "MAP_SA", "MAP_NA", "MAP_OC"};
    static_assert(std::size(Pages) == coNumero && std::size(Maps) == coNumero,
                  "a page and a map per continent");
    for (int c = 0; c < coNumero; ++c) {
        TabCountry[c] = PlaceHiddenPage(this, CountryPageControl, Pages[c][0]);
        CountryCartina[c] = PlaceControl<TImage>(this, TabCountry[c], Pages[c][1], 0, 0, MapWidth, MapHeight);
        LoadCarriedPicture(CountryCartina[c]->Picture(), Maps[c], false);
        // The label starts at 520 and is 26 high, so it ends at 546, just inside the map's 550. It
        // is made after the map picture, to lie on top of it.
        CountryVersioneLabel[c] = NewVersionLabel(this, TabCountry[c], Pages[c][2], 8, MapHeight - 30, 400);
    }
    CreateCountryButtons();

    PaesiLingueRightPanel = PlaceControl<TPanel>(this, TabPaesiLingue, "PaesiLingueRightPanel",
                                                 RightPanelLeft, 6, 166, MapHeight + 10);
    PaesiLingueRightPanel->SetBevelOuter(bvNone);
    PaesiLingueRightPanel->SetTag(102);
    PaesiLingueLogo = PlaceControl<TImage>(this, PaesiLingueRightPanel, "PaesiLingueLogo", 2, 0, 160, 70);
    PaesiLingueLogo->SetCenter(true);
    CountrySelectorPanel =
        PlaceControl<TPanel>(this, PaesiLingueRightPanel, "CountrySelectorPanel", 4, 76, 156, 84);
    CountrySelectorPanel->SetBevelOuter(bvLowered);
    CountrySelectorImage =
        PlaceControl<TImage>(this, CountrySelectorPanel, "CountrySelectorImage", 2, 2, 152, 80);
    CountrySelectorImage->SetCursor(crCross);
    LoadCarriedPicture(CountrySelectorImage->Picture(), "MAP_SELECTOR", true);
    CountrySelectorImage->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        CountrySelectorImageMouseMove(Sender, Shift, X, Y);
    };
    CountrySelectorImage->OnClick = [this](TObject* Sender) {
        CountrySelectorImageClick(Sender);
    };
    // The right column is stacked by hand: the flag ends at 234, the language box runs from 238 to
    // 498 and the button from 508 to 548. A change to one height means moving what is below it.
    PaesiLingueBandiera = NewFlag(this, PaesiLingueRightPanel, "PaesiLingueBandiera", 48, 166);
    PaesiLingueLinguaGroupBox =
        PlaceControl<TGroupBox>(this, PaesiLingueRightPanel, "PaesiLingueLinguaGroupBox", 4, 238, 156, 260);
    PaesiLingueLinguaGroupBox->SetTag(102);
    // One button for each possible language, all hidden until a country is chosen. The tenth
    // starts at 12 + 24 * 9 = 228 and ends at 250, inside the box's 260; an eleventh would not
    // fit. Names count from 1, the array from 0.
    for (int i = 0; i < 10; ++i) {
        const AnsiString Name = "PaesiLingueLinguaRadioButton" + IntToStr(i + 1);
        auto* Radio = new TRadioButton(this);
        Radio->SetName(Name);
        Radio->SetParent(PaesiLingueLinguaGroupBox);
        Radio->SetBounds(10, 12 + 24 * i, 140, 22);
        Radio->SetTag(102);
        Radio->SetVisible(false);
        PaesiLingueLinguaRadioButton[i] = Radio;
    }
    cmdPaesiLingueNext =
        PlaceColourButton(this, PaesiLingueRightPanel, "cmdPaesiLingueNext", "Next >>", 4, 508, 156, 40,
                          [this](TObject* Sender) { cmdPaesiLingueNextClick(Sender); });
    SetArial(cmdPaesiLingueNext->Font(), 19);
    // No country or language is chosen yet, so there is nothing to go on with.
    cmdPaesiLingueNext->SetEnabled(false);
    cmdPaesiLingueNext->SetDefault(true); // Enter on a language goes on
}

// One hidden flag button per country of the table, on its continent's map, and Colombia's three.
void TfrmPaesiLingueProdotti::CreateCountryButtons() {
    // Where.Continent picks the map page that becomes the button's parent, so Left and Top count
    // from that map's corner. South American flags are larger, 44 by 35 against 34 by 25, and are
    // the ones that move.
    auto NewButton = [this](const TCountryPlace& Where) {
        const bool SouthAmerican = Where.Continent == coSudAmerica;
        auto* Button =
            PlaceControl<TImGIFAnimator>(this, TabCountry[Where.Continent], Where.Button, Where.Left,
                                         Where.Top, SouthAmerican ? 44 : 34, SouthAmerican ? 35 : 25);
        Button->SetStretch(true);
        Button->SetCursor(crHandPoint);
        Button->SetVisible(false);
        LoadFlag(Button, FlagResourceName(Where));
        Button->SetAnimate(SouthAmerican);
        return Button;
    };
    for (const TCountryPlace& Where : CountryPlaces()) {
        TImGIFAnimator* Button = NewButton(Where);
        Button->OnClick = [this](TObject* Sender) {
            cmdPaesiLinguePaeseClick(Sender);
        };
        // Keeps the code and the continent with the button, so that a click, which brings only its
        // sender, can be traced back to its country. The three Colombia buttons below have fields
        // and handlers of their own and are not added here.
        FCountries.push_back({Where.Code, Button, Where.Continent});
    }
    cmdPaesiLingueColombia = NewButton(ColombiaPlace);
    cmdPaesiLingueColombia->OnClick = [this](TObject* Sender) {
        cmdPaesiLingueColombiaClick(Sender);
    };
    cmdPaesiLingueColombiaLimvar = NewButton(ColombiaLimvarPlace);
    // Overrides the animation NewButton chose from the continent; this flag stays still, as does
    // the next one.
    cmdPaesiLingueColombiaLimvar->SetAnimate(false);
    cmdPaesiLingueColombiaLimvar->OnClick = [this](TObject* Sender) {
        cmdPaesiLingueColombiaLimvarClick(Sender);
    };
    cmdPaesiLingueColombiaQEZRO = NewButton(ColombiaQEZROPlace);
    cmdPaesiLingueColombiaQEZRO->SetAnimate(false);
    cmdPaesiLingueColombiaQEZRO->OnClick = [this](TObject* Sender) {
        cmdPaesiLingueColombiaQEZROClick(Sender);
    };
}

void TfrmPaesiLingueProdotti::CreateProdottiPage() {
    TabProdotti = PlaceHiddenPage(this, PageControl, "TabProdotti");
    ProdottiTopPanel = PlaceControl<TPanel>(this, TabProdotti, "ProdottiTopPanel", 0, 0, FormWidth, 84);
    ProdottiTopPanel->SetAlign(alTop);
    ProdottiTopPanel->SetBevelOuter(bvNone);
    ProdottiTopPanel->SetTag(102);
    ProdottiLogo = PlaceControl<TImage>(this, ProdottiTopPanel, "ProdottiLogo", 8, 6, 200, 72);
    ProdottiLogo->SetCenter(true);
    ProdottiBandiera = NewFlag(this, ProdottiTopPanel, "ProdottiBandiera", 220, 8);
    ProdottiVersioneLabel = NewVersionLabel(this, ProdottiTopPanel, "ProdottiVersioneLabel", 300, 30, 330);
    cmdProdottiBack = PlaceColourButton(this, ProdottiTopPanel, "cmdProdottiBack", "<< Back", 640, 22, 140,
                                        40, [this](TObject* Sender) { cmdProdottiBackClick(Sender); });
    SetArial(cmdProdottiBack->Font(), 19);
    ProdottiScroll = PlaceControl<TScrollBox>(this, TabProdotti, "ProdottiScroll", 0, 84, FormWidth, 516);
    // Takes what the top panel leaves: 84 for the panel and 516 for the list make up the 600 of
    // the window.
    ProdottiScroll->SetAlign(alClient);
    ProdottiScroll->SetTag(2);
}

void TfrmPaesiLingueProdotti::CreateManualiPage() {
    TabManuali = PlaceHiddenPage(this, PageControl, "TabManuali");
    ManualiLeftPanel = PlaceControl<TPanel>(this, TabManuali, "ManualiLeftPanel", 0, 0, 230, FormHeight);
    ManualiLeftPanel->SetAlign(alLeft);
    ManualiLeftPanel->SetBevelOuter(bvNone);
    ManualiLeftPanel->SetColor(clWhite);
    ManualiLibro = PlaceControl<TImage>(this, ManualiLeftPanel, "ManualiLibro", 55, 20, 120, 120);
    ManualiLibro->SetCenter(true);
    LoadCarriedPicture(ManualiLibro->Picture(), "ICON_BOOK", false);
    ManualiLabel = PlaceControl<TLabel>(this, ManualiLeftPanel, "ManualiLabel", 8, 150, 214, 180);
    ManualiLabel->SetAutoSize(false);
    ManualiLabel->SetAlignment(taCenter);
    ManualiLabel->SetCaption(
        "Manuale operativo\r\nOperation manual\r\nMode d'emploi\r\nGebrauchsanweisung\r\n"
        "Instrucciones para el uso\r\nManual de uso");
    ManualiLabel->Font()->SetHeight(-17);
    ManualiLogo = PlaceControl<TImage>(this, ManualiLeftPanel, "ManualiLogo", 8, 420, 214, 160);
    ManualiLogo->SetCenter(true);

    // The three columns, 230, 150 and 420 wide, add up to 800. The first two are aligned left,
    // with this one's Left of 230 keeping it second, and the last takes the remaining width.
    ManualiPaesiPanel = PlaceControl<TPanel>(this, TabManuali, "ManualiPaesiPanel", 230, 0, 150, FormHeight);
    ManualiPaesiPanel->SetAlign(alLeft);
    ManualiPaesiPanel->SetBevelOuter(bvNone);
    ManualiPaesiPanel->SetTag(102);
    ManualiPaesiScroll =
        PlaceControl<TScrollBox>(this, ManualiPaesiPanel, "ManualiPaesiScroll", 0, 0, 150, FormHeight);
    ManualiPaesiScroll->SetAlign(alClient);
    ManualiPaesiScroll->SetTag(2);

    ManualiProdottiPanel =
        PlaceControl<TPanel>(this, TabManuali, "ManualiProdottiPanel", 380, 0, 420, FormHeight);
    ManualiProdottiPanel->SetAlign(alClient);
    ManualiProdottiPanel->SetBevelOuter(bvNone);
    ManualiProdottiPanel->SetTag(102);
    ManualiBandiera = NewFlag(this, ManualiProdottiPanel, "ManualiBandiera", 10, 6);
    IngranaggioImage = PlaceControl<TImage>(this, ManualiProdottiPanel, "IngranaggioImage", 100, 6, 48, 48);
    IngranaggioImage->SetVisible(false);
    LoadCarriedPicture(IngranaggioImage->Picture(), "ICON_GEAR", true);
    PdfImage = PlaceControl<TImage>(this, ManualiProdottiPanel, "PdfImage", 150, 6, 48, 48);
    PdfImage->SetVisible(false);
    LoadCarriedPicture(PdfImage->Picture(), "ICON_PDF", true);
    ManualiProgressBar =
        PlaceControl<TProgressBar>(this, ManualiProdottiPanel, "ManualiProgressBar", 90, 30, 310, 20);
    // Below the flag, to the panel's edges, framed or not.
    ManualiProdottiScroll = PlaceControl<TScrollBox>(this, ManualiProdottiPanel, "ManualiProdottiScroll", 0,
                                                     ManualsTop, ManualiProdottiPanel->ClientWidth(),
                                                     ManualiProdottiPanel->ClientHeight() - ManualsTop);
    // Anchored to all four sides, the list keeps its distance from the panel's edges when
    // FormCreate and AutoChangePage change the window's size or border.
    ManualiProdottiScroll->SetAnchors({akLeft, akTop, akRight, akBottom});
    ManualiProdottiScroll->SetTag(2);
}

void TfrmPaesiLingueProdotti::FormCreate(TObject*) {
    const bool Downloads = FPers.Tipo == 4;
    SetBorderStyle(Downloads ? bsSingle : bsNone);
    SetHeight(FormHeight);
    SetWidth(FormWidth);
    SetPosition(poScreenCenter);
    // Centred now, so that the place holds also where the window is shown at its designed position.
    SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
    SetCaption(FPers.Titolo);
    // The map labels are listed by index, so a continent added to TContinente needs its label
    // added here as well.
    for (TLabel* Label :
         {WellcomeVersioneLabel, CountryVersioneLabel[0], CountryVersioneLabel[1], CountryVersioneLabel[2],
          CountryVersioneLabel[3], CountryVersioneLabel[4], CountryVersioneLabel[5], ProdottiVersioneLabel})
        Label->SetCaption(FPers.Titolo);
    FPers.Colora(this);
    // Has to come before the test for an empty picture below, and before AutoChangePage, which
    // takes the logos of the other pages from this image.
    FPers.GetLogoMarchio(WellcomeLogo);

    if (Downloads) {
        TabWellcome->SetCursor(crDefault);
        WellcomeLogo->SetCursor(crDefault);
        // Makes room for the panel: 545 - 60 - 20 = 465, so the logo, starting at 16, ends at 481,
        // and the panel begins at 500.
        WellcomeLogo->SetHeight(WellcomeLogo->Height() - WellcomeFtpPanel->Height() - 20);
        WellcomeFtpPanel->SetVisible(true);
        return;
    }
    // Without a picture there is no splash to wait on, so the next step runs now, while the form
    // is still being made. It may even complete the choice, which ShowModal then finds in FOk.
    if (WellcomeLogo->Picture()->Width() == 0) {
        AutoChangePage(this);
        return;
    }
    ShowPage(TabWellcome);
    AutoChangePageTimer->SetEnabled(true);
}

void TfrmPaesiLingueProdotti::AutoChangePage(TObject*) {
    // Makes the change happen once: after a click on the splash, the tick still to come would
    // otherwise run all this a second time.
    AutoChangePageTimer->SetEnabled(false);
    // Nothing is left to choose when this kind of setup does not depend on the language. FOk is
    // set before Close, so the closing counts as a completed choice.
    if (FPers.Tipo == 1 && !FPers.Setup.PerLingua) {
        FOk = true;
        Close();
        return;
    }
    // The splash has no border, while the pages to work in get a frame and a title bar. Size and
    // position are set again after the border changes.
    SetBorderStyle(bsSingle);
    SetWidth(FormWidth);
    SetHeight(FormHeight);
    SetPosition(poScreenCenter);
    if (FPers.Tipo == 3) {
        FitPictureInImage(WellcomeLogo, ManualiLogo, false);
        ShowManualCountries();
        ShowPage(TabManuali);
        return;
    }
    FitPictureInImage(WellcomeLogo, PaesiLingueLogo, false);
    FitPictureInImage(WellcomeLogo, ProdottiLogo, false);
    ShowCountries();
    // A single country is selected without a click, and a single language is confirmed as if Next
    // had been pressed. The languages are counted only after SelectCountry, since they depend on
    // the country. With one country and three languages, the user still picks the language.
    if (FPers.GetNPaesi() == 1) {
        SelectCountry(FPers.GetPaese(0));
        if (FPers.GetNLingue() == 1)
            cmdPaesiLingueNextClick(this);
    }
    // Unless the one choice there was completed it, the choice goes on on the country page.
    if (!FOk && PageControl->ActivePage() != TabProdotti)
        ShowPage(TabPaesiLingue);
}

// The logo covers most of the splash and receives its own mouse events, so it needs a handler
// besides the page's; both skip the rest of the wait.
void TfrmPaesiLingueProdotti::WellcomeLogoMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
    AutoChangePage(Sender);
}

void TfrmPaesiLingueProdotti::TabWellcomeMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
    AutoChangePage(Sender);
}

void TfrmPaesiLingueProdotti::WMSysCommand(TWMSysCommand& Message) {
    // Windows uses the low four bits of the command for itself, so they are masked off before
    // comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
    if ((Message.CmdType & 0xFFF0) == SC_CLOSE && PageControl->ActivePage() == TabWellcome) {
        // A disabled window takes no command: its exit dialog is open.
        if (Enabled())
            AskExitDuringSplash();
        // The command ends here even when no dialog was opened; passed on to TForm it would close
        // the window without the question.
        return;
    }
    TForm::WMSysCommand(Message);
}

void TfrmPaesiLingueProdotti::AskExitDuringSplash() {
    // The splash gives way to nothing while the technician decides.
    AutoChangePageTimer->SetEnabled(false);
    // Besides blocking clicks on the splash, this is the mark WMSysCommand looks at to avoid
    // opening a second exit dialog over the first.
    SetEnabled(false);
    const std::unique_ptr<TfrmExit> Dialog(new TfrmExit(this));
    Dialog->ShowModal();
    SetEnabled(true);
    // The answer is read from the dialog object, which lives until the function returns. On exit
    // FOk is left as it was, so closing does not pass for a choice.
    if (Dialog->Exit()) {
        Close();
        return;
    }
    AutoChangePageTimer->SetEnabled(true);
}

void TfrmPaesiLingueProdotti::ShowPage(TTabSheet* Page) {
    PageControl->SetActivePage(Page);
    // Paints the new page at once, rather than when the message loop next gets round to it.
    Repaint();
}
