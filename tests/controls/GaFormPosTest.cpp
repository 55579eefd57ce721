// Form positions kept in the library's registry root.
#include "controls/GaFormPos.h"
#include "controls/GaLibrary.h"
#include "framework/Forms.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace {

class TfrmPlaced : public TForm {
    KV_CLASS(TfrmPlaced, TForm)
public:
    explicit TfrmPlaced(TComponent* AOwner) : TForm(AOwner) { SetBounds(0, 0, 200, 100); }
};

} // namespace

KV_PUBLISHED(TfrmPlaced) {}

namespace {

class GaFormPosTest : public kvtest::GuiTest {};

TEST_F(GaFormPosTest, PositionsAreStoredPerClassAndKeptOnTheScreen) {
    TfrmPlaced Form(nullptr);
    GaLoadFormPos(&Form); // nothing stored yet: the form stays
    EXPECT_EQ(Form.Left(), 0);

    Form.SetBounds(100, 50, 200, 100);
    GaSaveFormPos(&Form);
    TRegistry Registry;
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // The last part of the key is the form's class name, so two forms of one class would share a
    // stored position.
    ASSERT_TRUE(Registry.OpenKeyReadOnly("SOFTWARE\\Gauge Controls\\Data\\TfrmPlaced"));
    uint8_t Data[8] = {};
    // The value is eight bytes with Left at offset 0 and Top at offset 4, low byte first. 100 and
    // 50 each fit in one byte, so checking that byte is enough.
    EXPECT_EQ(Registry.ReadBinaryData("Position", Data, 8), 8);
    EXPECT_EQ(Data[0], 100);
    EXPECT_EQ(Data[4], 50);
    // Moving the form away first means the next load has to bring back 100 and 50 itself.
    Form.SetBounds(0, 0, 200, 100);
    GaLoadFormPos(&Form);
    EXPECT_EQ(Form.Left(), 100);
    EXPECT_EQ(Form.Top(), 50);

    // Partly off the screen: moved back in when saved and when loaded.
    Form.SetBounds(-30, Screen->Height() - 10, 200, 100);
    GaSaveFormPos(&Form);
    Form.SetBounds(5, 5, 200, 100);
    GaLoadFormPos(&Form);
    EXPECT_EQ(Form.Left(), 0);
    EXPECT_EQ(Form.Top(), Screen->Height() - 100);
    Form.SetBounds(Screen->Width() - 50, 5, 200, 100);
    Registry.CloseKey();
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    Registry.DeleteKey("SOFTWARE\\Gauge Controls\\Data\\TfrmPlaced");
    // With the key gone there is no position to restore, yet loading still pulls the form in: Left
    // goes from screen width - 50 to screen width - 200.
    GaLoadFormPos(&Form);
    EXPECT_EQ(Form.Left(), Screen->Width() - 200);
}

} // namespace
