// Controls: keys and their handlers, inherited fonts and colours, alignment, published properties, and the
// behaviour of the stock controls that the windows rely on.
#include "framework/Buttons.h"
#include "framework/CheckListBox.h"
#include "framework/ComCtrls.h"
#include "framework/CommonDialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"
#include "support/GuiHarness.h"
#include "support/PointerInput.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <fstream>

#include <string>
#include <vector>

namespace {

// The fixture gives every test a new form with a client area of 400 by 300. The tests put controls
// on it, drive them from code or through the simulated input of the kvtest helpers, and then check
// properties, event logs or the Qt widgets underneath. The name given to Make is also how helpers
// such as TypeText, ChooseItem and Click find their target on the form. Handlers capture the
// test's locals by reference, so counts and logs are read directly after the input. Tests that
// send keys or clicks show the form first.
class ControlsTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Form = new TForm(nullptr);
        Form->SetClientWidth(400);
        Form->SetClientHeight(300);
    }
    void TearDown() override {
        // The form goes before the base class tears down, the reverse of SetUp, so it exists only
        // while the GuiTest environment is in place.
        delete Form;
        GuiTest::TearDown();
    }

    // Without a Parent the control lands directly on the form. The form is passed as the first
    // argument in either case, so a control nested in a panel or group box still belongs to the
    // form.
    template <class T>
    T* Make(const char* Name, TWinControl* Parent = nullptr) {
        return kvtest::NewControl<T>(Form, Parent != nullptr ? Parent : Form, Name);
    }

    TForm* Form = nullptr;
};

TEST_F(ControlsTest, KeyPressHandlersChangeOrSwallowTypedKeys) {
    struct Case {
        const char* Name;
        std::function<void(char&)> Handler;
        const char* Typed;
        const char* Expected;
    };
    // In the digits case the handler turns 'a', '-', 'b' and the space into 0, which drops them,
    // so "a1-b2 3" leaves "123". It lets '\b' through because Backspace also arrives as a key
    // press. In the upper-case one 'a' is 97 and 97 - 32 gives 65, which is 'A', while '1' passes
    // unchanged.
    const Case Cases[] = {
        {"edtPlain", [](char&) {}, "a1-b2", "a1-b2"},
        {"edtDigits", [](char& Key) { Key = (Key >= '0' && Key <= '9') || Key == '\b' ? Key : 0; }, "a1-b2 3",
         "123"},
        {"edtUpper", [](char& Key) { Key = (Key >= 'a' && Key <= 'z') ? char(Key - 32) : Key; }, "ab1c",
         "AB1C"},
    };
    Form->Show();
    for (const Case& C : Cases) {
        auto* Edit = Make<TEdit>(C.Name);
        // Key is handed on by reference, so what the case's handler writes reaches the edit that
        // raised the event.
        Edit->OnKeyPress = [&](TObject*, char& Key) {
            C.Handler(Key);
        };
        kvtest::TypeText(Form, C.Name, C.Typed);
        EXPECT_EQ(Edit->Text(), C.Expected) << C.Name;
    }
}

TEST_F(ControlsTest, KeyPreviewLetsTheFormSeeAndSwallowKeysFirst) {
    auto* Edit = Make<TEdit>("edtValue");
    std::string Seen;
    Form->SetKeyPreview(true);
    // The form records the key before it zeroes it. Seen therefore holds all of "axb", while the
    // edit, which gets the key after the form, ends up with "ab".
    Form->OnKeyPress = [&](TObject*, char& Key) {
        Seen += Key;
        if (Key == 'x') {
            Key = 0;
        }
    };
    Form->Show();
    kvtest::TypeText(Form, "edtValue", "axb");
    EXPECT_EQ(Seen, "axb");
    EXPECT_EQ(Edit->Text(), "ab");
}

TEST_F(ControlsTest, KeyDownHandlersSeeVirtualKeysAndCanCancelThem) {
    auto* Edit = Make<TEdit>("edtValue");
    std::vector<uint16_t> Keys;
    Edit->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
        Keys.push_back(Key);
        if (Key == VK_RETURN) {
            Key = 0; // no default button reacts
        }
    };
    auto* Ok = Make<TButton>("cmdOk");
    Ok->SetDefault(true);
    bool Clicked = false;
    Ok->OnClick = [&](TObject*) {
        Clicked = true;
    };
    Form->Show();
    kvtest::TypeText(Form, "edtValue", "A");
    kvtest::PressKey(Form, "edtValue", VK_RETURN);
    // A typed capital A arrives as one virtual key, with no entry of its own for Shift. Return is
    // logged before the handler sets it to 0, so it appears here although the default button never
    // reacts to it.
    EXPECT_EQ(Keys, (std::vector<uint16_t>{'A', VK_RETURN}));
    EXPECT_FALSE(Clicked);
}

