/*
 * Puts a simulated instrument on the main window's port and opens the device data tool there.
 * ServeModel selects COM7, and OpenTool passes on whatever port is selected at that moment, so the
 * port has to be chosen first.
 */
#include "programming/ToolWindowFixture.h"

#include "framework/StdCtrls.h"
#include "personalisation/Personalizzazione.h"
#include "platform/SerialPorts.h"

namespace kvtest {

void ToolWindowTest::TearDown() {
    // The tool goes first, then the device, then the line the device was built on.
    delete Tool;
    Tool = nullptr;
    frmTool = nullptr;
    FDevice.reset();
    FLine.reset();
    MainWindowTest::TearDown();
}

void ToolWindowTest::ServeModel(std::unique_ptr<kvsim::DeviceModel> Model) {
    // The old device refers to the old line, so it must go before the line is replaced.
    FDevice.reset();
    FLine = std::make_unique<kvsim::SimPort>(false);
    // Every device keeps its line's rate, as on the hardware: the program times answers against it.
    FLine->SetPacing(true);
    SetSerialMapEntry(FLine->Path(), "COM7");
    FDevice = std::make_unique<kvsim::SimDevice>(*FLine, std::move(Model));
    Main->cmbxCOMPortSelection->SetItemIndex(Main->cmbxCOMPortSelection->Items()->IndexOf("COM7"));
}

void ToolWindowTest::OpenTool() {
    frmTool = Tool = new TfrmTool(
        Main, {Main->Comm, Main->cmbxCOMPortSelection->ItemIndex() + 1, [this](std::uint8_t Code) {
                   Main->ShowMessageCode(Code);
               }});
    Tool->Show();
    Settle();
}

void ToolWindowTest::Choose(const char* Device) {
    const int Index = Tool->cmbDeviceList->Items()->IndexOf(pers->GetEtichettaProdotto(Device));
    // A failed assertion leaves Choose but not the calling test.
    ASSERT_GE(Index, 0) << Device;
    ChooseItem(Tool, "cmbDeviceList", Index);
}

AnsiString ToolWindowTest::Status() const {
    return Tool->Action->Caption();
}

} // namespace kvtest
