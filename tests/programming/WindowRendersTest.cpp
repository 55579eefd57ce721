// Every window of the program in each language and brand: written to <build>/renders/ to be looked
// at, and checked that no text runs out of its control (the French texts are the longest).
#include "programming/FrmLista.h"
#include "programming/FrmSelOpts.h"
#include "programming/FrmTipo.h"
#include "programming/MainWindowFixture.h"
#include "programming/PopUp1.h"
#include "programming/TextsCutOff.h"

#include "controls/ColorBitBtn.h"
#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "localisation/LxBinaryDictionary.h"
#include "personalisation/SceltaMarchio.h"
#include "platform/SettingsStore.h"
#include "rtl/Strings.h"
#include "support/ShippedBrands.h"
#include "tools/FrmLogo.h"
#include "tools/FrmTool.h"
#include "tools/Password.h"
#include "utilfunctions/FrmMessage.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using kvtest::TextsCutOff;

class WindowRenders : public kvtest::MainWindowTest {
protected:
    // Renders the form and checks its texts.
    void Look(TCustomForm* Form, const std::string& Name) {
        Form->Show();
        kvtest::Settle();
        kvtest::RenderToPng(Form, Name);
        EXPECT_EQ(TextsCutOff(Form), std::vector<std::string>{}) << Name;
        Form->Hide();
    }
};

TEST_F(WindowRenders, EveryWindowInEachLanguageAndBrand) {
    const char* const Languages[] = {"en", "it", "fr"};
    for (const char* Brand : {"Tavrosyn", "KESTROVAN", "GQZ", "DARVEK"}) {
        for (int Language = 0; Language < 3; ++Language) {
            NewMainWindow(Brand);
            Main->SelectLanguage(Language);
            const std::string Suffix = std::string("-") + Brand + "-" + Languages[Language];
            Look(Main, "main-empty" + Suffix);
            Main->LoadProFile(kvtest::ProFixtures + "vuxlema-640.pro");
            Main->ShowStatus(7);
            Main->SetProgressPosition(42);
            Look(Main, "main-loaded" + Suffix);
            // A rate chosen with an arrow: the focus frame on it.
            Main->LoadProFile(kvtest::ProFixtures + "device-3185.pro");
            {
                // The offscreen window system keeps a hidden window active: another window takes the keyboard
                // before the main window shows again, as on a desktop.
                QWidget Between;
                Between.show();
                ASSERT_TRUE(kvtest::WaitUntil([&Between] { return Between.isActiveWindow(); }));
            }
            Main->Show();
            ASSERT_TRUE(kvtest::WaitUntil([this] { return Main->Active(); }));
            kvtest::Click(Main->rdgrpBaudRate->Buttons(1));
            kvtest::PressKeyAtFocus(Main, VK_DOWN);
            ASSERT_EQ(Main->rdgrpBaudRate->ItemIndex(), 2);
            Look(Main, "main-rate-focus" + Suffix);

            TPopUp1 PopUp(nullptr);
            PopUp.Steps[0].Text = Translate("Connect the serial cable between the device to the PC");
            PopUp.GetImage(7, PopUp.Steps[0].Picture);
            PopUp.StepCount = 1;
            PopUp.Timer1Timer(nullptr);
            Look(&PopUp, "popup1" + Suffix);
            // The key step of the sets whose key goes into the temperature connector.
            TPopUp1 KeyStep(nullptr);
            KeyStep.Steps[0].Text =
                Translate("Insert the programming key (6) into the temperature connector...");
            KeyStep.GetImage(15, KeyStep.Steps[0].Picture);
            KeyStep.StepCount = 1;
            KeyStep.Timer1Timer(nullptr);
            Look(&KeyStep, "popup1-key" + Suffix);

            TfrmTipo Tipo(nullptr);
            for (TTabSheet* Page : {Tipo.TabStartVuxlema, Tipo.TabInsertMemoryVuxlema, Tipo.TabStartJX4600,
                                    Tipo.TabInsertMemoryJX4600, Tipo.TabCompactFlash, Tipo.TabStartJX3500,
                                    Tipo.TabStartZAQ5300, Tipo.TabInserMemoryZAQ5300}) {
                Tipo.PageControl->SetActivePage(Page);
                Look(&Tipo, "tipo-" + std::string(Page->Name()) + Suffix);
            }

            std::int8_t Selection = 1;
            TfrmSelOpts SelOpts(&Selection, nullptr, 0);
            Look(&SelOpts, "selopts" + Suffix);

            TStringList Modules;
            Modules.Add("F2M03GLA 00:07:80:12:34:56");
            Modules.Add("BISM2 00:80:98:AB:CD:EF");
            int Chosen = -1;
            TfrmLista Lista(nullptr, &Chosen, &Modules, Translate("ERROR: more than one module found"));
            Look(&Lista, "lista" + Suffix);

            std::FILE* Slot = nullptr;
            TfrmLogo Logo(nullptr, Slot);
            Look(&Logo, "logo" + Suffix);

            TfrmPassword Password(nullptr, "", 1);
            Look(&Password, "password" + Suffix);

            frmMessage->SetCaption("Kestrovane");
            pers->Colora(frmMessage);
            // The message box that Action shows, answered.
            const auto LookAtMessage = [](const std::string& Name, const std::function<void()>& Action) {
                kvtest::ModalAnswer Answer("TfrmMessage", [&](TCustomForm* Form) {
                    kvtest::RenderToPng(Form, Name);
                    EXPECT_EQ(TextsCutOff(Form), std::vector<std::string>{}) << Name;
                    kvtest::Click(Form, "cmdOk");
                });
                Action();
            };
            // The longest message, and the one that asks to program the device again.
            for (const auto& Shown : {std::pair{7, "message"}, std::pair{26, "message-late"}})
                LookAtMessage(Shown.second + Suffix,
                              [&] { Main->ShowMessageCode(std::uint8_t(Shown.first)); });

            // The message as the window closes over a settings file it cannot write.
            const std::string Store = platform::SettingsStore::DefaultPath();
            Main->Show();
            std::filesystem::permissions(Store, std::filesystem::perms::owner_read);
            LookAtMessage("message-settings" + Suffix, [&] { kvtest::Click(Main, "cmdExit"); });
            std::filesystem::permissions(Store, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write);
        }
    }
}

