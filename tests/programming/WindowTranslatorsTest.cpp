// Each window's translator: its name, its dictionary and the properties it translates, as the window's form
// lists them.
#include "programming/FrmLista.h"
#include "programming/FrmSelOpts.h"
#include "programming/FrmTipo.h"
#include "programming/MainWindowFixture.h"
#include "programming/PopUp1.h"

#include "localisation/LxTranslator.h"
#include "personalisation/Personalizzazione.h"
#include "personalisation/SceltaMarchio.h"
#include "rtl/Strings.h"
#include "tools/FrmLogo.h"
#include "tools/FrmMacAddress.h"
#include "tools/FrmTool.h"
#include "tools/FrmWireless.h"
#include "tools/Password.h"
#include "utilfunctions/FrmMessage.h"
#include "utilfunctions/Versione.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using WindowTranslators = kvtest::MainWindowTest;

// The targets in their order, blank-separated: a property of any class by its name, a class's property as
// "Class.Property", an excluded one after a minus sign.
std::string TargetsText(const TLxTargetProperties& Targets) {
    // Builds "Hint Caption" style text for an exact comparison, so the order of the list counts as
    // well as its content. The minus comes before the class: an excluded Text of TMemo would read
    // "-TMemo.Text". An empty list gives an empty text.
    std::string Text;
    for (int I = 0; I < Targets.GetCount(); ++I) {
        const TLxTargetProperty& Item = Targets.GetItems(I);
        // The blank goes before each item but the first, so the text neither starts nor ends with
        // one.
        if (!Text.empty())
            Text += ' ';
        if (Item.Type == lxttExclude)
            Text += '-';
        if (!Item.ClassName.empty()) {
            Text += Item.ClassName;
            Text += '.';
        }
        Text += Item.PropertyName;
    }
    return Text;
}

TEST_F(WindowTranslators, EachWindowTranslatesWhatItsFormLists) {
    std::FILE* LogoSlot = nullptr;
    // Passed by address to the list window below. They are declared before Windows, so they are
    // destroyed after the windows that were given their addresses.
    int Chosen = -1;
    TStringList Modules;
    std::vector<std::unique_ptr<TComponent>> Windows;
    Windows.push_back(std::make_unique<TfrmLogo>(nullptr, LogoSlot));
    Windows.push_back(std::make_unique<TfrmWireless>(Main));
    Windows.push_back(std::make_unique<TfrmTool>(Main, TToolPort{Main->Comm, 1, nullptr}));
    Windows.push_back(std::make_unique<TPopUp1>(nullptr));
    Windows.push_back(std::make_unique<TfrmTipo>(nullptr));
    Windows.push_back(std::make_unique<TfrmPassword>(nullptr));
    Windows.push_back(std::make_unique<TfrmMacAddress>(nullptr, ""));
    Windows.push_back(std::make_unique<TfrmSelOpts>(nullptr));
    Windows.push_back(std::make_unique<TfrmVersione>(nullptr));
    Windows.push_back(std::make_unique<TfrmLista>(nullptr, &Chosen, &Modules, ""));
    Windows.push_back(std::make_unique<TfrmMessage>("Kestrovane"));
    Windows.push_back(std::make_unique<TfrmSceltaMarchio>(nullptr, *pers));
    // Finds a window by its run-time class name. The main window belongs to the fixture and is not
    // in Windows, so it is tried first. An unknown name gives null, which stops the test at the
    // check in the loop below.
    auto Window = [&](const AnsiString& ClassName) -> TComponent* {
        if (ClassName == Main->ClassName())
            return Main;
        for (const auto& W : Windows)
            if (W->ClassName() == ClassName)
                return W.get();
        return nullptr;
    };

    // Targets is compared as a whole, so the same properties in another order fail: the main
    // window has Items before Filter, the logo window after Title. In the wireless window
    // "TMemo.Text" limits Text to memos, while the bare names carry no class.
    const struct {
        const char* Window;
        const char* Translator;
        const char* Targets;
    } Cases[] = {
        {"TfrmMain", "Translator", "Hint Caption Items Filter Title Header"},
        {"TfrmLogo", "Translator", "Hint Caption Filter Title Items Header"},
        {"TfrmWireless", "LxTranslator1", "Hint Caption Items TMemo.Text Cells"},
        {"TfrmTool", "LxTranslator1", "Hint Caption Items"},
        {"TPopUp1", "Translator", "Hint Caption"},
        {"TfrmTipo", "LxTranslator1", "Hint Caption"},
        {"TfrmPassword", "LxTranslator1", "Hint Caption"},
        {"TfrmMacAddress", "LxTranslator1", "Hint Caption"},
        {"TfrmSelOpts", "LxTranslator1", "Hint Caption"},
        {"TfrmVersione", "LxTranslator1", "Hint Caption"},
        // The list choice shares the connection choice's base and buttons; the message box and the brand
        // choice hold captions only.
        {"TfrmLista", "LxTranslator1", "Hint Caption"},
        {"TfrmMessage", "Translator", "Hint Caption"},
        {"TfrmSceltaMarchio", "Translator", "Hint Caption"},
    };
    // The extra one is the main window: twelve windows built here and Main make thirteen cases. A
    // window added to one list but not to the other stops the test here.
    ASSERT_EQ(std::size(Cases), Windows.size() + 1);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Window);
        TComponent* Form = Window(C.Window);
        ASSERT_NE(Form, nullptr);
        // Looks only at the components that the form lists as its own. There must be exactly one
        // translator, since the checks after the size check read the first element; the assertion
        // ends the test before they could read an empty vector.
        std::vector<TLxTranslator*> Translators;
        for (int I = 0; I < Form->ComponentCount(); ++I)
            if (auto* T = dynamic_cast<TLxTranslator*>(Form->Components(I)))
                Translators.push_back(T);
        ASSERT_EQ(Translators.size(), 1u);
        EXPECT_EQ(Translators[0]->Name(), C.Translator);
        EXPECT_EQ(Translators[0]->DictionaryName(), "Dictionary1");
        EXPECT_EQ(TargetsText(*Translators[0]->Targets()), C.Targets);
    }
}

} // namespace
