// The choice window driven as a user does: the splash and its timer, the flags of the brand's countries on
// the continent maps, choosing a country and a language, the product and manuals pages.
#include "ChoiceFixture.h"

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "platform/ProgramFolder.h"
#include "rtl/FileUtils.h"
#include "setup/PaesiLingueProdotti.h"
#include "setup/ProductRows.h"
#include "support/GuiHarness.h"
#include "support/PointerInput.h"
#include "support/PrivateProgramFolder.h"
#include "support/TestFiles.h"
#include "utilfunctions/FrmMessage.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

using choicetest::ChoiceData;

class ChoiceWindowTest : public kvtest::GuiTest {
protected:
    // The window for the data with the brand selected, as Personalizza leaves it, shown without a modal loop.
    TfrmPaesiLingueProdotti* Open(const ChoiceData& Data, const char* Brand) {
        Pers = choicetest::Load(Data, Work);
        EXPECT_TRUE(Pers->SetMarchio(Brand));
        Pers->ApplicaMarchio();
        Form.reset(new TfrmPaesiLingueProdotti(nullptr, *Pers));
        Form->Show();
        kvtest::Settle();
        return Form.get();
    }
    // Leaves the welcome page as a click on the logo does.
    void LeaveWelcome() {
        kvtest::Click(Form.get(), "WellcomeLogo");
        kvtest::Settle();
    }
    std::vector<AnsiString> ShownLanguages() const {
        std::vector<AnsiString> Shown;
        for (TRadioButton* Radio : Form->PaesiLingueLinguaRadioButton)
            if (Radio->Visible())
                Shown.push_back(Radio->Caption());
        return Shown;
    }
    bool Shows(const AnsiString& Name) const { return kvtest::FindControl(Form.get(), Name)->Visible(); }

    kvtest::TempDir Work;
    std::unique_ptr<TPersonalizzazione> Pers;
    std::unique_ptr<TfrmPaesiLingueProdotti> Form;
};

TEST_F(ChoiceWindowTest, SplashTimerGivesWayAndCompletesTheChoice) {
    Pers = choicetest::Load({"Setup", {"Tavrosyn"}, false, true}, Work);
    ASSERT_TRUE(Pers->SetMarchio("Tavrosyn"));
    TfrmPaesiLingueProdotti Choice(nullptr, *Pers);
    EXPECT_EQ(Choice.PageControl->ActivePage(), Choice.TabWellcome);
    EXPECT_GT(Choice.WellcomeLogo->Picture()->Width(), 0);
    EXPECT_EQ(Choice.AutoChangePageTimer->Interval(), 4000u);
    ASSERT_TRUE(Choice.AutoChangePageTimer->Enabled());
    Choice.AutoChangePageTimer->SetInterval(50); // the test does not wait the 4 seconds
    Choice.ShowModal();
    EXPECT_TRUE(Choice.FOk);
    EXPECT_FALSE(Choice.AutoChangePageTimer->Enabled());
}

// The splash has no close box; its close command (Alt+F4) asks through the exit dialog: Resume keeps the
// splash and its time, Exit ends the choice. After the splash, the window with its frame closes at once.
TEST_F(ChoiceWindowTest, TheSplashAsksBeforeItCloses) {
    Pers = choicetest::Load({"Setup", {"Tavrosyn"}, true, true}, Work);
    ASSERT_TRUE(Pers->SetMarchio("Tavrosyn"));
    Pers->ApplicaMarchio();
    TfrmPaesiLingueProdotti Choice(nullptr, *Pers);
    kvtest::ModalAnswer OnSplash("TfrmPaesiLingueProdotti", [&](TCustomForm* Shown) {
        // Exit leaves the timer off: the window closes as its modal loop next looks.
        const struct {
            const char* Answer;
            bool Shown;
        } Cases[] = {{"cmdResume", true}, {"cmdExit", false}};
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Answer);
            bool WaitedMeanwhile = false;
            kvtest::ModalAnswer Asked("TfrmExit", [&](TCustomForm* Dialog) {
                WaitedMeanwhile = !Choice.AutoChangePageTimer->Enabled() && !Choice.Enabled();
                kvtest::Click(Dialog, C.Answer);
            });
            kvtest::ClickCloseBox(Shown);
            kvtest::Settle();
            EXPECT_TRUE(Asked.Answered());
            EXPECT_TRUE(WaitedMeanwhile);
            EXPECT_EQ(Choice.AutoChangePageTimer->Enabled(), C.Shown);
            EXPECT_EQ(Choice.PageControl->ActivePage(), Choice.TabWellcome);
        }
    });
    EXPECT_EQ(Choice.ShowModal(), mrCancel);
    EXPECT_FALSE(Choice.FOk);

    Open({"Setup", {"Tavrosyn"}, true, true}, "Tavrosyn");
    LeaveWelcome();
    kvtest::ClickCloseBox(Form.get());
    kvtest::Settle();
    EXPECT_FALSE(Form->Visible());
    EXPECT_FALSE(Form->FOk);
}

