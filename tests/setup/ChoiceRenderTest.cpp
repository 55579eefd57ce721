// Every page of the choice window drawn for each brand, with the flags waving (two moments apart), written to
// <build>/renders/choice-*.png to be looked at.
#include "ChoiceFixture.h"

#include "setup/PaesiLingueProdotti.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using choicetest::ChoiceData;

// One walk through the window: the data to load, the brand to select and the clicks to make. Name
// becomes both the start of the picture names and the test's name, so it must be unique.
struct RenderCase {
    const char* Name;
    ChoiceData Data;
    // In each case below this is the one brand that Data keeps.
    const char* Brand;
    // What the user does after the welcome page: the flag to click, the language to pick, Next.
    const char* Country;
    // The number at the end of the radio button's name, so 2 clicks PaesiLingueLinguaRadioButton2.
    // It is not used when Country is empty.
    int Language;
    bool Next;
    // gtest finds this by argument lookup and shows the case's name in its output instead of the
    // raw bytes of the struct.
    friend void PrintTo(const RenderCase& C, std::ostream* Out) { *Out << C.Name; }
};

// GuiTest is already a gtest fixture, so WithParamInterface adds just the parameter.
class ChoiceRender : public kvtest::GuiTest, public testing::WithParamInterface<RenderCase> {};

// A page with a waving flag drawn twice: now, and once the flag has moved on to another frame.
void RenderTwoMoments(TfrmPaesiLingueProdotti* Form, TImGIFAnimator* Flag, const std::string& Name) {
    // The frame is noted before the first picture, and the wait ends as soon as the animator shows
    // another. Unequal pixels then prove that the change reached the drawn form, not merely the
    // index.
    const int Frame = Flag->FrameIndex();
    const kvtest::Image First = kvtest::RenderToPng(Form, Name + "-1");
    EXPECT_TRUE(kvtest::WaitUntil([Flag, Frame] { return Flag->FrameIndex() != Frame; })) << Name;
    const kvtest::Image Second = kvtest::RenderToPng(Form, Name + "-2");
    EXPECT_NE(First.Pixels, Second.Pixels) << Name;
}

// Follows whichever path the loaded set opens: the welcome page if it is active, then either the
// manuals pages, or the map, the language and the products. A set without a later page returns
// early, so the number of pictures differs from case to case.
TEST_P(ChoiceRender, EveryPage) {
    const RenderCase& Case = GetParam();
    kvtest::TempDir Work;
    auto Pers = choicetest::Load(Case.Data, Work);
    ASSERT_TRUE(Pers->SetMarchio(Case.Brand));
    Pers->ApplicaMarchio();
    // Built only after the brand is applied to the data it is given. Being declared after Pers,
    // the form is also destroyed before it.
    const std::unique_ptr<TfrmPaesiLingueProdotti> Form(new TfrmPaesiLingueProdotti(nullptr, *Pers));
    Form->Show();
    kvtest::Settle();
    const std::string Name = std::string("choice-") + Case.Name;
    if (Form->PageControl->ActivePage() == Form->TabWellcome) {
        kvtest::RenderToPng(Form.get(), Name + "-welcome");
        kvtest::Click(Form.get(), "WellcomeLogo");
    }
    if (Pers->Tipo == 4) { // as Personalizza shows the downloads page
        // Shortens the page timer to one millisecond and waits until it is disabled again, instead
        // of sitting through its normal interval.
        Form->AutoChangePageTimer->SetInterval(1);
        Form->AutoChangePageTimer->SetEnabled(true);
        kvtest::WaitUntil([&Form] { return !Form->AutoChangePageTimer->Enabled(); });
    }
    kvtest::Settle();
    // This is where splash-kestrovan ends, the one "Setup" case with PerLingua false.
    if (Form->FOk) // a setup that does not install per language needs no more than the welcome page
        return;
    if (Form->PageControl->ActivePage() == Form->TabManuali) {
        kvtest::RenderToPng(Form.get(), Name + "-countries");
        // Each country's manuals, in its language.
        for (size_t i = 0; i < Form->ManualCountryButtons().size(); ++i) {
            // The click comes before the picture because the file name takes its ending from the
            // country then selected; otherwise it would carry the previous country's code.
            kvtest::Click(Form->ManualCountryButtons()[i]);
            kvtest::RenderToPng(Form.get(), Name + "-manuals-" + Pers->PaeseSel->Codice);
        }
        // The loop leaves the last country selected, so the second is chosen again for the flag
        // pictures. This needs at least two country buttons.
        kvtest::Click(Form->ManualCountryButtons()[1]);
        RenderTwoMoments(Form.get(), Form->ManualiBandiera, Name + "-manuals");
        return;
    }
    kvtest::RenderToPng(Form.get(), Name + "-map");
    // Tests for an empty string, not for null, so cases without a country must give "".
    if (*Case.Country) {
        kvtest::Click(Form.get(), Case.Country);
        kvtest::Click(Form.get(), "PaesiLingueLinguaRadioButton" + std::to_string(Case.Language));
        RenderTwoMoments(Form.get(), Form->PaesiLingueBandiera, Name + "-language");
    }
    // The products page follows a chosen country and language, so the cases that set Next also
    // name a Country.
    if (Case.Next) {
        kvtest::Click(Form.get(), "cmdPaesiLingueNext");
        RenderTwoMoments(Form.get(), Form->ProdottiBandiera, Name + "-products");
    }
}