// Alt with a letter presses the control whose caption underlines that letter, from wherever the focus is; a
// letter that names no control does nothing: no field types it, no list or drop-down list jumps to an item
// with it. The key-down handlers still see the key. Qt's own windows (message boxes, file dialogs) follow the
// same rule. In an open popup menu, Alt with a letter chooses the line that underlines it.
TEST_F(ControlsTest, AltWithALetterThatNamesNoControlDoesNothing) {
    auto* Edit = Make<TEdit>("edtName");
    auto* Combo = Make<TComboBox>("cmbDevice");
    auto* List = Make<TComboBox>("cmbFixed");
    List->SetStyle(csDropDownList);
    auto* ListBox = Make<TListBox>("lstItems");
    auto* Memo = Make<TMemo>("memNotes");
    // Each list has an item starting with q and one starting with z. A list that searched by the
    // typed letter would leave index 0, "apple", for 1 or 2, and the comparison with Before would
    // show it.
    for (TStrings* Items : {Combo->Items(), List->Items(), ListBox->Items()})
        for (const char* Item : {"apple", "quince", "zebra"})
            Items->Add(Item);
    auto* Go = Make<TButton>("cmdGo");
    Go->SetCaption("&Go");
    int Clicks = 0;
    Go->OnClick = [&](TObject*) {
        ++Clicks;
    };
    std::vector<uint16_t> KeysDown;
    // Only the edit has a key-down handler, so KeysDown is filled in the first round of the loop
    // below and stays as it is for the other four controls.
    Edit->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) {
        if (Shift.Contains(ssAlt))
            KeysDown.push_back(Key);
    };
    Form->Show();
    // Takes the state of all five controls at once, so each round also notices a key that changed
    // a control other than the focused one.
    const auto Values = [&] {
        return std::vector<std::string>{Edit->Text(), Combo->Text(), std::to_string(List->ItemIndex()),
                                        std::to_string(ListBox->ItemIndex()), Memo->Text()};
    };
    Edit->SetText("x");
    Combo->SetText("y");
    List->SetItemIndex(0);
    ListBox->SetItemIndex(0);
    Memo->SetText("m");
    const std::vector<std::string> Before = Values();
    for (TWinControl* Control : std::initializer_list<TWinControl*>{Edit, Combo, List, ListBox, Memo}) {
        SCOPED_TRACE(Control->Name());
        Control->SetFocus();
        ASSERT_TRUE(kvtest::WaitUntil([Control] { return Control->Focused(); }));
        // The count starts again for each control, so that Alt+G has to press the button exactly
        // once from every starting focus.
        Clicks = 0;
        kvtest::PressAltKeyAtFocus('q');
        kvtest::PressAltKeyAtFocus('z');
        kvtest::PressAltKeyAtFocus('q', true);
        EXPECT_EQ(Values(), Before);
        kvtest::PressAltKeyAtFocus('g');
        EXPECT_TRUE(kvtest::WaitUntil([&] { return Clicks == 1; }));
    }
    // The three presses that name no control reached the edit's handler as upper-case virtual
    // keys. The 'G' is missing because Alt with that letter went to the button and not to the
    // focused edit.
    EXPECT_EQ(KeysDown, (std::vector<uint16_t>{'Q', 'Z', 'Q'}));

    auto* Menu = new TPopupMenu(Form);
    std::vector<AnsiString> Chosen;
    for (const char* Caption : {"&Open", "&Zoom"}) {
        auto* Item = new TMenuItem(Form);
        Item->SetCaption(Caption);
        // Item is captured by value because the loop variable is gone when the menu calls the
        // handler; Chosen is captured by reference and outlives the menu's run.
        Item->OnClick = [&Chosen, Item](TObject*) {
            Chosen.push_back(Item->Caption());
        };
        Menu->Items()->Add(Item);
    }
    // The key press is set up before Popup is called, because the result is checked straight after
    // Popup returns. It waits until Qt reports an active popup, so that the key goes to the menu
    // and not to the form.
    const kvtest::ActWhen Press([] { return QApplication::activePopupWidget() != nullptr; },
                                [] { kvtest::PressAltKeyAtFocus('z'); });
    Menu->Popup(10, 10);
    EXPECT_EQ(Chosen, std::vector<AnsiString>{"&Zoom"});

    // A plain Qt window with no framework control in it, to check that the rule also holds there.
    QWidget Window;
    auto* Field = new QLineEdit(&Window);
    Window.show();
    Window.activateWindow();
    Field->setFocus();
    ASSERT_TRUE(kvtest::WaitUntil([Field] { return Field->hasFocus(); }));
    kvtest::PressAltKeyAtFocus('q');
    EXPECT_EQ(Field->text().toStdString(), "");
}

TEST_F(ControlsTest, ChildrenFollowTheParentsFontAndColourUntilGivenTheirOwn) {
    auto* Panel = Make<TPanel>("Panel1");
    auto* Inherits = Make<TLabel>("lblInherits", Panel);
    auto* Own = Make<TLabel>("lblOwn", Panel);
    // Changing one attribute gives the label a font of its own as a whole. ParentFont turns false,
    // and the height set on the form further down does not reach this label either.
    Own->Font()->SetColor(clRed);
    EXPECT_FALSE(Own->ParentFont());

    // These changes come after the labels were made, so they have to travel from the form through
    // the panel to the label that still follows.
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-16);
    Panel->SetColor(clNavy);
    EXPECT_EQ(Inherits->Font()->Name(), "Arial");
    EXPECT_EQ(Inherits->Font()->Height(), -16);
    EXPECT_TRUE(Inherits->ParentFont());
    EXPECT_EQ(Inherits->Color(), clNavy);
    EXPECT_EQ(Own->Font()->Color(), clRed);
    EXPECT_NE(Own->Font()->Height(), -16);

    // Following again takes over the parent's current font at once, without waiting for its next
    // change.
    Own->SetParentFont(true);
    EXPECT_EQ(Own->Font()->Height(), -16);
}

// A control shows its hint as its parent does until it is given a ShowHint of its own; only then is its
// ShowHint stored with the form.
TEST_F(ControlsTest, ChildrenFollowTheParentsShowHintUntilGivenTheirOwn) {
    auto* Panel = Make<TPanel>("pnlPort");
    auto* Inherits = Make<TLabel>("lblInherits", Panel);
    auto* Own = Make<TEdit>("edtOwn", Panel);
    // Stays null until the last step creates the label, so it may be read only after the loop.
    TControl* Later = nullptr;
    for (TControl* Control : {static_cast<TControl*>(Inherits), static_cast<TControl*>(Own)})
        Control->SetHint("COM port");
    // The four flags are the values expected after the step has run. The steps build on each
    // other: each starts from the state the one before it left, so they cannot be reordered or
    // removed singly.
    struct Step {
        const char* Name;
        std::function<void()> Do;
        bool Panel, Inherits, Own, OwnFollows;
    };
    const Step Steps[] = {
        {"form shows hints", [&] { Form->SetShowHint(true); }, true, true, true, true},
        {"edit hides its own", [&] { Own->SetShowHint(false); }, true, true, false, false},
        {"form hides hints", [&] { Form->SetShowHint(false); }, false, false, false, false},
        {"form shows them again", [&] { Form->SetShowHint(true); }, true, true, false, false},
        {"edit follows again", [&] { Own->SetParentShowHint(true); }, true, true, true, true},
        {"panel hides its own", [&] { Panel->SetShowHint(false); }, false, false, false, true},
        {"a control placed later",
         [&] {
             // Make first puts the label on the form, whose hints are on at this point. Moving it
             // to the panel, which hides its own, has to make it take the new parent's value, so
             // it ends with false.
             Later = Make<TLabel>("lblLater");
             Later->SetParent(Panel);
         },
         false, false, false, true},
    };
    const TPropInfo* ShowHint = TControl::StaticClassInfo().FindProperty("ShowHint");
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Name);
        S.Do();
        EXPECT_EQ(Panel->ShowHint(), S.Panel);
        EXPECT_EQ(Inherits->ShowHint(), S.Inherits);
        EXPECT_EQ(Own->ShowHint(), S.Own);
        EXPECT_EQ(Own->ParentShowHint(), S.OwnFollows);
        // The Hint text stays "COM port" throughout; what changes is whether the Qt widget carries
        // a tool tip, which must be empty whenever the control does not show hints.
        EXPECT_EQ(Own->Widget()->toolTip().isEmpty(), !S.Own);
        // Stored is the opposite of following: once the edit has been given its own value the
        // property is written with the form, and after SetParentShowHint(true) it no longer is.
        EXPECT_EQ(ShowHint->StoredFor(Own), !S.OwnFollows);
    }
    EXPECT_FALSE(Later->ShowHint());
    EXPECT_FALSE(Panel->ParentShowHint());
    EXPECT_TRUE(Inherits->ParentShowHint());
}