TEST_F(ChoiceWindowTest, OneCountryWithOneLanguageCompletesByItself) {
    for (const bool Logo : {true, false}) {
        Pers = choicetest::Load({"Setup", {"KESTROVAN"}, true, Logo}, Work);
        ASSERT_TRUE(Pers->SetMarchio("KESTROVAN"));
        TfrmPaesiLingueProdotti Choice(nullptr, *Pers);
        // Without a logo the choice is complete before the window would show.
        std::optional<kvtest::ModalAnswer> Answer;
        if (Logo)
            Answer.emplace("TfrmPaesiLingueProdotti",
                           [](TCustomForm* Shown) { kvtest::Click(Shown, "WellcomeLogo"); });
        EXPECT_EQ(Choice.ShowModal(), Logo ? mrCancel : mrOk);
        EXPECT_TRUE(Choice.FOk) << Logo;
        EXPECT_EQ(Pers->PaeseSel->Codice, "ES");
        EXPECT_EQ(Pers->LinguaSel->Codice, "ES");
    }
}

TEST_F(ChoiceWindowTest, BrandCountriesShowTheirFlagsAndContinents) {
    struct Case {
        const char* Brand;
        std::vector<const char*> Shown;
        std::vector<const char*> Hidden;
        std::array<bool, coNumero> Continents;
        bool Selector;
    };
    const Case Cases[] = {
        {"Tavrosyn",
         {"cmdPaesiLingueItalia", "cmdPaesiLingueWorld", "cmdPaesiLingueEgitto", "cmdPaesiLingueIndia",
          "cmdPaesiLingueBrasile", "cmdPaesiLingueColombia", "cmdPaesiLingueElSalvador",
          "cmdPaesiLingueNuovaZelanda"},
         {"cmdPaesiLingueRussia", "cmdPaesiLingueColombiaLimvar", "cmdPaesiLingueColombiaQEZRO"},
         {true, true, true, true, true, true},
         true},
        {"GQZ",
         {"cmdPaesiLingueFrancia", "cmdPaesiLingueGermania", "cmdPaesiLingueColombiaLimvar",
          "cmdPaesiLingueColombiaQEZRO"},
         {"cmdPaesiLingueItalia", "cmdPaesiLingueColombia"},
         {true, false, false, true, false, false},
         true},
        {"DARVEK",
         {"cmdPaesiLingueSpagna", "cmdPaesiLinguePortogallo"},
         {"cmdPaesiLingueFrancia", "cmdPaesiLingueBrasile"},
         {true, false, false, false, false, false},
         false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Brand);
        Open({"Setup", {C.Brand}, true, true}, C.Brand);
        LeaveWelcome();
        EXPECT_EQ(Form->PageControl->ActivePage(), Form->TabPaesiLingue);
        EXPECT_EQ(Form->BorderStyle(), bsSingle);
        for (const char* Name : C.Shown)
            EXPECT_TRUE(Shows(Name)) << Name;
        for (const char* Name : C.Hidden)
            EXPECT_FALSE(Shows(Name)) << Name;
        EXPECT_EQ(Form->ContinentUsed(), C.Continents);
        EXPECT_EQ(Form->CountrySelectorPanel->Visible(), C.Selector);
        EXPECT_EQ(Form->CountryPageControl->ActivePage(), Form->TabCountry[coEuropa]);
        EXPECT_FALSE(Form->cmdPaesiLingueNext->Enabled());
    }
}

