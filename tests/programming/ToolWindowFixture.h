// The device data tool on the real main window: an instrument model served on a pseudo-terminal that the
// serial map names COM7, selected in the main window, and the tool opened on the main window's port.
#pragma once

#include "programming/MainWindowFixture.h"

#include "sim/DeviceModel.h"
#include "sim/SimDevice.h"
#include "sim/SimPort.h"
#include "tools/FrmTool.h"

#include <memory>

namespace kvtest {

class ToolWindowTest : public MainWindowTest {
protected:
    void TearDown() override;

    // Serves the model on COM7 and selects that port; the fixture keeps it until the test ends.
    template <class Model>
    Model& Serve(std::unique_ptr<Model> Served) {
        Model& Kept = *Served;
        ServeModel(std::move(Served));
        return Kept;
    }
    void ServeModel(std::unique_ptr<kvsim::DeviceModel> Model);
    kvsim::SimDevice& Sim() { return *FDevice; }

    // The tool as the Tools button makes it, shown without its modal loop.
    void OpenTool();
    // Chooses the device's label in the list, as the technician does.
    void Choose(const char* Device);
    AnsiString Status() const;

    TfrmTool* Tool = nullptr;

private:
    std::unique_ptr<kvsim::SimPort> FLine;
    std::unique_ptr<kvsim::SimDevice> FDevice;
};

} // namespace kvtest
