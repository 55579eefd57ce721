/*
 * Tests how the brand name in the registry decides the colours of forms, labels and a notice box,
 * and how sizes scale with the screen. The fixture points an environment variable at a registry
 * file of its own, Store writes keys there, and a TVuxlPers or a notice box built afterwards picks
 * them up. Brand index and colours are asked for through static calls, so a test stores first,
 * constructs next and queries last.
 */
#include "utilfunctions/VuxlPers.h"
#include "utilfunctions/Versione.h"

#include "controls/ColorBitBtn.h"
#include "controls/Label3D.h"
#include "framework/ComCtrls.h"
#include "framework/Font.h"
#include "localisation/LxBinaryDictionary.h"
#include "localisation/LxTranslator.h"
#include "platform/Registry.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

// The main window's class: the shipped dictionary lives in its form resource.
class TfrmMain : public TForm {
    KV_CLASS(TfrmMain, TForm)
public:
    explicit TfrmMain(TComponent* AOwner) : TForm(AOwner) {}
};
KV_PUBLISHED(TfrmMain) {}

namespace {

// Each test on a settings store of its own, holding what the sibling program would have written.
class SiblingBrand : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Saved = std::getenv("KESTROVANE_REGISTRY");
        setenv("KESTROVANE_REGISTRY", Dir.Path("registry.reg").c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so without this later tests would still be
        // pointed at this test's file.
        setenv("KESTROVANE_REGISTRY", Saved.c_str(), 1);
        GuiTest::TearDown();
    }

    // An empty Brand creates the key without a "Marchio" value, for tests where the key's mere
    // existence matters. A failed ASSERT leaves only this helper, and the calling test carries on.
    static void Store(HKEY Root, const AnsiString& Key, const AnsiString& Brand = "") {
        TRegistry Registry;
        Registry.SetRootKey(Root);
        ASSERT_TRUE(Registry.OpenKey(Key, true));
        if (!Brand.empty())
            Registry.WriteString("Marchio", Brand);
    }

    static int BrandRead() {
        // The reader is built before the static query, so each call reflects what Store wrote
        // last.
        TVuxlPers Reader(nullptr);
        return TVuxlPers::BrandIndex();
    }

    kvtest::TempDir Dir;
    std::string Saved;
};

const char* const Comuni = "\\SOFTWARE\\Tavrosyn\\vuxlEMA910\\Comuni";
const char* const SetupKey = "\\SOFTWARE\\Tavrosyn\\Setup\\vuxlEMA910";

TEST_F(SiblingBrand, NothingStoredIsTheFirstBrand) {
    EXPECT_EQ(BrandRead(), 0);
}

TEST_F(SiblingBrand, TheLocalMachineKeyWithoutTheUsersSetup) {
    Store(HKEY_LOCAL_MACHINE, Comuni, "DARVEK");
    EXPECT_EQ(BrandRead(), 3);
    Store(HKEY_LOCAL_MACHINE, Comuni, "darvek"); // names compare exactly
    EXPECT_EQ(BrandRead(), 0);
    Store(HKEY_LOCAL_MACHINE, Comuni, "FIMDAK");
    EXPECT_EQ(BrandRead(), 12);
}

TEST_F(SiblingBrand, TheUsersKeyOnceTheUsersSetupExists) {
    Store(HKEY_LOCAL_MACHINE, Comuni, "DARVEK");
    // The bare setup key is enough to move the lookup to the current user. No brand is stored
    // there yet, so the machine's DARVEK no longer counts and the index falls back to 0.
    Store(HKEY_CURRENT_USER, SetupKey);
    EXPECT_EQ(BrandRead(), 0);
    Store(HKEY_CURRENT_USER, Comuni, "GQZ");
    EXPECT_EQ(BrandRead(), 2);
}