TEST_F(ChoiceWindowTest, ChoosingACountryOffersItsLanguages) {
    Open({"Setup", {"Tavrosyn"}, true, true}, "Tavrosyn");
    LeaveWelcome();
    kvtest::Click(Form.get(), "cmdPaesiLingueFrancia");
    EXPECT_EQ(ShownLanguages(), (std::vector<AnsiString>{"Fran\xE7"
                                                         "ais",
                                                         "English"}));
    EXPECT_TRUE(Form->PaesiLingueLinguaRadioButton[0]->Checked());
    EXPECT_TRUE(Form->cmdPaesiLingueNext->Enabled());
    ASSERT_NE(Form->PaesiLingueBandiera->Image(), nullptr);
    EXPECT_GT(Form->PaesiLingueBandiera->Image()->Count(), 1); // the flag waves

    kvtest::Click(Form.get(), "PaesiLingueLinguaRadioButton2");
    kvtest::Click(Form.get(), "cmdPaesiLingueFrancia"); // the same country again changes nothing
    EXPECT_TRUE(Form->PaesiLingueLinguaRadioButton[1]->Checked());

    kvtest::Click(Form.get(), "cmdPaesiLingueItalia");
    EXPECT_EQ(ShownLanguages(), (std::vector<AnsiString>{"Italiano"}));
    EXPECT_TRUE(Form->PaesiLingueLinguaRadioButton[0]->Checked());
    EXPECT_EQ(Pers->PaeseSel->Codice, "IT");

    kvtest::Click(Form.get(), "cmdPaesiLingueFrancia");
    kvtest::Click(Form.get(), "PaesiLingueLinguaRadioButton2");
    kvtest::Click(Form.get(), "cmdPaesiLingueNext");
    EXPECT_TRUE(Form->FOk);
    EXPECT_EQ(Pers->LinguaSel->Codice, "GB");
}

// After the splash the window takes its frame; then a technician chooses the language at the keyboard: the
// arrows go round the country's languages, Tab goes on to Next and back, and Enter presses Next.
TEST_F(ChoiceWindowTest, TheLanguagesTakeTheKeyboard) {
    Open({"Setup", {"Tavrosyn"}, true, true}, "Tavrosyn");
    LeaveWelcome();
    Form->CountryPageControl->SetActivePage(Form->TabCountry[coSudAmerica]);
    kvtest::Click(Form.get(), "cmdPaesiLingueBrasile");
    ASSERT_EQ(ShownLanguages().size(), 3u); // PT, ES, GB
    kvtest::Click(Form.get(), "PaesiLingueLinguaRadioButton1");
    const struct {
        uint16_t Key;
        bool Shift;
        int Checked;
        const char* Focused;
    } Steps[] = {
        {VK_DOWN, false, 1, "PaesiLingueLinguaRadioButton2"},
        {VK_DOWN, false, 2, "PaesiLingueLinguaRadioButton3"},
        {VK_DOWN, false, 0, "PaesiLingueLinguaRadioButton1"},
        {VK_UP, false, 2, "PaesiLingueLinguaRadioButton3"},
        {VK_UP, false, 1, "PaesiLingueLinguaRadioButton2"},
        {VK_RIGHT, false, 2, "PaesiLingueLinguaRadioButton3"},
        {VK_LEFT, false, 1, "PaesiLingueLinguaRadioButton2"},
        {VK_SPACE, false, 1, "PaesiLingueLinguaRadioButton2"},
        {VK_TAB, false, 1, "cmdPaesiLingueNext"},
        {VK_TAB, true, 1, "PaesiLingueLinguaRadioButton2"},
    };
    for (const auto& Step : Steps) {
        kvtest::PressKeyAtFocus(Form.get(), Step.Key, Step.Shift);
        SCOPED_TRACE(Step.Focused);
        EXPECT_TRUE(Form->PaesiLingueLinguaRadioButton[Step.Checked]->Checked()) << Step.Key;
        const auto* Focused = dynamic_cast<TWinControl*>(kvtest::FindControl(Form.get(), Step.Focused));
        EXPECT_TRUE(Focused->Focused()) << Step.Key;
    }
    // The language in hand shows its focus, and loses it to Next.
    kvtest::RenderToPng(Form->PaesiLingueRightPanel, "choice-language-focus");
    const kvtest::Image Shown = kvtest::RenderToPng(Form->PaesiLingueLinguaRadioButton[1], "choice-language");
    kvtest::PressKeyAtFocus(Form.get(), VK_TAB);
    kvtest::RenderToPng(Form->PaesiLingueRightPanel, "choice-next-focus");
    const kvtest::Image Left =
        kvtest::RenderToPng(Form->PaesiLingueLinguaRadioButton[1], "choice-language-left");
    kvtest::PressKeyAtFocus(Form.get(), VK_TAB, true);
    EXPECT_NE(Shown.Pixels, Left.Pixels);
    kvtest::PressKeyAtFocus(Form.get(), VK_RETURN);
    EXPECT_TRUE(Form->FOk);
    EXPECT_EQ(Pers->LinguaSel->Codice, "ES");
}