TEST_F(ControlsTest, AlignedChildrenShareTheClientAreaInAlignOrder) {
    auto* Top = Make<TPanel>("pnlTop");
    auto* Bottom = Make<TPanel>("pnlBottom");
    auto* Left = Make<TPanel>("pnlLeft");
    auto* Client = Make<TPanel>("pnlClient");
    Top->SetHeight(30);
    Bottom->SetHeight(20);
    Left->SetWidth(50);
    // The alignments are set in the reverse of the order in which they take space, so the result
    // must not depend on the order of the calls.
    Client->SetAlign(alClient);
    Left->SetAlign(alLeft);
    Bottom->SetAlign(alBottom);
    Top->SetAlign(alTop);
    // Top and bottom are served first and take the full width: 0 to 30, and 300 - 20 = 280 to 300.
    // The left panel gets 50 of what remains between 30 and 280, and the client panel fills the
    // rest, from 50 to 400.
    EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, 400, 30));
    EXPECT_EQ(Bottom->BoundsRect(), Rect(0, 280, 400, 300));
    EXPECT_EQ(Left->BoundsRect(), Rect(0, 30, 50, 280));
    EXPECT_EQ(Client->BoundsRect(), Rect(50, 30, 400, 280));
    // A hidden control gives up its strip, so the client panel grows up to 0 without another
    // SetAlign. The same happens to its right edge when the form widens to 500.
    Top->SetVisible(false);
    EXPECT_EQ(Client->BoundsRect(), Rect(50, 0, 400, 280));
    Form->SetClientWidth(500);
    EXPECT_EQ(Client->BoundsRect(), Rect(50, 0, 500, 280));
}

TEST_F(ControlsTest, ThemingAndTranslationReachPropertiesThroughTypeInformation) {
    auto* Label = Make<TLabel>("lblTitle");
    auto* Edit = Make<TEdit>("edtValue");
    auto* Combo = Make<TComboBox>("cmbxPort");
    auto* Group = Make<TRadioGroup>("rdgrpBaud");
    struct Case {
        TControl* Control;
        const char* Property;
        bool Published;
    };
    // FindProperty works on the run-time class of each control and returns null for a name that is
    // not published. An edit offers its contents as Text and has no published Caption.
    const Case Cases[] = {
        {Label, "Caption", true}, {Label, "Color", true},   {Label, "Font", true},   {Label, "Tag", true},
        {Label, "Hint", true},    {Edit, "Caption", false}, {Edit, "Text", true},    {Combo, "Items", true},
        {Group, "Items", true},   {Group, "Caption", true}, {Form, "Caption", true},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(C.Control->ClassType().FindProperty(C.Property) != nullptr, C.Published)
            << C.Control->ClassName() << "." << C.Property;
    }
    // The setter has to fit the kind of property: SetStr for text, SetOrd for numbers and colours,
    // SetLines for string lists. The values are then read back through the ordinary accessors,
    // which shows that both ways reach the same state.
    Label->ClassType().FindProperty("Caption")->SetStr(Label, "Stato");
    Label->ClassType().FindProperty("Tag")->SetOrd(Label, 304);
    Label->ClassType().FindProperty("Color")->SetOrd(Label, clYellow);
    Combo->ClassType().FindProperty("Items")->SetLines(Combo, {"COM1", "COM2"});
    Group->ClassType().FindProperty("Items")->SetLines(Group, {"9600", "19200"});
    EXPECT_EQ(Label->Caption(), "Stato");
    EXPECT_EQ(Label->Tag(), 304);
    EXPECT_EQ(Label->Color(), clYellow);
    EXPECT_EQ(Combo->Items()->Count(), 2);
    EXPECT_EQ(Group->Buttons(1)->Caption(), "19200");
    // GetObject hands out the label's own font and not a copy, so a change made through this
    // pointer is a change to the label.
    auto* Font = dynamic_cast<TFont*>(Label->ClassType().FindProperty("Font")->GetObject(Label));
    ASSERT_NE(Font, nullptr);
    EXPECT_EQ(Font, Label->Font());
}

TEST_F(ControlsTest, RadioGroupItemIndexFollowsClicksAndRaisesOnClick) {
    auto* Group = Make<TRadioGroup>("rdgrpBaudRate");
    Group->SetBounds(10, 10, 120, 130);
    for (const char* Rate : {"9600", "19200", "38400", "57600", "115200"}) {
        Group->Items()->Add(Rate);
    }
    int Clicks = 0;
    Group->OnClick = [&](TObject*) {
        ++Clicks;
    };
    // Setting the index from code raises OnClick here, even before the form is shown. A combo box
    // behaves differently: its SetItemIndex raises no OnChange.
    Group->SetItemIndex(4);
    EXPECT_EQ(Clicks, 1);
    Form->Show();
    kvtest::ChooseItem(Form, "rdgrpBaudRate", 1);
    EXPECT_EQ(Group->ItemIndex(), 1);
    EXPECT_EQ(Clicks, 2);
    EXPECT_FALSE(Group->Buttons(4)->Checked());
    // Items behind the checked one are removed, the last first, so that index 3 still means
    // "57600" in the second call. The choice at index 1 must survive both.
    Group->Items()->Delete(4);
    Group->Items()->Delete(3);
    EXPECT_EQ(Group->ItemIndex(), 1);
}