// The device data tool in each of its device modes: nothing chosen, each listed instrument, and a tester as
// the firmware stamping presets it.
TEST_F(WindowRenders, DeviceDataToolInEachModeAndLanguage) {
    const char* const Languages[] = {"en", "it", "fr"};
    for (const char* Brand : {"Tavrosyn", "GQZ", "DARVEK"}) {
        for (int Language = 0; Language < 3; ++Language) {
            NewMainWindow(Brand);
            Main->SelectLanguage(Language);
            UseSimulatedPort();
            const std::string Suffix = std::string("-") + Brand + "-" + Languages[Language];
            TfrmTool Tool(Main, {Main->Comm, Main->cmbxCOMPortSelection->ItemIndex() + 1, nullptr});
            frmTool = &Tool;
            Tool.FormShow(nullptr);
            Look(&Tool, "tool-none" + Suffix);
            for (int Index = 0; Index < Tool.cmbDeviceList->Items()->Count(); ++Index) {
                Tool.Show();
                kvtest::ChooseItem(&Tool, "cmbDeviceList", Index);
                Look(&Tool, "tool-" + std::string(Tool.SelectedDevice) + Suffix);
            }
            ASSERT_TRUE(Tool.AddDevice("WKZ-380"));
            Tool.cmbDeviceList->SetItemIndex(Tool.cmbDeviceList->Items()->Count() - 1);
            Tool.cmbDeviceListChange(nullptr);
            Tool.cmbDeviceList->SetText("WKZ 380 KESTRO");
            Tool.cmbDeviceList->SetEnabled(false);
            Tool.Show();
            Tool.FormShow(nullptr);
            Tool.edtSN->SetText("050614123456");
            Look(&Tool, "tool-WKZ-380" + Suffix);
            frmTool = nullptr;
        }
    }
}

TEST_F(WindowRenders, BrandChoice) {
    TPersonalizzazione& Pers = kvtest::ShippedBrand("Tavrosyn");
    TfrmSceltaMarchio Choice(nullptr, Pers);
    Look(&Choice, "brand-choice");
}

} // namespace

namespace {

// The port list greys its text while a run keeps it disabled, and highlights its port while it has the focus.
TEST_F(WindowRenders, PortListLooksDisabledAndShowsItsFocus) {
    Main->LoadProFile(kvtest::ProFixtures + "vuxlema-640.pro");
    Main->Show();
    TComboBox* Ports = Main->cmbxCOMPortSelection;
    const QColor Highlight = Ports->Widget()->palette().color(QPalette::Highlight);
    const TColor HighlightColour =
        RGB(uint8_t(Highlight.red()), uint8_t(Highlight.green()), uint8_t(Highlight.blue()));
    const struct {
        const char* Name;
        bool Enabled;
        bool Focused;
        bool BlackText;
        bool Highlighted;
    } Cases[] = {
        {"idle", true, false, true, false},
        {"running", false, false, false, false},
        {"focused", true, true, false, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Main->EnableControls(C.Enabled);
        if (C.Focused)
            Main->cmbxCOMPortSelection->SetFocus();
        else
            Main->cmdProgramAbort->SetFocus(); // enabled with a file, even during a run
        kvtest::Settle();
        kvtest::RenderToPng(Main, std::string("main-port-") + C.Name);
        const kvtest::Image Look = kvtest::RenderToPng(Ports, std::string("port-list-") + C.Name);
        EXPECT_EQ(Look.Count(clBlack) > 0, C.BlackText);
        EXPECT_EQ(Look.Count(HighlightColour) > 0, C.Highlighted);
    }
}

} // namespace