TEST_F(ChoiceWindowTest, ColombiaFlagFollowsTheCountryLine) {
    Open({"Setup", {"GQZ"}, true, true}, "GQZ");
    LeaveWelcome();
    Form->CountryPageControl->SetActivePage(Form->TabCountry[coSudAmerica]);
    kvtest::Click(Form.get(), "cmdPaesiLingueColombiaQEZRO");
    EXPECT_TRUE(Pers->IsColombiaQEZROLine());
    EXPECT_EQ(ShownLanguages(), (std::vector<AnsiString>{"Espa\xF1ol"}));
    Form->CountryPageControl->SetActivePage(Form->TabCountry[coEuropa]);
    kvtest::Click(Form.get(), "cmdPaesiLingueFrancia");
    Form->CountryPageControl->SetActivePage(Form->TabCountry[coSudAmerica]);
    kvtest::Click(Form.get(), "cmdPaesiLingueColombiaLimvar");
    EXPECT_TRUE(Pers->IsColombiaLimvarLine());
    EXPECT_EQ(Form->PaesiLingueBandiera->Image()->Count(),
              Form->cmdPaesiLingueColombiaLimvar->Image()->Count());
}

// The logo lies on the welcome page, and both leave it on a press: a press on the logo is the logo's alone.
TEST_F(ChoiceWindowTest, APressLeavesTheWelcomeThroughTheControlUnderThePointerOnly) {
    const struct {
        const char* Name;
        int X, Y;
        int PagePresses;
    } Cases[] = {{"WellcomeLogo", -1, -1, 0}, {"TabWellcome", 5, 5, 1}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Open({"Setup", {"GQZ"}, true, true}, "GQZ");
        int PagePresses = 0;
        const TMouseEvent PagePress = Form->TabWellcome->OnMouseDown;
        Form->TabWellcome->OnMouseDown = [&](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                             int Y) {
            ++PagePresses;
            PagePress(Sender, Button, Shift, X, Y);
        };
        kvtest::SendPointer(kvtest::FindControl(Form.get(), C.Name), kvtest::Pointer::Press, C.X, C.Y);
        EXPECT_EQ(PagePresses, C.PagePresses);
        EXPECT_EQ(Form->PageControl->ActivePage(), Form->TabPaesiLingue);
    }
}

TEST_F(ChoiceWindowTest, ContinentMapNamesTheContinentUnderThePointer) {
    Open({"Setup", {"GQZ"}, true, true}, "GQZ");
    LeaveWelcome();
    struct Point {
        int X, Y;
        uint8_t Continent;
        TCursor Cursor;
    };
    // Europe and South America are offered, Africa is not; (2, 2) is the sea.
    for (const Point& P : {Point{80, 20, 1, crHandPoint}, Point{40, 55, 4, crHandPoint},
                           Point{80, 45, 0, crDefault}, Point{2, 2, 0, crDefault}}) {
        kvtest::MovePointer(Form->CountrySelectorImage, P.X, P.Y);
        EXPECT_EQ(Form->ContinentUnderCursor(), P.Continent) << P.X << "," << P.Y;
        EXPECT_EQ(Form->CountrySelectorImage->Cursor(), P.Cursor);
    }
    const auto ClickOnMap = [this](int X, int Y) {
        kvtest::MovePointer(Form->CountrySelectorImage, X, Y);
        kvtest::ClickAt(Form->CountrySelectorImage, X, Y);
    };
    ClickOnMap(40, 55);
    EXPECT_EQ(Form->CountryPageControl->ActivePage(), Form->TabCountry[coSudAmerica]);
    ClickOnMap(2, 2);
    EXPECT_EQ(Form->CountryPageControl->ActivePage(), Form->TabCountry[coSudAmerica]);
}