TEST_F(SiblingBrand, NoticeBoxColoursAndCaption) {
    Store(HKEY_LOCAL_MACHINE, Comuni, "DARVEK");
    const std::unique_ptr<TfrmVersione> Box(new TfrmVersione(
        nullptr, static_cast<TColor>(255), "COM3 NON TROVATO NELLA RETE WIRELESS", "WIRELESS"));
    EXPECT_EQ(Box->Color(), static_cast<TColor>(0xFFD200));
    EXPECT_EQ(Box->btnOK->Color(), static_cast<TColor>(0x00C8FF));
    EXPECT_EQ(Box->btnOK->Font()->Color(), static_cast<TColor>(0x030000));
    EXPECT_EQ(Box->lblTitle->Color(), static_cast<TColor>(255)); // the caller's colour stays
    // The caption passed to the constructor is not visible yet; the handler below finds it once
    // the box is shown.
    EXPECT_EQ(Box->Caption(), "");
    AnsiString Shown;
    // This has to exist before ShowModal, which does not return until the box closes; the click on
    // btnOK closes it.
    kvtest::ModalAnswer Answer("TfrmVersione", [&](TCustomForm* Form) {
        Shown = Form->Caption();
        kvtest::RenderToPng(Form, "notice-DARVEK");
        kvtest::Click(Form, "btnOK");
    });
    Box->ShowModal();
    EXPECT_TRUE(Answer.Answered());
    EXPECT_EQ(Shown, "WIRELESS");
}

TEST_F(SiblingBrand, NoticeBoxInEachLanguage) {
    TfrmMain Host(nullptr);
    // Host owns the dictionary and is declared before Box, so the box is destroyed first and its
    // translator does not outlive the dictionary.
    auto* Dictionary = new TLxBinaryDictionary(&Host);
    Dictionary->SetName("lxDict");
    Dictionary->SetDictionaryName("Dictionary1");
    Dictionary->SetCheckLevel(lxclNone);
    Dictionary->SetStorage(lxsEmbedded);
    Dictionary->ReadEmbeddedData();
    Dictionary->Open();
    const std::unique_ptr<TfrmVersione> Box(new TfrmVersione(
        nullptr, static_cast<TColor>(255), "COM3 NON TROVATO NELLA RETE WIRELESS", "WIRELESS"));
    EXPECT_TRUE(Box->LxTranslator1->IsBound());
    Box->Show();
    // The box stays open while the language changes, so its caption has to be right after each
    // switch and not just at creation.
    for (const auto& [Language, Name] : {std::pair{0, "en"}, {1, "it"}, {2, "fr"}}) {
        Dictionary->SetLanguage(Language);
        EXPECT_EQ(Box->btnOK->Caption(), "Ok") << Name;
        kvtest::Settle();
        kvtest::RenderToPng(Box.get(), std::string("notice-") + Name);
    }
}

TEST_F(SiblingBrand, RaisedLabelsTakeTheirRowAndTheNextAtEveryLevel) {
    Store(HKEY_LOCAL_MACHINE, Comuni, "GQZ");
    const std::unique_ptr<TForm> Form(new TForm(nullptr));
    TForm* F = Form.get();
    auto* Panel = kvtest::NewControl<TPanel>(F, F, "Panel");
    Panel->SetTag(10);
    auto* Pages = kvtest::NewControl<TPageControl>(F, F, "Pages");
    auto* Sheet = new TTabSheet(F);
    Sheet->SetPageControl(Pages);
    auto* SheetPanel = kvtest::NewControl<TPanel>(F, Sheet, "SheetPanel");
    SheetPanel->SetTag(10);
    auto* InnerPages = kvtest::NewControl<TPageControl>(F, Sheet, "InnerPages");
    auto* InnerSheet = new TTabSheet(F);
    InnerSheet->SetPageControl(InnerPages);

    // These starting values differ from both brand rows, so an untouched property can be told from
    // a recoloured one.
    constexpr TColor Before = 0x123456, FontBefore = 0x654321;
    constexpr TColor Row3 = 0xFF7F2F, Row4 = 0xFFFFFF; // the brand's title bar and its text
    // A raised label takes the row of its Tag as background and the next row for its font, so Tag
    // 3 gives Row3 and Row4. A plain label takes its row for the font only, and a raised label
    // with Tag 0 keeps both colours.
    const struct {
        const char* Where;
        TWinControl* Parent;
        bool Raised;
        int Tag;
        TColor Colour, FontColour;
    } Cases[] = {
        {"form", F, true, 3, Row3, Row4},
        {"form, Tag 0", F, true, 0, Before, FontBefore},
        {"form, plain label", F, false, 3, Before, Row3},
        {"panel", Panel, true, 3, Row3, Row4},
        {"tab sheet", Sheet, true, 3, Row3, Row4},
        {"panel on a tab sheet", SheetPanel, true, 3, Row3, Row4},
        {"page of a nested page control", InnerSheet, true, 3, Row3, Row4},
    };
    std::vector<TLabel*> Labels;
    for (const auto& C : Cases) {
        // The form owns each label, whatever its parent, so the raw pointers in Labels stay valid
        // for as long as Form lives.
        TLabel* Label = C.Raised ? new T3DLabel(F) : new TLabel(F);
        Label->SetParent(C.Parent);
        Label->SetTag(C.Tag);
        Label->SetColor(Before);
        Label->Font()->SetColor(FontBefore);
        Labels.push_back(Label);
    }
    // The result equals the index that GQZ gives in the test of the user's key.
    EXPECT_EQ(TVuxlPers(nullptr).ColourForm(F), 2);
    // Labels was filled in the order of Cases, so one index serves both.
    for (std::size_t i = 0; i < std::size(Cases); ++i) {
        SCOPED_TRACE(Cases[i].Where);
        EXPECT_EQ(Labels[i]->Color(), Cases[i].Colour);
        EXPECT_EQ(Labels[i]->Font()->Color(), Cases[i].FontColour);
    }
}

