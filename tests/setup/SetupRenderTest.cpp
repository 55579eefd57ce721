// Pictures of Setup's windows in each shipped brand's colours, for looking at: <build>/renders/setup-*.png.
// Setup's windows are not translated, so the language chosen changes nothing in them.
#include "setup/FrmExit.h"
#include "setup/FrmInstall.h"

#include "controls/ColorBitBtn.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "imaging/ImGIFAnimator.h"
#include "programming/TextsCutOff.h"
#include "setup/HoverPictures.h"
#include "support/GuiHarness.h"
#include "support/PointerInput.h"
#include "support/ShippedBrands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The fixture for one brand: the test parameter is the brand's name, which selects its settings
// and ends the name of each picture. The windows are created in the test bodies, so SetUp has
// chosen product and title before them, and they are gone when TearDown runs.
class SetupRenders : public kvtest::GuiTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        TPersonalizzazione& Pers = kvtest::ShippedBrand(GetParam());
        // The brand's first product is used, so each brand listed below needs at least one.
        Pers.ProdottoMarchioSel = &Pers.MarchioSel->Prodotti[0];
        Pers.Titolo = Pers.ProdottoMarchioSel->Etichetta + " Setup 5.470";
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that nothing running later reaches this
        // brand through the global.
        pers = nullptr;
        kvtest::GuiTest::TearDown();
    }
    void Render(TCustomForm* Form, const std::string& What) const {
        kvtest::RenderToPng(Form, "setup-" + What + "-" + GetParam());
    }
    // Renders the window and checks that every text fits its control.
    void Look(TCustomForm* Form, const std::string& What) const {
        // The picture comes before the check, and EXPECT_EQ lets the test go on, so a text that is
        // cut off still leaves this picture and the later ones to look at.
        Render(Form, What);
        EXPECT_EQ(kvtest::TextsCutOff(Form), std::vector<std::string>{}) << What;
    }
    // Moves the pointer over each control in turn, and lets the window's timer run until Picture shows
    // Frame or a later one.
    static void HoverUntil(std::initializer_list<TControl*> Controls, TImGIFAnimator* Picture, int Frame) {
        // With an empty list the pointer stays where it is and only the timer runs; otherwise it
        // comes to rest on the last control.
        for (TControl* Control : Controls)
            kvtest::MovePointer(Control);
        setuptest::WaitForFrameOrLater(Picture, Frame);
    }
};

TEST_P(SetupRenders, InstallationWindowPageByPage) {
    // The window has no owner, so the unique_ptr alone deletes it.
    auto Form = std::make_unique<TfrmInstall>(nullptr);
    Form->Show();
    Look(Form.get(), "folder-0");
    HoverUntil({}, Form->DirAnim, 7);
    Look(Form.get(), "folder-7");

    Form->PageControl->SetActivePage(Form->TabConfirm);
    // The page was switched directly, without its buttons, so the test itself carries the folder
    // over from the first page.
    Form->DirConfirmLabel->SetCaption(Form->DirDirLabel->Caption());
    Look(Form.get(), "confirm-rest");
    // The pointer ends on the cancel button, whose animation is the one waited for.
    HoverUntil({Form->cmdConfirmBACK, Form->cmdConfirmNEXT, Form->cmdConfirmCANCEL}, Form->ConfirmCANCELAnim,
               6);
    Look(Form.get(), "confirm-5");
    HoverUntil({}, Form->ConfirmCANCELAnim, 15);
    Look(Form.get(), "confirm-15");

    Form->PageControl->SetActivePage(Form->TabInstall);
    Form->DirInstallLabel->SetCaption(Form->DirDirLabel->Caption());
    Form->FileInstallLabel->SetCaption("full.per");
    Form->ProgressBar->SetMax(13);
    // 5 of 13 draws the bar a little over a third full.
    Form->ProgressBar->SetPosition(5);
    Look(Form.get(), "install");

    pers->GetLogoMarchio(Form->Logo);
    Form->PageControl->SetActivePage(Form->TabEnd);
    Form->EndLabel->Font()->SetColor(TColor(0x008000));
    Look(Form.get(), "end-ok");
    // The same page is turned into its failure form: place, colour and caption are all set before
    // Look measures the text.
    Form->EndLabel->SetLeft(TfrmInstall::EndLabelNotOkLeft);
    Form->EndLabel->Font()->SetColor(TColor(0x0000FF));
    Form->EndLabel->SetCaption("NOT OK");
    Look(Form.get(), "end-notok");
}

// A folder longer than the labels: broken after its separators, elided in the middle, its end whole.
TEST_P(SetupRenders, LongFolderOnEachPage) {
    auto Form = std::make_unique<TfrmInstall>(nullptr);
    Form->Show();
    const AnsiString Long = "/home/technician-of-the-workshop/.local/share/kestrovane/" +
                            pers->MarchioSel->Id +
                            "/archive-of-the-instruments-and-their-firmware/2026/december/week-50/" +
                            pers->ProdottoMarchioSel->Etichetta + "/";
    for (TLabel* Label : {Form->DirDirLabel, Form->DirConfirmLabel, Form->DirInstallLabel})
        Label->SetCaption(Long);
    // Render and not Look: these long paths are shortened on the labels, so only pictures are
    // made, without the check for texts cut off.
    Render(Form.get(), "folder-long");
    Form->PageControl->SetActivePage(Form->TabConfirm);
    Render(Form.get(), "confirm-long");
    Form->PageControl->SetActivePage(Form->TabInstall);
    Form->FileInstallLabel->SetCaption("full.per");
    Render(Form.get(), "install-long");
}

TEST_P(SetupRenders, ExitDialogAtRestAndHovered) {
    TfrmExit Dialog(nullptr);
    Dialog.Show();
    Look(&Dialog, "exit-rest");
    HoverUntil({Dialog.cmdResume, Dialog.cmdExit}, Dialog.ExitAnim, 9);
    Look(&Dialog, "exit-8");
}

// Four brands and three tests make twelve runs, each with picture names of its own.
INSTANTIATE_TEST_SUITE_P(Brands, SetupRenders, ::testing::Values("Tavrosyn", "KESTROVAN", "GQZ", "DARVEK"));

} // namespace