TEST_F(ChoiceWindowTest, ProductPageListsTheCountrysProductsInTwoColumns) {
    Open({"CD", {"Tavrosyn"}, false, true}, "Tavrosyn");
    LeaveWelcome();
    kvtest::Click(Form.get(), "cmdPaesiLingueItalia");
    kvtest::Click(Form.get(), "cmdPaesiLingueNext");
    ASSERT_EQ(Form->PageControl->ActivePage(), Form->TabProdotti);
    EXPECT_FALSE(Form->FOk);
    const auto& Buttons = Form->ProductButtons();
    const auto& Labels = Form->ProductLabels();
    ASSERT_EQ(Buttons.size(), 8u);
    for (size_t i = 0; i < Buttons.size(); ++i) {
        SCOPED_TRACE(i);
        const bool Second = i >= 4; // (8 - 1) / 2 = 3 is the last of the first column
        const int W = Buttons[i]->Width() - 10;
        EXPECT_EQ(Buttons[i]->Left(), (Second ? 385 : 0) - W + 355);
        EXPECT_EQ(Buttons[i]->Top(), 10 + 70 * int(Second ? i - 4 : i));
        EXPECT_EQ(Labels[i]->Left(), (Second ? 385 : 0) + 10);
        EXPECT_LE(Labels[i]->Height(), 60);
        EXPECT_EQ(Labels[i]->Tag(), 9);
        EXPECT_EQ(Buttons[i]->Tag(), 507);
    }
    EXPECT_LT(Labels[2]->Font()->Size(), 16); // the long name shrinks to its room
    EXPECT_EQ(Labels[0]->Font()->Size(), 16);

    kvtest::Click(Form.get(), "cmdProdottiBack");
    EXPECT_EQ(Form->PageControl->ActivePage(), Form->TabPaesiLingue);
    kvtest::Click(Form.get(), "cmdPaesiLingueFrancia");
    kvtest::Click(Form.get(), "cmdPaesiLingueNext");
    EXPECT_EQ(Form->ProductButtons().size(), 3u);
    EXPECT_EQ(Form->ProductButtons()[0]->Left(), 180 - (Form->ProductButtons()[0]->Width() - 10) + 355);
}

TEST_F(ChoiceWindowTest, DownloadsProductPageStaysEmpty) {
    Open({"Downloads", {"Tavrosyn"}, false, true}, "Tavrosyn");
    Form->AutoChangePage(Form.get()); // what the 1 ms timer does
    kvtest::Click(Form.get(), "cmdPaesiLingueGranBretagna");
    kvtest::Click(Form.get(), "cmdPaesiLingueNext");
    EXPECT_EQ(Form->PageControl->ActivePage(), Form->TabProdotti);
    EXPECT_TRUE(Form->ProductButtons().empty());
    EXPECT_EQ(Pers->LinguaSel->Codice, "GB");
}