// A click gives the item the focus, so that the arrow keys go on from it; Tab stops at the checked item.
TEST_F(ControlsTest, AClickedRadioItemTakesTheFocusAndTheArrowsGoOnFromIt) {
    auto* Group = Make<TRadioGroup>("rdgrpBaudRate");
    Group->SetBounds(10, 10, 120, 130);
    for (const char* Rate : {"9600", "19200", "38400", "57600", "115200"}) {
        Group->Items()->Add(Rate);
    }
    Group->SetItemIndex(0);
    Form->Show();
    // The focus starts on item 0, so the click on item 2 has to move it and not just the check
    // mark.
    Group->Buttons(0)->SetFocus();
    ASSERT_TRUE(kvtest::WaitUntil([Group] { return Group->Buttons(0)->Focused(); }));
    kvtest::ClickAt(Group->Buttons(2), 8, 8); // on its circle: the middle of a short caption is no hit
    EXPECT_EQ(Group->ItemIndex(), 2);
    EXPECT_TRUE(Group->Buttons(2)->Focused());
    kvtest::PressKeyAtFocus(Form, VK_DOWN);
    EXPECT_EQ(Group->ItemIndex(), 3);
    EXPECT_TRUE(Group->Buttons(3)->Focused());
    for (int i = 0; i < Group->Items()->Count(); ++i) {
        // The arrow key moved the check from 2 to 3, and the tab stop must have gone with it:
        // exactly one item of the group has it.
        EXPECT_EQ(Group->Buttons(i)->TabStop(), i == 3) << i;
    }
}

// The arrows go round the items in the group's order, whatever the columns put side by side, and wrap at
// its ends; the check and the group's OnClick follow the focus.
TEST_F(ControlsTest, ArrowsGoRoundARadioGroupInItsOrder) {
    auto* Group = Make<TRadioGroup>("rdgrpBaudRate");
    Group->SetBounds(10, 10, 250, 96);
    Group->SetColumns(3);
    for (const char* Rate : {"9600", "19200", "38400", "57600", "115200"}) {
        Group->Items()->Add(Rate);
    }
    int Clicks = 0;
    Group->OnClick = [&](TObject*) {
        ++Clicks;
    };
    Form->Show();
    ASSERT_TRUE(kvtest::WaitUntil([this] { return Form->Active(); }));
    // The first callback resets the count before a round and the second checks it afterwards. With
    // five items, one full round back to the start makes five moves, and each has to raise the
    // group's OnClick once.
    kvtest::ExpectArrowRounds(
        Form, Group, [&] { Clicks = 0; }, [&](uint16_t Key) { EXPECT_EQ(Clicks, 5) << "key " << Key; });
}

// A disabled group looks disabled throughout: its items' texts take the grey of its caption, as a disabled
// label's text does, and a click changes nothing; enabled again, the texts are in their font colour and a
// click chooses.
TEST_F(ControlsTest, ADisabledRadioGroupGreysItsItemsTexts) {
    auto* Group = Make<TRadioGroup>("rdgrpBaudRate");
    Group->SetBounds(10, 10, 250, 96);
    Group->SetColumns(3);
    Group->Font()->SetStyle({fsBold});
    for (const char* Rate : {"9600", "19200", "38400", "57600", "115200"}) {
        Group->Items()->Add(Rate);
    }
    Group->SetItemIndex(4);
    Form->Show();
    // Disabled comes first on purpose of the check: the group starts at item 4, so a click that
    // got through would show as 1. After the enabled round the index is already 1, and the same
    // click would prove nothing.
    for (const bool Enabled : {false, true}) {
        SCOPED_TRACE(Enabled ? "enabled" : "disabled");
        static_cast<TControl*>(Group)->SetEnabled(Enabled);
        kvtest::ClickAt(Group->Buttons(1), 30, 8); // on its text
        EXPECT_EQ(Group->ItemIndex(), Enabled ? 1 : 4);
        for (int i = 0; i < Group->Items()->Count(); ++i) {
            const kvtest::Image Item = kvtest::RenderToPng(
                Group->Buttons(i), "radio-item-" + std::to_string(i) + (Enabled ? "-enabled" : "-disabled"));
            // No pixel of a disabled item may be pure black, its circle included, while an enabled
            // one must have some from its text.
            EXPECT_EQ(Item.Count(clBlack) > 0, Enabled) << i;
            if (!Enabled) {
                // The picture holds plain colour values, so the system colour has to be resolved
                // with ColorToRGB before its pixels can be counted.
                EXPECT_GT(Item.Count(ColorToRGB(clGrayText)), 0) << i;
            }
        }
    }
}

// Radio buttons on one parent are a group of their own: the arrows pass over hidden and disabled items and
// leave the other controls beside them alone.
TEST_F(ControlsTest, ArrowsPassOverRadioButtonsThatCannotTakeTheFocus) {
    auto* Box = Make<TGroupBox>("grpLanguage");
    Box->SetBounds(10, 10, 160, 150);
    TRadioButton* Items[5];
    for (int i = 0; i < 5; ++i) {
        Items[i] = Make<TRadioButton>(("rdLanguage" + std::to_string(i)).c_str(), Box);
        Items[i]->SetBounds(10, 15 + 24 * i, 140, 22);
    }
    // With item 2 hidden and item 4 disabled, items 0, 1 and 3 remain. Down from 0 therefore goes
    // 1, 3 and back to 0, and Up goes 3, 1, 0.
    Items[2]->SetVisible(false);
    Items[4]->SetEnabled(false);
    auto* Next = Make<TButton>("cmdNext", Box);
    Next->SetBounds(10, 125, 75, 22);
    Form->Show();
    ASSERT_TRUE(kvtest::WaitUntil([this] { return Form->Active(); }));
    const struct {
        uint16_t Key;
        int Round[3]; // from item 0
    } Cases[] = {{VK_DOWN, {1, 3, 0}}, {VK_UP, {3, 1, 0}}};
    for (const auto& C : Cases) {
        // Clicking item 0 gives both rounds the same starting point, with the focus and the check
        // on it.
        kvtest::ClickAt(Items[0], 8, 8);
        for (int Item : C.Round) {
            kvtest::PressKeyAtFocus(Form, C.Key);
            EXPECT_TRUE(Items[Item]->Focused()) << "key " << C.Key << " item " << Item;
            EXPECT_TRUE(Items[Item]->Checked()) << "key " << C.Key << " item " << Item;
        }
    }
}