TEST_F(SiblingBrand, TagsOutsideTheTableChangeNothing) {
    const std::unique_ptr<TForm> Form(new TForm(nullptr));
    auto* Inside = kvtest::NewControl<TLabel>(Form.get(), Form.get(), "Inside");
    auto* Outside = kvtest::NewControl<TLabel>(Form.get(), Form.get(), "Outside");
    auto* Panel = kvtest::NewControl<TPanel>(Form.get(), Form.get(), "Panel");
    Inside->SetTag(13);
    // The last row is 19, so 25 finds no colour and the label keeps its black font, while 13 lies
    // inside the table.
    Outside->SetTag(25);
    Panel->SetTag(19); // its font would take row 20
    // Black is set explicitly so that an unchanged font has a known value to compare with.
    Outside->Font()->SetColor(clBlack);
    Panel->Font()->SetColor(clBlack);
    Store(HKEY_LOCAL_MACHINE, Comuni, "GQZ");
    TVuxlPers(nullptr).ColourForm(Form.get());
    EXPECT_EQ(Inside->Font()->Color(), static_cast<TColor>(0xFF0000));
    EXPECT_EQ(Outside->Font()->Color(), clBlack);
    EXPECT_EQ(Panel->Color(), static_cast<TColor>(0xFFFFFF));
    EXPECT_EQ(Panel->Font()->Color(), clBlack);
    EXPECT_EQ(TVuxlPers::Colour(20), std::nullopt);
    EXPECT_EQ(TVuxlPers::Colour(-1), std::nullopt);
    // Row 0 exists and holds the value 0, which the optional keeps apart from having no row.
    EXPECT_EQ(TVuxlPers::Colour(0), std::optional<TColor>(0));
}

TEST_F(SiblingBrand, ScalingToTheScreen) {
    // The expected factors are the width divided by 800, held at 1.28: 640 gives 0.8, and 1920
    // would give 2.4 but stays at 1.28.
    const std::pair<int, double> Widths[] = {{640, 0.8}, {800, 1.0}, {1024, 1.28}, {1920, 1.28}};
    for (const auto& [Width, Factor] : Widths)
        EXPECT_EQ(TVuxlPers::ScaleFactorFor(Width), Factor) << Width;

    TfrmVersione Box(nullptr);
    const int Before = Box.ClientWidth();
    Box.ScaleBy(128, 100);
    // Integer division cuts the fraction towards zero: a left edge of 239 becomes 305 (from
    // 305.92), and a font height of -19 becomes -24 (from -24.32).
    EXPECT_EQ(Box.ClientWidth(), Before * 128 / 100);
    EXPECT_EQ(Box.btnOK->Left(), 239 * 128 / 100);
    EXPECT_EQ(Box.btnOK->Width(), 75 * 128 / 100);
    EXPECT_EQ(Box.lblTitle->Font()->Height(), -19 * 128 / 100);
}

} // namespace