// Back from the product page, a flag, then Enter: the focus left with the Back button, and Next is the
// window's default again, as on the first visit.
TEST_F(ChoiceWindowTest, EnterGoesOnAfterBack) {
    const struct {
        const char* Set;
        const char* First;
        const char* Then;
        const char* ThenCode;
    } Cases[] = {
        {"CD", "cmdPaesiLingueItalia", "cmdPaesiLingueFrancia", "FR"},
        {"Downloads", "cmdPaesiLingueItalia", "cmdPaesiLingueGranBretagna", "GB"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Set);
        Open({C.Set, {"Tavrosyn"}, false, true}, "Tavrosyn");
        Form->AutoChangePage(Form.get());
        kvtest::Click(Form.get(), C.First);
        kvtest::PressKeyAtFocus(Form.get(), VK_RETURN);
        ASSERT_EQ(Form->PageControl->ActivePage(), Form->TabProdotti);
        kvtest::Click(Form.get(), "cmdProdottiBack");
        ASSERT_EQ(Form->PageControl->ActivePage(), Form->TabPaesiLingue);
        kvtest::Click(Form.get(), C.Then);
        kvtest::RenderToPng(Form->PaesiLingueRightPanel, std::string("choice-after-back-") + C.Set);
        EXPECT_FALSE(Form->cmdProdottiBack->Focused());
        kvtest::PressKeyAtFocus(Form.get(), VK_RETURN);
        EXPECT_EQ(Form->PageControl->ActivePage(), Form->TabProdotti);
        EXPECT_EQ(Pers->PaeseSel->Codice, C.ThenCode);
    }
}

TEST_F(ChoiceWindowTest, ProductThatCannotBeOpenedIsReported) {
    Open({"CD", {"Tavrosyn"}, false, true}, "Tavrosyn");
    LeaveWelcome();
    kvtest::Click(Form.get(), "cmdPaesiLingueGranBretagna");
    kvtest::Click(Form.get(), "cmdPaesiLingueNext");
    AnsiString Shown;
    kvtest::ModalAnswer Answer("TfrmMessage", [&Shown](TCustomForm* Box) {
        Shown = static_cast<TfrmMessage*>(Box)->MessageLabel->Caption();
        kvtest::Click(Box, "cmdOk");
    });
    frmMessage = new TfrmMessage("Setup");
    kvtest::Click(Form->ProductButtons().back());
    delete frmMessage;
    frmMessage = nullptr;
    // The data's "cd\missing.txt", named as this system names it.
    EXPECT_EQ(Shown, "ERROR: unable to open file " +
                         IncludeTrailingPathDelimiter(FromSystemFileName(platform::ProgramFolder())) +
                         "cd/missing.txt");
    EXPECT_EQ(Pers->ProdottoMarchioSel->Nome, "WKZ-380");
}

TEST_F(ChoiceWindowTest, ManualsPageListsEachCountrysManuals) {
    Open({"Manuali", {"Tavrosyn"}, false, true}, "Tavrosyn");
    LeaveWelcome();
    ASSERT_EQ(Form->PageControl->ActivePage(), Form->TabManuali);
    ASSERT_EQ(Form->ManualCountryButtons().size(), 3u);
    kvtest::Click(Form->ManualCountryButtons()[1]); // GB
    EXPECT_EQ(Pers->PaeseSel->Codice, "GB");
    EXPECT_EQ(Pers->LinguaSel->Codice, "GB");
    ASSERT_EQ(Form->ProductButtons().size(), 4u);
    const auto& Labels = Form->ProductLabels();
    EXPECT_EQ(Labels[0]->Caption(), "KH 9400\r\nver. 0512");
    EXPECT_EQ(Labels[1]->Caption(), "PF 9700\r\nver. 0301_GB");
    EXPECT_EQ(Labels[2]->Caption(), "ZAQ 270 service");
    // The documents show the document icon, the program the gear; those are 50 wide in their row.
    EXPECT_EQ(Form->ProductButtons()[0]->Width(), 60);
    EXPECT_EQ(Form->ProductButtons()[0]->Glyph()->Width(), Form->PdfImage->Picture()->Width());
    EXPECT_EQ(Form->ProductButtons()[2]->Glyph()->Width(), Form->IngranaggioImage->Picture()->Width());
    EXPECT_EQ(Labels[0]->Left(), 80);

    kvtest::Click(Form->ManualCountryButtons()[2]); // FR: two manuals
    EXPECT_EQ(Form->ProductButtons().size(), 2u);
}

// The window's scrolling lists: the data that shows each, how it is reached from the page after the welcome,
// and its box.
struct ScrollingList {
    const char* List;
    ChoiceData Data;
    void (*Reach)(TfrmPaesiLingueProdotti& Window);
    TScrollBox* TfrmPaesiLingueProdotti::*Box;
};

