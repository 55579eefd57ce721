// What the windows get from the personalisation: the brand choice form, the logo and the product pictures.
#include "PersSample.h"

#include "controls/ColorBitBtn.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "personalisation/SceltaMarchio.h"
#include "rtl/Stream.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"
#include "utilfunctions/PictureFit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class BrandChoice : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        setenv("KESTROVANE_REGISTRY", Dir.Path("registry.reg").c_str(), 1);
        perstest::FillSample(Pers);
        Pers.OnSceltaMarchio = TfrmSceltaMarchio::Scegli;
    }

    kvtest::TempDir Dir;
    TPersonalizzazione Pers;
};

TEST_F(BrandChoice, ListsTheTitlesAndSelectsTheChosenBrand) {
    AnsiString Listed;
    TColor FormColour = 0;
    kvtest::ModalAnswer Answer("TfrmSceltaMarchio", [&](TCustomForm* Form) {
        auto* List = static_cast<TListBox*>(kvtest::FindControl(Form, "lstMarchi"));
        Listed = List->Items()->CommaText();
        FormColour = Form->Color();
        kvtest::RenderToPng(Form, "scelta-marchio");
        kvtest::ChooseItem(Form, "lstMarchi", 1);
        kvtest::Click(Form, "cmdOk");
    });
    ASSERT_TRUE(Pers.Personalizza());
    EXPECT_TRUE(Answer.Answered());
    EXPECT_EQ(Listed, "\"Tavrosyn Service \xE8\",GQZ");
    EXPECT_EQ(FormColour, static_cast<TColor>(0x8000000F)); // coloured before any brand is chosen
    EXPECT_EQ(Pers.MarchioSel, &Pers.Marchi[1]);
}

TEST_F(BrandChoice, CancelLeavesNoBrand) {
    kvtest::ModalAnswer Answer("TfrmSceltaMarchio",
                               [](TCustomForm* Form) { kvtest::Click(Form, "cmdCancel"); });
    EXPECT_FALSE(Pers.Personalizza());
    EXPECT_EQ(Pers.MarchioSel, nullptr);
}

class Pictures : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        perstest::FillSample(Pers);
    }
    std::unique_ptr<TImage> NewImage(int Left, int Top, int Width, int Height) {
        auto Image = std::make_unique<TImage>(nullptr);
        Image->SetBounds(Left, Top, Width, Height);
        return Image;
    }
    static std::unique_ptr<TPicture> Picture(int Width, int Height) {
        auto Result = std::make_unique<TPicture>();
        TBitmap Bitmap;
        Bitmap.SetSize(Width, Height);
        Result->Assign(&Bitmap);
        return Result;
    }

    TPersonalizzazione Pers;
};

TEST_F(Pictures, FitKeepsTheAspectAndCentres) {
    auto Image = NewImage(10, 20, 100, 100);
    FitPictureInImage(Picture(200, 100).get(), Image.get(), false);
    EXPECT_EQ(Image->BoundsRect(), Bounds(10, 45, 100, 50));
    EXPECT_TRUE(Image->Stretch());
    EXPECT_EQ(Image->Picture()->Width(), 200);

    auto Tall = NewImage(10, 20, 100, 100);
    FitPictureInImage(Picture(100, 200).get(), Tall.get(), false);
    EXPECT_EQ(Tall->BoundsRect(), Bounds(35, 20, 50, 100));
}

TEST_F(Pictures, RememberedBoxNeverShrinks) {
    auto Image = NewImage(0, 0, 100, 100);
    FitPictureInImage(Picture(200, 100).get(), Image.get(), true);
    EXPECT_EQ(Image->BoundsRect(), Bounds(0, 25, 100, 50));
    FitPictureInImage(Picture(100, 200).get(), Image.get(), true);
    EXPECT_EQ(Image->BoundsRect(), Bounds(25, 0, 50, 100));
    FitPictureInImage(Picture(100, 200).get(), Image.get(), false); // from the current bounds
    EXPECT_EQ(Image->BoundsRect(), Bounds(25, 0, 50, 100));
    FitPictureInImage(Picture(300, 100).get(), Image.get(), false);
    EXPECT_EQ(Image->BoundsRect(), Bounds(25, 42, 50, 16));
}

TEST_F(Pictures, NoPictureClearsTheTarget) {
    auto Image = NewImage(0, 0, 100, 100);
    FitPictureInImage(Picture(10, 10).get(), Image.get(), false);
    ASSERT_NE(Image->Picture()->Graphic(), nullptr);
    FitPictureInImage(static_cast<TPicture*>(nullptr), Image.get(), true);
    EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
    FitPictureInImage(Picture(0, 0).get(), Image.get(), true);
    EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
    EXPECT_EQ(Image->BoundsRect(), Bounds(0, 0, 100, 100));
}

TEST_F(Pictures, LogoFitsTheFirstBoxOfTheImage) {
    auto Image = NewImage(0, 0, 96, 96);
    Pers.GetLogoMarchio(Image.get()); // no brand: nothing happens
    EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    Pers.GetLogoMarchio(Image.get());
    EXPECT_EQ(Image->BoundsRect(), Bounds(0, 32, 96, 32)); // the 48 x 16 logo
    EXPECT_EQ(Image->Picture()->Graphic()->ClassName(), "TGIFImage");
    ASSERT_TRUE(Pers.SetMarchio("GQZ")); // no logo
    Pers.GetLogoMarchio(Image.get());
    EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
}

TEST_F(Pictures, ProductPicturesByPositionOrName) {
    // The entries get their products' pictures when the stream is read.
    TStringStream Stream(perstest::StreamOf(Pers));
    TPersonalizzazione Read;
    ASSERT_TRUE(Read.ReadPersonalizzazioneFromStream(&Stream, rwEverything));
    auto Image = NewImage(0, 0, 105, 105);
    ASSERT_TRUE(Read.SetMarchio("Tavrosyn"));
    Read.GetImmagineProdotto("KH-9400", 1, Image.get());
    EXPECT_EQ(Image->Picture()->Width(), 30);
    Read.GetImmagineProdotto(1u, 0, Image.get());
    EXPECT_EQ(Image->Picture()->Width(), 105);
    Read.GetImmagineProdotto(1u, 1, Image.get()); // no picture in that slot
    EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
    Read.GetImmagineProdotto("KH-9400", 0, Image.get());
    Read.GetImmagineProdotto("NESSUNO", 0, Image.get());
    EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
    EXPECT_EQ(Image->BoundsRect(), Bounds(0, 0, 105, 105));

    // On a colour button the picture becomes the glyph, or the glyph is emptied.
    TColorBitBtn Button(nullptr);
    Read.GetImmagineProdotto("KH-9400", 1, &Button);
    EXPECT_EQ(Button.GetGlyph()->Width(), 30);
    Read.GetImmagineProdotto(1u, 0, &Button);
    EXPECT_EQ(Button.GetGlyph()->Width(), 105);
    Read.GetImmagineProdotto("NESSUNO", 0, &Button);
    EXPECT_TRUE(Button.GetGlyph()->Empty());
}

} // namespace
