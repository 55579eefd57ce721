// The installer's choice window: a welcome splash with the brand's logo, then (where the data asks for it)
// the continent maps with the flags of the brand's countries and the languages of the chosen one; for a CD
// the products of that country, for a manuals CD the manuals by country, for downloads a start page.
#pragma once

#include "controls/ColorBitBtn.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "imaging/ImGIFAnimator.h"
#include "ziparchive/UnZip.h"

#include <array>
#include <vector>

class TPersonalizzazione;

// Continents in the order the map pages, the continent map and the flags list them.
enum TContinente : uint8_t { coEuropa, coAsia, coAfrica, coSudAmerica, coNordAmerica, coOceania, coNumero };

class TfrmPaesiLingueProdotti : public TForm {
    KV_CLASS(TfrmPaesiLingueProdotti, TForm)
public:
    // The form shows what Pers asks for: its kind, brand, countries and products.
    TfrmPaesiLingueProdotti(TComponent* AOwner, TPersonalizzazione& Pers);
    ~TfrmPaesiLingueProdotti() override;

    // Returns at once when the choice was already completed while the form was made (no logo to show, and
    // nothing or only one country and language to choose).
    TModalResult ShowModal() override;

    // The choice was completed; the caller reads it after the modal loop.
    bool FOk = false;

    struct TCountryButton {
        AnsiString Code;
        TImGIFAnimator* Button = nullptr;
        TContinente Continent = coEuropa;
    };

    TPageControl* PageControl;
    TTabSheet* TabWellcome;
    TTabSheet* TabPaesiLingue;
    TTabSheet* TabProdotti;
    TTabSheet* TabManuali;
    TTimer* AutoChangePageTimer;
    TUnZip* zip;

    // Welcome page.
    TImage* WellcomeLogo;
    TLabel* WellcomeVersioneLabel;
    TPanel* WellcomeFtpPanel;

    // Country and language page: one map page per continent, the continent map, the choice on the right.
    TPageControl* CountryPageControl;
    std::array<TTabSheet*, coNumero> TabCountry{};
    std::array<TImage*, coNumero> CountryCartina{};
    std::array<TLabel*, coNumero> CountryVersioneLabel{};
    TPanel* CountrySelectorPanel;
    TImage* CountrySelectorImage;
    TPanel* PaesiLingueRightPanel;
    TImage* PaesiLingueLogo;
    TImGIFAnimator* PaesiLingueBandiera;
    TColorBitBtn* cmdPaesiLingueNext;
    TGroupBox* PaesiLingueLinguaGroupBox;
    std::array<TRadioButton*, 10> PaesiLingueLinguaRadioButton{};
    TImGIFAnimator* cmdPaesiLingueColombia;
    TImGIFAnimator* cmdPaesiLingueColombiaLimvar;
    TImGIFAnimator* cmdPaesiLingueColombiaQEZRO;

    // Product page.
    TPanel* ProdottiTopPanel;
    TScrollBox* ProdottiScroll;
    TImage* ProdottiLogo;
    TImGIFAnimator* ProdottiBandiera;
    TLabel* ProdottiVersioneLabel;
    TColorBitBtn* cmdProdottiBack;

    // Manuals page.
    TPanel* ManualiLeftPanel;
    TImage* ManualiLibro;
    TLabel* ManualiLabel;
    TImage* ManualiLogo;
    TPanel* ManualiPaesiPanel;
    TScrollBox* ManualiPaesiScroll;
    TPanel* ManualiProdottiPanel;
    TImGIFAnimator* ManualiBandiera;
    TImage* IngranaggioImage;
    TImage* PdfImage;
    TProgressBar* ManualiProgressBar;
    TScrollBox* ManualiProdottiScroll;

    // Handlers.
    void FormCreate(TObject* Sender);
    void AutoChangePage(TObject* Sender);
    void WellcomeLogoMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void TabWellcomeMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CountrySelectorImageMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void CountrySelectorImageClick(TObject* Sender);
    void cmdPaesiLinguePaeseClick(TObject* Sender);
    void cmdPaesiLingueColombiaClick(TObject* Sender);
    void cmdPaesiLingueColombiaLimvarClick(TObject* Sender);
    void cmdPaesiLingueColombiaQEZROClick(TObject* Sender);
    void cmdPaesiLingueNextClick(TObject* Sender);
    void cmdProdottiBackClick(TObject* Sender);
    void zipTotalPercentDone(TObject* Sender, int Percent);

    // The country buttons, and what the continent map and the product pages hold now.
    const TCountryButton* FindCountry(const AnsiString& Code) const;
    const TCountryButton* FindCountryOfButton(const TObject* Button) const;
    const std::array<bool, coNumero>& ContinentUsed() const { return FContinentUsed; }
    uint8_t ContinentUnderCursor() const { return FContinentUnderCursor; }
    bool Busy() const { return FBusy; }
    const std::vector<TColorBitBtn*>& ProductButtons() const { return FProductButtons; }
    const std::vector<TLabel*>& ProductLabels() const { return FProductLabels; }
    const std::vector<TImGIFAnimator*>& ManualCountryButtons() const { return FManualCountryButtons; }

    // The languages a manual's file name lists: the parts after its first "_", or the six usual ones.
    static void GetManualLanguages(const AnsiString& FileName, TStrings& List);

protected:
    // The close command on the splash asks through the exit dialog; elsewhere it closes the window.
    void WMSysCommand(TWMSysCommand& Message) override;

private:
    void CreateControls();
    void CreateWellcomePage();
    void CreatePaesiLinguePage();
    void CreateCountryButtons();
    void CreateProdottiPage();
    void CreateManualiPage();

    void ShowCountries();
    void SelectCountry(const AnsiString& Code);
    void ShowLanguage(int Index, const AnsiString& Text);
    TImGIFAnimator* FlagButtonOf(const AnsiString& Code) const;
    void ShowProducts();
    void ClearProducts();
    void ProductClick(TObject* Sender);
    void ShowManualCountries();
    void ClearManualCountries();
    TImGIFAnimator* FindManualCountryButton(const AnsiString& Code) const;
    AnsiString GetManualCountryCode(const TObject* Button) const;
    void ManualCountryClick(TObject* Sender);
    void ShowManuals(const AnsiString& Code);
    void ManualClick(TObject* Sender);
    void OpenManual(const AnsiString& File);
    void ShowPage(TTabSheet* Page);
    // Exit closes the window without a choice; Resume lets the splash run its time again.
    void AskExitDuringSplash();

    TPersonalizzazione& FPers;
    std::vector<TCountryButton> FCountries;
    std::array<bool, coNumero> FContinentUsed{};
    uint8_t FContinentUnderCursor = 1;
    // The country whose languages the page shows.
    AnsiString FShownCountry;
    bool FBusy = false;
    std::vector<TColorBitBtn*> FProductButtons;
    std::vector<TLabel*> FProductLabels;
    TPanel* FProductSpacer = nullptr;
    std::vector<TLabel*> FManualCountryLabels;
    std::vector<TImGIFAnimator*> FManualCountryButtons;
    TPanel* FManualCountrySpacer = nullptr;
};

// The form while Personalizza shows it; nil otherwise.
extern TfrmPaesiLingueProdotti* frmPaesiLingueProdotti;