std::vector<ScrollingList> ScrollingLists() {
    using TWindow = TfrmPaesiLingueProdotti;
    return {
        {"products",
         {"CD", {"Tavrosyn"}, false, true},
         [](TWindow& Window) {
             kvtest::Click(&Window, "cmdPaesiLingueItalia");
             kvtest::Click(&Window, "cmdPaesiLingueNext");
         },
         &TWindow::ProdottiScroll},
        {"manuals' countries",
         {"Manuali", {"Tavrosyn"}, false, true},
         [](TWindow&) {},
         &TWindow::ManualiPaesiScroll},
        {"manuals",
         {"Manuali", {"Tavrosyn"}, false, true},
         [](TWindow& Window) { kvtest::Click(Window.ManualCountryButtons()[1]); },
         &TWindow::ManualiProdottiScroll},
    };
}

// The wheel over an item of a list longer than its box scrolls the box, as it does over the gaps between the
// items: a button, a label or a flag has no use for the wheel. Each box is cut shorter than its list, as
// a list with more products or countries than the fixture's would overflow it.
TEST_F(ChoiceWindowTest, TheWheelScrollsAListOverItsItems) {
    const auto ScreenTop = [](const TControl* Control) {
        return Control->Widget()->mapToGlobal(QPoint());
    };
    for (const auto& C : ScrollingLists()) {
        SCOPED_TRACE(C.List);
        Open(C.Data, "Tavrosyn");
        LeaveWelcome();
        C.Reach(*Form);
        TScrollBox* Box = (*Form).*C.Box;
        Box->SetAlign(alNone);
        Box->SetHeight(100);
        kvtest::Settle();
        int Items = 0;
        for (int i = 0; i < Box->ControlCount(); ++i) {
            TControl* Item = Box->Controls(i);
            if (Item->Top() >= ProductRowHeight)
                continue; // only the first row is in view
            SCOPED_TRACE(Item->ClassName());
            ++Items;
            const QPoint Shown = ScreenTop(Item);
            kvtest::SendPointer(Item, kvtest::Pointer::WheelTowards);
            EXPECT_LT(ScreenTop(Item).y(), Shown.y());
            // Back with a notch away at the same place on the screen, over whatever came there.
            const QPoint At = Box->Widget()->mapFromGlobal(Shown + Item->Widget()->rect().center());
            kvtest::SendPointer(Box, kvtest::Pointer::Wheel, At.x(), At.y());
            EXPECT_EQ(ScreenTop(Item), Shown);
        }
        EXPECT_GE(Items, 2);
    }
}

// Each list lies inside the client area of the window's part that holds it, framed as the window is after
// the welcome; and a list longer than its box scrolls up and down only, with its last row whole at the end,
// however far the wheel turns.
TEST_F(ChoiceWindowTest, EachListFitsItsPartOfTheWindowAndScrollsOnlyUpAndDown) {
    for (const auto& C : ScrollingLists()) {
        SCOPED_TRACE(C.List);
        Open(C.Data, "Tavrosyn");
        LeaveWelcome();
        ASSERT_EQ(Form->BorderStyle(), bsSingle);
        C.Reach(*Form);
        TScrollBox* Box = (*Form).*C.Box;
        const TWinControl* Holder = Box->Parent();
        EXPECT_GE(Box->Left(), 0);
        EXPECT_LE(Box->Left() + Box->Width(), Holder->ClientWidth());
        EXPECT_LE(Box->Top() + Box->Height(), Holder->ClientHeight());

        // More rows than the box shows, as a longer list would have.
        Box->SetAlign(alNone);
        Box->SetHeight(100);
        kvtest::Settle();
        const auto* Area = static_cast<const QAbstractScrollArea*>(Box->Widget());
        EXPECT_TRUE(Area->verticalScrollBar()->isVisible());
        EXPECT_FALSE(Area->horizontalScrollBar()->isVisible());
        const QScrollBar* Bar = Area->verticalScrollBar();
        for (int Notch = 0; Notch < 40 && Bar->value() < Bar->maximum(); ++Notch)
            kvtest::SendPointer(Box, kvtest::Pointer::WheelTowards);
        EXPECT_EQ(Bar->value(), Bar->maximum());
        TControl* Last = Box->Controls(0);
        for (int i = 0; i < Box->ControlCount(); ++i)
            if (TControl* Item = Box->Controls(i);
                Item->Top() + Item->Height() > Last->Top() + Last->Height())
                Last = Item; // a row's button, label or flag
        const QRect Shown(Last->Widget()->mapTo(Area->viewport(), QPoint()), Last->Widget()->size());
        EXPECT_TRUE(Area->viewport()->rect().contains(Shown)) << Last->ClassName();
    }
}