// The two "Setup" cases for Tavrosyn click the same country and differ only in the language
// button, 1 or 2. The braces of the data give the set, the brands, PerLingua and Logos, in that
// order.
INSTANTIATE_TEST_SUITE_P(
    Brands, ChoiceRender,
    testing::Values(
        RenderCase{"setup-tavrosyn-fr",
                   {"Setup", {"Tavrosyn"}, true, true},
                   "Tavrosyn",
                   "cmdPaesiLingueFrancia",
                   1,
                   false},
        RenderCase{"setup-tavrosyn-gb",
                   {"Setup", {"Tavrosyn"}, true, true},
                   "Tavrosyn",
                   "cmdPaesiLingueFrancia",
                   2,
                   false},
        RenderCase{"setup-gqz-de", {"Setup", {"GQZ"}, true, true}, "GQZ", "cmdPaesiLingueGermania", 2, false},
        RenderCase{"setup-darvek-pt",
                   {"Setup", {"DARVEK"}, true, true},
                   "DARVEK",
                   "cmdPaesiLinguePortogallo",
                   1,
                   false},
        RenderCase{"splash-kestrovan", {"Setup", {"KESTROVAN"}, false, true}, "KESTROVAN", "", 1, false},
        RenderCase{
            "cd-tavrosyn-it", {"CD", {"Tavrosyn"}, false, true}, "Tavrosyn", "cmdPaesiLingueItalia", 1, true},
        RenderCase{"cd-gqz-fr", {"CD", {"GQZ"}, false, true}, "GQZ", "cmdPaesiLingueFrancia", 2, true},
        RenderCase{"manuals-tavrosyn", {"Manuali", {"Tavrosyn"}, false, true}, "Tavrosyn", "", 1, false},
        RenderCase{"manuals-gqz", {"Manuali", {"GQZ"}, false, true}, "GQZ", "", 1, false},
        RenderCase{"manuals-darvek", {"Manuali", {"DARVEK"}, false, true}, "DARVEK", "", 1, false},
        RenderCase{"manuals-kestrovan", {"Manuali", {"KESTROVAN"}, false, true}, "KESTROVAN", "", 1, false},
        RenderCase{"downloads-tavrosyn-gb",
                   {"Downloads", {"Tavrosyn"}, false, true},
                   "Tavrosyn",
                   "cmdPaesiLingueGranBretagna",
                   1,
                   true}),
    [](const testing::TestParamInfo<RenderCase>& Info) {
        // gtest allows only letters, digits and underscores in a test name, so "cd-gqz-fr" runs as
        // "cd_gqz_fr" while its pictures keep the hyphens.
        std::string Name = Info.param.Name;
        std::replace(Name.begin(), Name.end(), '-', '_');
        return Name;
    });

// A fixture without a parameter, so the maps are drawn once and not again for each RenderCase.
class ChoiceRenderContinents : public kvtest::GuiTest {};

TEST_F(ChoiceRenderContinents, EveryMap) {
    kvtest::TempDir Work;
    auto Pers = choicetest::Load({"Setup", {"Tavrosyn"}, true, true}, Work);
    ASSERT_TRUE(Pers->SetMarchio("Tavrosyn"));
    Pers->ApplicaMarchio();
    const std::unique_ptr<TfrmPaesiLingueProdotti> Form(new TfrmPaesiLingueProdotti(nullptr, *Pers));
    Form->Show();
    kvtest::Click(Form.get(), "WellcomeLogo");
    static const char* const Names[] = {"eu", "as", "af", "sa", "na", "oc"};
    // The loop uses one index for the tabs and the names, so a continent added without a name
    // stops the build. Only the count is checked; the order has to follow TabCountry.
    static_assert(std::size(Names) == coNumero);
    for (int c = 0; c < coNumero; ++c) {
        // Switches the tab directly, as no country needs to be chosen to see a map.
        Form->CountryPageControl->SetActivePage(Form->TabCountry[c]);
        kvtest::RenderToPng(Form.get(), std::string("choice-continent-") + Names[c]);
    }
}

} // namespace
