// Alt with a letter or digit that no caption of the window underlines, typed into each field and list of
// every window of the program, in each language: nothing is typed and no list moves.
#include "programming/FrmLista.h"
#include "programming/MainWindowFixture.h"

#include "framework/StdCtrls.h"
#include "personalisation/Personalizzazione.h"
#include "personalisation/SceltaMarchio.h"
#include "tools/FrmMacAddress.h"
#include "tools/FrmTool.h"
#include "tools/FrmWireless.h"
#include "tools/Password.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class AltLetters : public kvtest::MainWindowTest {
protected:
    // The letters and digits that a caption of the window underlines, in the language shown.
    static std::set<char> Mnemonics(const TCustomForm* Form) {
        std::set<char> Named;
        for (const QAbstractButton* Button : Form->Widget()->findChildren<QAbstractButton*>()) {
            const QKeySequence Mnemonic = QKeySequence::mnemonic(Button->text());
            if (!Mnemonic.isEmpty())
                Named.insert(char(std::tolower(Mnemonic[0].key() & 0xFF)));
        }
        return Named;
    }

    // The window's fields and lists that the technician can reach now.
    static std::vector<TWinControl*> Fields(TCustomForm* Form) {
        std::vector<TWinControl*> Found;
        for (int I = 0; I < Form->ComponentCount(); ++I) {
            auto* Control = dynamic_cast<TWinControl*>(Form->Components(I));
            const bool Field = dynamic_cast<TEdit*>(Control) || dynamic_cast<TComboBox*>(Control) ||
                               dynamic_cast<TMemo*>(Control) || dynamic_cast<TListBox*>(Control);
            if (Field && Control->Showing() && Control->Enabled())
                Found.push_back(Control);
        }
        return Found;
    }

    static std::string State(TWinControl* Control) {
        if (auto* Combo = dynamic_cast<TComboBox*>(Control))
            return std::string(Combo->Text()) + " #" + std::to_string(Combo->ItemIndex());
        if (auto* List = dynamic_cast<TListBox*>(Control))
            return "#" + std::to_string(List->ItemIndex());
        return Control->Text();
    }

    // Shows the window, presses Alt with every letter and digit that names no control in each of its fields,
    // and expects every field as it was.
    static void ExpectNothingTyped(TCustomForm* Form, const std::string& Where) {
        SCOPED_TRACE(Where);
        Form->Show();
        Form->Widget()->activateWindow(); // the technician's click on it
        ASSERT_TRUE(kvtest::WaitUntil([Form] { return Form->Active(); }));
        const std::set<char> Named = Mnemonics(Form);
        const std::vector<TWinControl*> Reached = Fields(Form);
        ASSERT_FALSE(Reached.empty());
        const auto States = [&Reached] {
            std::vector<std::string> Now;
            for (TWinControl* Field : Reached)
                Now.push_back(State(Field));
            return Now;
        };
        const std::vector<std::string> Before = States();
        for (TWinControl* Field : Reached) {
            ASSERT_TRUE(Field->Showing() && Field->Enabled()) << Field->Name() << " went before its turn";
            Field->SetFocus();
            ASSERT_TRUE(kvtest::WaitUntil([Field] { return Field->Focused(); })) << Field->Name();
            for (const char* Keys : {"abcdefghijklmnopqrstuvwxyz", "0123456789"})
                for (const char* Key = Keys; *Key != 0; ++Key)
                    if (!Named.contains(*Key))
                        kvtest::PressAltKeyAtFocus(*Key);
            ASSERT_EQ(States(), Before) << "the keys in " << Field->Name();
        }
    }
};

TEST_F(AltLetters, TypeNothingInAnyWindowInAnyLanguage) {
    const char* const Languages[] = {"en", "it", "fr"};
    for (int Language = 0; Language < 3; ++Language) {
        NewMainWindow();
        Main->SelectLanguage(Language);
        UseSimulatedPort();
        const std::string In = std::string(" in ") + Languages[Language];
        ExpectNothingTyped(Main, "main window" + In);

        TfrmTool Tool(Main, {Main->Comm, Main->cmbxCOMPortSelection->ItemIndex() + 1, nullptr});
        frmTool = &Tool;
        Tool.FormShow(nullptr);
        ExpectNothingTyped(&Tool, "device data tool" + In);
        // Each device shows its own fields.
        for (int Index = 0; Index < Tool.cmbDeviceList->Items()->Count(); ++Index) {
            kvtest::ChooseItem(&Tool, "cmbDeviceList", Index);
            ExpectNothingTyped(&Tool, "device data tool for " + std::string(Tool.SelectedDevice) + In);
        }
        frmTool = nullptr;

        TfrmWireless Wireless(Main);
        ExpectNothingTyped(&Wireless, "wireless modules" + In);
        TfrmMacAddress MacAddress(nullptr, "");
        ExpectNothingTyped(&MacAddress, "module address" + In);
        TfrmPassword Password(nullptr, "", 1);
        ExpectNothingTyped(&Password, "password" + In);
        TStringList Modules;
        Modules.Add("F2M03GLA 00:07:80:12:34:56");
        Modules.Add("BISM2 00:80:98:AB:CD:EF");
        int Chosen = -1;
        TfrmLista Lista(nullptr, &Chosen, &Modules, "");
        ExpectNothingTyped(&Lista, "module list" + In);
        TfrmSceltaMarchio Brands(nullptr, *pers);
        ExpectNothingTyped(&Brands, "brand choice" + In);
    }
}

} // namespace