// Files in a program folder of the test's own, where Setup looks for its CD's files, with a viewer program
// that appends each file it is given to opened.txt.
class ProgramFolderFiles {
public:
    ProgramFolderFiles() {
        const std::string Viewer = Root + "/viewer.sh";
        kvtest::WriteFile(Viewer, "#!/bin/sh\ncat \"$1\" >> \"$(dirname \"$0\")/opened.txt\"\n");
        std::filesystem::permissions(Viewer, std::filesystem::perms::owner_all);
    }
    std::string Opened() const { return kvtest::ReadFile(Root + "/opened.txt"); }

private:
    kvtest::PrivateProgramFolder Folder;

public:
    const std::string Name = "choice";
    const std::string Root = Folder.Path(Name);
};

TEST_F(ChoiceWindowTest, ManualOpensTheCountrysMember) {
    ProgramFolderFiles Files;
    std::filesystem::copy(std::string(KV_SOURCE_DIR) +
                              "/tests/fixtures/setup/choice/manuals/MANUALE-KH9400-0512.zip",
                          Files.Root + "/MANUALE-KH9400-0512.zip");
    kvtest::WriteFile(Files.Root + "/JX3500.txt", "jx 3500\n");
    Open({"Manuali", {"Tavrosyn"}, false, true}, "Tavrosyn");
    for (ClassProdottoMarchio& Entry : Pers->MarchioSel->Prodotti) {
        if (Entry.Nome == "KH-9400")
            Entry.Testo = Files.Name + "/MANUALE-KH9400-0512.zip";
        if (Entry.Nome == "JX-3500")
            Entry.Testo = Files.Name + "/JX3500.txt";
    }
    Pers->CD.Applicazioni.Add({"TXT", Files.Name + "/viewer.sh"});
    LeaveWelcome();

    kvtest::Click(Form->ManualCountryButtons()[1]); // GB
    kvtest::Click(Form->ProductButtons()[0]);
    EXPECT_EQ(Files.Opened(), "manual in English and French\n");
    EXPECT_TRUE(Form->Visible());
    EXPECT_FALSE(Form->Busy());
    EXPECT_EQ(Form->ManualiProgressBar->Position(), 0);
    EXPECT_TRUE(Form->ManualiProdottiPanel->Enabled());

    kvtest::Click(Form->ManualCountryButtons()[0]); // IT
    kvtest::Click(Form->ProductButtons()[0]);
    EXPECT_EQ(Files.Opened(), "manual in English and French\nmanuale in italiano\n");

    kvtest::Click(Form->ProductButtons()[3]); // a manual that is a file of its own
    EXPECT_TRUE(kvtest::WaitUntil([&Files] { return Files.Opened().ends_with("jx 3500\n"); }));
}

TEST(ManualLanguages, FromTheFileName) {
    struct Case {
        const char* File;
        std::vector<AnsiString> Languages;
    };
    for (const Case& C : {Case{"manuali/MANUAL_IT_FR.pdf", {"IT", "FR"}}, Case{"manual_gb.txt", {"GB"}},
                          Case{"manuali/manuale.pdf", {"IT", "GB", "FR", "DE", "ES", "PT"}},
                          Case{"a_b__c", {"B", "", "C"}}}) {
        TStringList List;
        TfrmPaesiLingueProdotti::GetManualLanguages(C.File, List);
        std::vector<AnsiString> Got;
        for (int i = 0; i < List.Count(); ++i)
            Got.push_back(List.Get(i));
        EXPECT_EQ(Got, C.Languages) << C.File;
    }
}

} // namespace