// The edit masks what is typed with its own character, not the desktop's bullet.
TEST_F(ControlsTest, APasswordEditShowsItsOwnCharacterForEachTypedOne) {
    auto* Edit = Make<TEdit>("edtPassword");
    Form->Show();
    const struct {
        char PasswordChar;
        const char* Shown;
    } Cases[] = {{'*', "******"}, {'#', "######"}, {0, "secret"}};
    for (const auto& C : Cases) {
        Edit->SetPasswordChar(C.PasswordChar);
        // One edit serves all cases, so it is emptied first; otherwise the second case would end
        // with the word twice.
        Edit->Clear();
        kvtest::TypeText(Form, "edtPassword", "secret");
        EXPECT_EQ(Edit->Text(), "secret");
        // Text gives the real contents under any mask. displayText is what the Qt field shows: six
        // mask characters for six letters, or the word itself when the password character is 0.
        EXPECT_EQ(static_cast<QLineEdit*>(Edit->Widget())->displayText().toStdString(), C.Shown);
    }
    // The last case left the mask off, so it is put back before the picture is made. Nothing is
    // checked on the picture.
    Edit->SetPasswordChar('*');
    kvtest::RenderToPng(Edit, "password-edit");
}

TEST_F(ControlsTest, PageControlChangesPagesUnlessOnChangingVetoes) {
    auto* Pages = Make<TPageControl>("PageControl");
    Pages->SetBounds(0, 0, 300, 200);
    auto* First = Make<TTabSheet>("TabSheet1");
    First->SetPageControl(Pages);
    First->SetCaption("First");
    auto* Second = Make<TTabSheet>("TabSheet2");
    Second->SetPageControl(Pages);
    Second->SetCaption("Second");
    // The first sheet added becomes the active page without being asked to.
    EXPECT_EQ(Pages->ActivePage(), First);
    bool Allow = false;
    int Changes = 0;
    // The handler reads Allow when it is called, so the same handler refuses the first attempt and
    // lets the second one pass.
    Pages->OnChanging = [&](TObject*, bool& AllowChange) {
        AllowChange = Allow;
    };
    Pages->OnChange = [&](TObject*) {
        ++Changes;
    };
    Form->Show();
    kvtest::ChooseItem(Form, "PageControl", 1);
    EXPECT_EQ(Pages->ActivePage(), First);
    Allow = true;
    kvtest::ChooseItem(Form, "PageControl", 1);
    EXPECT_EQ(Pages->ActivePage(), Second);
    // One change after two attempts: the refused one raised no OnChange.
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(Second->Showing());
    EXPECT_FALSE(First->Showing());

    // Hidden tabs: the pages fill the control and change only in code, without events.
    First->SetTabVisible(false);
    Second->SetTabVisible(false);
    Pages->SetActivePageIndex(0);
    EXPECT_EQ(First->BoundsRect(), Rect(0, 0, 300, 200));
    EXPECT_EQ(Changes, 1);
    // Freeing a sheet also takes it out of its page control, so the count drops to 1 with no
    // separate call to remove it.
    delete Second;
    EXPECT_EQ(Pages->PageCount(), 1);
}

TEST_F(ControlsTest, DropDownListChoiceSetsItemIndexAndRaisesOnChange) {
    auto* Combo = Make<TComboBox>("cmbxCOMPortSelection");
    Combo->SetStyle(csDropDownList);
    for (int i = 1; i <= 256; ++i) {
        Combo->Items()->Add("COM" + std::to_string(i));
    }
    // The 256 ports take the indexes 0 to 255, so this entry has index 256, the one chosen by the
    // simulated user below.
    Combo->Items()->Add("PCMCIA");
    int Changes = 0;
    Combo->OnChange = [&](TObject*) {
        ++Changes;
    };
    Combo->SetItemIndex(2);
    EXPECT_EQ(Combo->Text(), "COM3");
    // Setting the index from code changes the text but raises no event; the single OnChange
    // counted further down comes from the user's choice.
    EXPECT_EQ(Changes, 0);
    Form->Show();
    kvtest::ChooseItem(Form, "cmbxCOMPortSelection", 256);
    EXPECT_EQ(Combo->ItemIndex(), 256);
    EXPECT_EQ(Combo->Text(), "PCMCIA");
    EXPECT_EQ(Changes, 1);
    Combo->SetText("COM10");
    // Assigning a text selects the item that matches it as a whole: "COM10" is the tenth entry,
    // index 9, and not "COM1" at index 0 or "COM100" at 99.
    EXPECT_EQ(Combo->ItemIndex(), 9);
}

TEST_F(ControlsTest, OwnerDrawnListBoxPaintsItsItemsThroughOnDrawItem) {
    auto* List = Make<TListBox>("lstbxVeicoli");
    List->SetBounds(0, 0, 200, 100);
    List->SetStyle(lbOwnerDrawFixed);
    List->SetItemHeight(32);
    List->Items()->Add("Alpha");
    List->Items()->Add("Beta");
    std::vector<int> Drawn;
    // The handler paints through the list's own canvas, within the rectangle it is given. The
    // height of that rectangle comes from SetItemHeight and not from the font.
    List->OnDrawItem = [&](TWinControl*, int Index, const TRect& Rect, TOwnerDrawState) {
        Drawn.push_back(Index);
        EXPECT_EQ(Rect.Height(), 32);
        List->Canvas()->FillRect(Rect);
        List->Canvas()->TextOut(Rect.Left + 2, Rect.Top + 2, List->Items()->Get(Index));
    };
    Form->Show();
    kvtest::RenderToPng(List, "owner-drawn-list");
    // How often an item is painted depends on the widget, so the test asks only that the second
    // item was drawn at least once.
    EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), 1), Drawn.end());
    kvtest::ChooseItem(Form, "lstbxVeicoli", 1);
    EXPECT_EQ(List->ItemIndex(), 1);
}

TEST_F(ControlsTest, AButtonFreedByItsOwnClickHandlerIsSafe) {
    auto* Button = Make<TButton>("cmdProduct");
    bool Ran = false;
    Button->OnClick = [&](TObject* Sender) {
        // The handler goes on after its button is gone and still uses its captures to set Ran.
        // Whoever calls it must therefore keep the handler itself alive until it returns, and must
        // not touch the button afterwards.
        delete Sender; // as a page rebuilding its buttons does
        Ran = true;
    };
    Form->Show();
    kvtest::Click(Form, "cmdProduct");
    // Events still waiting for the freed button are handled here, so that a late use of it would
    // happen inside the test.
    kvtest::Settle();
    EXPECT_TRUE(Ran);
    EXPECT_EQ(Form->FindComponent("cmdProduct"), nullptr);
}

