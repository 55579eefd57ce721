#include "utilfunctions/VuxlPers.h"
#include "utilfunctions/Versione.h"

#include "framework/Font.h"
#include "platform/Registry.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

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
        setenv("KESTROVANE_REGISTRY", Saved.c_str(), 1);
        GuiTest::TearDown();
    }

    static void Store(HKEY Root, const AnsiString& Key, const AnsiString& Brand = "") {
        TRegistry Registry;
        Registry.SetRootKey(Root);
        ASSERT_TRUE(Registry.OpenKey(Key, true));
        if (!Brand.empty())
            Registry.WriteString("Marchio", Brand);
    }

    static int BrandRead() {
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
    EXPECT_EQ(Box->Caption(), "");
    AnsiString Shown;
    kvtest::ModalAnswer Answer("TfrmVersione", [&](TCustomForm* Form) {
        Shown = Form->Caption();
        kvtest::RenderToPng(Form, "notice-DARVEK");
        kvtest::Click(Form, "btnOK");
    });
    Box->ShowModal();
    EXPECT_TRUE(Answer.Answered());
    EXPECT_EQ(Shown, "WIRELESS");
}

TEST_F(SiblingBrand, TagsOutsideTheTableChangeNothing) {
    const std::unique_ptr<TForm> Form(new TForm(nullptr));
    auto* Inside = kvtest::NewControl<TLabel>(Form.get(), Form.get(), "Inside");
    auto* Outside = kvtest::NewControl<TLabel>(Form.get(), Form.get(), "Outside");
    auto* Panel = kvtest::NewControl<TPanel>(Form.get(), Form.get(), "Panel");
    Inside->SetTag(13);
    Outside->SetTag(25);
    Panel->SetTag(19); // its font would take row 20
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
    EXPECT_EQ(TVuxlPers::Colour(0), std::optional<TColor>(0));
}

TEST_F(SiblingBrand, ScalingToTheScreen) {
    const std::pair<int, double> Widths[] = {{640, 0.8}, {800, 1.0}, {1024, 1.28}, {1920, 1.28}};
    for (const auto& [Width, Factor] : Widths)
        EXPECT_EQ(TVuxlPers::ScaleFactorFor(Width), Factor) << Width;

    TfrmVersione Box(nullptr);
    const int Before = Box.ClientWidth();
    ScaleControl(&Box, 128, 100);
    EXPECT_EQ(Box.ClientWidth(), Before * 128 / 100);
    EXPECT_EQ(Box.btnOK->Left(), 239 * 128 / 100);
    EXPECT_EQ(Box.btnOK->Width(), 75 * 128 / 100);
    EXPECT_EQ(Box.lblTitle->Font()->Height(), -19 * 128 / 100);
}

} // namespace