// A display control whose data went away: every paint fails the same way.
class TFailingMeter : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // True while the inherited PaintControl runs. Nothing resets it if an exception leaves that
    // call, so it returns to false only when the base class keeps the failure of Paint to itself.
    bool InPaintPass = false;

protected:
    void PaintControl() override {
        InPaintPass = true;
        TGraphicControl::PaintControl();
        InPaintPass = false;
    }
    void Paint() override { throw EInOutError("meter gone"); }
};

TEST_F(ControlsTest, APaintFailureIsReportedOnceAndAfterThePaintPass) {
    auto* Meter = kvtest::NewControl<TFailingMeter>(Form, Form, "Meter", 10, 10, 50, 20);
    std::vector<bool> ReportedWhilePainting;
    // Application is shared beyond this test, and the handler refers to locals of the test body.
    // It is therefore taken off again before the test ends.
    Application->OnException = [&](TObject*, Exception& E) {
        EXPECT_EQ(E.Message, "meter gone");
        ReportedWhilePainting.push_back(Meter->InPaintPass);
    };
    Form->Show();
    for (int Tick = 0; Tick < 3; ++Tick) {
        Meter->Repaint();
        kvtest::Settle();
    }
    Application->OnException = nullptr;
    // A list with the single element false: three failed paints gave one report, and that one came
    // when PaintControl had already returned.
    EXPECT_EQ(ReportedWhilePainting, std::vector<bool>{false});
}

// OnEnter and OnExit follow the form's active control; focus that leaves the window (a message box, a
// drop-down list) and comes back changes nothing.
TEST_F(ControlsTest, EnterAndExitFollowTheActiveControlNotTheRawFocus) {
    auto* First = Make<TEdit>("edtFirst");
    auto* Second = Make<TEdit>("edtSecond");
    Second->SetTop(30);
    std::vector<std::string> Log;
    for (TEdit* Edit : {First, Second}) {
        Edit->OnEnter = [&Log](TObject* Sender) {
            Log.push_back("enter " + static_cast<TEdit*>(Sender)->Name());
        };
        Edit->OnExit = [&Log](TObject* Sender) {
            Log.push_back("exit " + static_cast<TEdit*>(Sender)->Name());
        };
    }
    TForm Other(nullptr); // stands for the message box
    auto* Elsewhere = kvtest::NewControl<TEdit>(&Other, &Other, "edtElsewhere");
    Form->Show();
    Other.Show();
    auto FocusOn = [](TWinControl* Control) {
        Control->SetFocus();
        kvtest::Settle();
    };
    FocusOn(First);
    // The other window takes the keyboard focus, but the first form's active control is still
    // First. No exit is logged, and coming back logs no second enter.
    FocusOn(Elsewhere);
    FocusOn(First);
    EXPECT_EQ(Log, std::vector<std::string>{"enter edtFirst"});
    // A move within the same form does change the active control, so the old one's exit is logged
    // before the new one's enter.
    FocusOn(Second);
    EXPECT_EQ(Log, (std::vector<std::string>{"enter edtFirst", "exit edtFirst", "enter edtSecond"}));
    EXPECT_EQ(Form->ActiveControl(), Second);
}

// A control that follows the real keyboard focus, as the display controls' focus colours do.
class TFocusFollower : public TEdit {
public:
    // Each handler passes the message to DefaultHandler before it logs, so the normal focus
    // processing still takes place. Log is kept by reference and has to exist whenever one of
    // these messages arrives.
    TFocusFollower(TComponent* AOwner, std::vector<std::string>& Log) : TEdit(AOwner) {
        SetMessageHandler(WM_SETFOCUS, [this, &Log](TMessage& Message) {
            DefaultHandler(Message);
            Log.push_back("set focus");
        });
        SetMessageHandler(WM_KILLFOCUS, [this, &Log](TMessage& Message) {
            DefaultHandler(Message);
            Log.push_back("kill focus");
        });
    }
};

TEST_F(ControlsTest, RawFocusChangesReachTheFocusMessages) {
    std::vector<std::string> Log;
    // Created by hand because the constructor takes the log as an extra argument; the parent has
    // to be set separately for the same reason.
    auto* Follower = new TFocusFollower(Form, Log);
    Follower->SetParent(Form);
    Follower->OnEnter = [&Log](TObject*) {
        Log.push_back("enter");
    };
    TForm Other(nullptr);
    auto* Elsewhere = kvtest::NewControl<TEdit>(&Other, &Other, "edtElsewhere");
    Form->Show();
    Other.Show();
    for (TWinControl* Control : std::initializer_list<TWinControl*>{Follower, Elsewhere, Follower}) {
        Control->SetFocus();
        kvtest::Settle();
    }
    // Window activation may add kill/set pairs of its own; the messages follow the real focus throughout.
    ASSERT_GE(Log.size(), 4u);
    // The first three entries and the last one are fixed, while the middle is left open for extra
    // pairs. "enter" follows "set focus" and appears once in all, although the control gets the
    // focus twice.
    EXPECT_EQ(std::vector<std::string>(Log.begin(), Log.begin() + 3),
              (std::vector<std::string>{"set focus", "enter", "kill focus"}));
    EXPECT_EQ(Log.back(), "set focus");
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "enter"), 1);
}

// Reads the rows from the Qt widget and not from the framework's string list, so that the two can
// be compared. A widget that is neither a list nor a combo box gives an empty result.
std::vector<std::string> ShownItems(TControl* Control) {
    std::vector<std::string> Shown;
    if (auto* List = qobject_cast<QListWidget*>(Control->Widget())) {
        for (int i = 0; i < List->count(); ++i) {
            Shown.push_back(List->item(i)->text().toStdString());
        }
    } else if (auto* Combo = qobject_cast<QComboBox*>(Control->Widget())) {
        for (int i = 0; i < Combo->count(); ++i) {
            Shown.push_back(Combo->itemText(i).toStdString());
        }
    }
    return Shown;
}

std::vector<std::string> ItemsOf(TStrings* Items) {
    std::vector<std::string> Texts;
    for (int i = 0; i < Items->Count(); ++i) {
        Texts.push_back(Items->Get(i));
    }
    return Texts;
}

TEST_F(ControlsTest, ListAndComboBoxesShowTheirItemsAfterEveryKindOfChange) {
    auto* List = Make<TListBox>("lstPorts");
    auto* Combo = Make<TComboBox>("cboPorts");
    struct Step {
        const char* Name;
        std::function<void(TStrings*)> Change;
    };
    // The steps run in order on both controls: COM1, COM3; then COM2 between them; then Porta 1,
    // COM2, COM3; then the last one goes; then B, A, C; then A, C, D; then nothing. Each step's
    // indexes rely on the list left by the one before.
    const std::vector<Step> Steps = {
        {"add",
         [](TStrings* I) {
             I->Add("COM1"), I->Add("COM3");
         }},
        {"insert",
         [](TStrings* I) {
             I->Insert(1, "COM2");
         }},
        {"put",
         [](TStrings* I) {
             I->Put(0, "Porta 1");
         }},
        {"delete",
         [](TStrings* I) {
             I->Delete(2);
         }},
        {"text",
         [](TStrings* I) {
             I->SetText("B\r\nA\r\nC");
         }},
        {"bracketed",
         [](TStrings* I) {
             // The update bracket lasts until Update goes out of scope at the end of the lambda,
             // so both changes must have reached the widget by the time the rows are compared.
             TStringsUpdate Update(*I);
             I->Add("D");
             I->Delete(0);
         }},
        {"clear",
         [](TStrings* I) {
             I->Clear();
         }},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Name);
        S.Change(List->Items());
        S.Change(Combo->Items());
        EXPECT_EQ(ShownItems(List), ItemsOf(List->Items()));
        EXPECT_EQ(ShownItems(Combo), ItemsOf(Combo->Items()));
    }
    List->Items()->SetText("b\r\na\r\nb");
    // Sorting reorders the rows already there and keeps the duplicate "b"; an item added later
    // goes to its sorted place.
    List->SetSorted(true);
    List->Items()->Add("c");
    EXPECT_EQ(ShownItems(List), (std::vector<std::string>{"a", "b", "b", "c"}));
    // Translating a sorted list turns its sorting off and on again through the string list itself.
    for (TStrings* Items : {List->Items(), Combo->Items()}) {
        // SetSorted belongs to TStringList, hence the cast; both controls must keep their items in
        // an object of that class.
        auto* Sorted = static_cast<TStringList*>(Items);
        Sorted->SetText("b\r\na\r\nc");
        Sorted->SetSorted(true);
        Sorted->SetSorted(false);
        // The list reads a, b, c here, so this makes it z, b, c, and sorting again gives b, c, z.
        // The widget has to follow each of these changes although none of them went through the
        // control.
        Sorted->Put(0, "z");
        Sorted->SetSorted(true);
    }
    EXPECT_EQ(ShownItems(List), ItemsOf(List->Items()));
    EXPECT_EQ(ShownItems(Combo), ItemsOf(Combo->Items()));
}

// A list filled item by item or at once has nothing chosen until the program or the user chooses; an
// editable list keeps the text typed into it.
TEST_F(ControlsTest, FillingAComboBoxChoosesNoItem) {
    const struct {
        TComboBoxStyle Style;
        const char* Typed;
        bool AtOnce;
    } Cases[] = {
        {csDropDownList, "", false},
        {csDropDownList, "", true},
        {csDropDown, "COM9", false},
        {csDropDown, "COM9", true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Typed) + (C.AtOnce ? " at once" : " item by item"));
        auto* Combo = Make<TComboBox>("cboProducts");
        Combo->SetStyle(C.Style);
        Combo->SetText(C.Typed);
        if (C.AtOnce) {
            Combo->Items()->SetText("NK-160\r\nV-ZEY");
        } else {
            Combo->Items()->Add("NK-160");
            Combo->Items()->Add("V-ZEY");
        }
        // Qt's own combo box would select the first row when items are added to an empty one. Here
        // the index stays at -1 and the text stays as typed.
        EXPECT_EQ(Combo->ItemIndex(), -1);
        EXPECT_EQ(Combo->Text(), C.Typed);
        Combo->SetItemIndex(1);
        EXPECT_EQ(Combo->Text(), "V-ZEY");
        // The next case makes a combo box with the same name on the same form, so this one has to
        // go first.
        delete Combo;
    }
}

// Filling the port list and translating it: one widget row per item, not the whole list again per change.
TEST_F(ControlsTest, FillingAndTranslatingAListInsertsEachRowOnce) {
    auto* List = Make<TListBox>("lstPorts");
    int RowsInserted = 0;
    // Listens to the model behind the widget. One signal may cover several rows, so First to Last
    // is counted inclusively: rows 3 to 5 add 3.
    QObject::connect(List->Widget()->findChild<QAbstractItemModel*>(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int First, int Last) { RowsInserted += Last - First + 1; });
    for (int i = 0; i < 257; ++i) {
        List->Items()->Add("COM" + std::to_string(i + 1));
    }
    for (int i = 0; i < 257; ++i) {
        List->Items()->Put(i, "Porta " + std::to_string(i + 1));
    }
    // The 257 additions account for all the rows. Put has to change a row in place: removing and
    // inserting it again would bring the count to 514.
    EXPECT_EQ(RowsInserted, 257);
    EXPECT_EQ(ShownItems(List).back(), "Porta 257");
}

TEST_F(ControlsTest, ABadIndexIntoAFrameworkListRaisesTheListError) {
    auto* Pages = Make<TPageControl>("pgcSettings");
    auto* Group = Make<TRadioGroup>("rgpSpeed");
    auto* Lines = Make<TListBox>("lstLines");
    Lines->Items()->Add("COM1");
    auto* Checks = Make<TCheckListBox>("clbOptions");
    // Each access misses its list in one of three ways: an index past the end, such as Selected(1)
    // with a single item, index 0 in an empty list, or a negative index.
    const std::vector<std::pair<const char*, std::function<void()>>> Accessors = {
        {"Controls",
         [&] {
             Form->Controls(5);
         }},
        {"Components",
         [&] {
             Form->Components(-1);
         }},
        {"Screen forms",
         [&] {
             Screen->Forms(1000);
         }},
        {"Pages",
         [&] {
             Pages->Pages(0);
         }},
        {"Buttons",
         [&] {
             Group->Buttons(0);
         }},
        {"Selected",
         [&] {
             Lines->Selected(1);
         }},
        {"Check states",
         [&] {
             Checks->SetChecked(-1, true);
         }},
    };
    for (const auto& [Name, Access] : Accessors) {
        try {
            Access();
            ADD_FAILURE() << Name << " raised nothing";
        } catch (const EListError& E) {
            // Only the beginning of the message is compared, because what follows the bracket may
            // differ from one accessor to the next.
            EXPECT_TRUE(E.Message.starts_with("List index out of bounds (")) << Name << ": " << E.Message;
        } catch (const std::exception& E) {
            // A wrong exception is recorded under the accessor's name and the loop goes on, so one
            // failure does not hide the others.
            ADD_FAILURE() << Name << " raised " << E.what();
        }
    }
}

TEST_F(ControlsTest, LabelsSizeThemselvesToTheirCaption) {
    auto* Label = Make<TLabel>("lblStatus");
    Label->SetCaption("Idle");
    const int Short = Label->Width();
    Label->SetCaption("Programming the device");
    EXPECT_GT(Label->Width(), Short);
    // With AutoSize off the label keeps the width it had for the long caption. A width fitted to
    // "x" would not exceed the one measured for "Idle".
    Label->SetAutoSize(false);
    Label->SetCaption("x");
    EXPECT_GT(Label->Width(), Short);
}

TEST_F(ControlsTest, RepaintShowsAChangeWhileTheHandlerStillRuns) {
    auto* Status = Make<TLabel>("lblStatus");
    Status->SetAutoSize(false);
    Status->SetBounds(10, 10, 100, 20);
    Status->SetColor(clWhite);
    auto* Start = Make<TButton>("cmdProgram");
    Start->SetTop(50);
    // Neither expected value is -1, so both checks fail if the click never reached the handler.
    int RedBefore = -1;
    int RedAfter = -1;
    Start->OnClick = [&](TObject*) {
        // A long run: no events are handled in between.
        Status->SetColor(clRed);
        // SetColor alone leaves the screen as it was, since no paint event is handled while this
        // handler runs: still no red pixel. Repaint then draws at once, and all 100 * 20 = 2000
        // pixels are red.
        RedBefore = kvtest::ScreenImage(Status).Count(clRed);
        Status->Repaint();
        RedAfter = kvtest::ScreenImage(Status).Count(clRed);
    };
    Form->Show();
    // The first paint, with the label in white, has to be on the screen before the click, or the
    // picture taken in the handler would not show the earlier state.
    kvtest::Settle();
    kvtest::Click(Form, "cmdProgram");
    EXPECT_EQ(RedBefore, 0);
    EXPECT_EQ(RedAfter, 100 * 20);
}

TEST_F(ControlsTest, BitmapButtonKindsGiveCaptionResultAndDialogRole) {
    struct Case {
        TBitBtnKind Kind;
        const char* Caption;
        TModalResult Result;
        bool IsDefault;
        bool IsCancel;
    };
    const Case Cases[] = {
        {bkOK, "OK", mrOk, true, false},
        {bkCancel, "Cancel", mrCancel, false, true},
        {bkYes, "&Yes", mrYes, true, false},
        {bkNo, "&No", mrNo, false, true},
        {bkRetry, "&Retry", mrRetry, false, false},
    };
    for (const Case& C : Cases) {
        // A new button for each kind, so that Default or Cancel left over from the previous case
        // cannot pass for a result of this one. It needs neither a form nor a parent.
        TBitBtn Button(nullptr);
        Button.SetKind(C.Kind);
        EXPECT_EQ(Button.Caption(), C.Caption);
        EXPECT_EQ(Button.ModalResult(), C.Result);
        EXPECT_EQ(Button.Default(), C.IsDefault);
        EXPECT_EQ(Button.Cancel(), C.IsCancel);
    }
}

TEST_F(ControlsTest, SpeedButtonsOfOneGroupStayDownOneAtATime) {
    auto* First = Make<TSpeedButton>("spdGB");
    auto* Second = Make<TSpeedButton>("spdIT");
    Second->SetLeft(30);
    // The same group index other than 0 is what ties the two buttons together: pressing one
    // releases the other.
    First->SetGroupIndex(1);
    Second->SetGroupIndex(1);
    First->SetDown(true);
    Form->Show();
    kvtest::Click(Form, "spdIT");
    EXPECT_TRUE(Second->Down());
    EXPECT_FALSE(First->Down());
    kvtest::Click(Form, "spdIT"); // without AllowAllUp the last one stays down
    EXPECT_TRUE(Second->Down());
}

TEST_F(ControlsTest, OpenDialogShowsItsFiltersAndReturnsTheChosenFile) {
    kvtest::TempDir Folder;
    const std::string File = Folder.Path("device.pro");
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the dialog, which has ofFileMustExist set, is asked to accept it.
    std::ofstream(File) << "x";
    TOpenDialog Dialog(nullptr);
    // The filter is a list of pairs, a description and then its pattern, separated by bars. The
    // dialog shows each pair as one entry with the pattern in brackets, such as "PRO files
    // (*.pro)".
    Dialog.SetFilter("PRO files|*.pro|All files|*.*");
    Dialog.SetTitle("Choose a file");
    Dialog.SetInitialDir(Folder.Root());
    Dialog.SetOptions({ofReadOnly, ofPathMustExist, ofFileMustExist});
    {
        // The answer has to be in place before Execute, which returns only when the dialog is
        // closed. The inner block ends its life before the second answer is set up.
        kvtest::FileDialogAnswer Answer(File);
        EXPECT_TRUE(Dialog.Execute());
        EXPECT_EQ(Answer.Title(), "Choose a file");
        EXPECT_EQ(Answer.Filters(), (std::vector<AnsiString>{"PRO files (*.pro)", "All files (*.*)"}));
    }
    EXPECT_EQ(Dialog.FileName(), File);
    // Filters are counted from 1, so this is the first pair, "PRO files".
    EXPECT_EQ(Dialog.FilterIndex(), 1);
    kvtest::FileDialogAnswer Cancel("");
    EXPECT_FALSE(Dialog.Execute());
    // A cancelled dialog returns false and leaves the file name of the earlier choice in place.
    EXPECT_EQ(Dialog.FileName(), File);
}

} // namespace
