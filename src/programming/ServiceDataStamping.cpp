// Before the testers' newer firmware is programmed, the technician enters the tester's service data in the
// device data tool; they are stamped into a copy of section 0, which the record writer then sends.
#include "programming/ProgrammingProcedure.h"
#include "programming/ServiceStamp.h"

#include "ComFunWin/SerialPort.h"
#include "framework/StdCtrls.h"
#include "rtl/SysUtils.h"
#include "tools/FrmTool.h"
#include "tools/Password.h"

#include <memory>

namespace {

constexpr std::uint8_t MissingMarkers = 1;
constexpr std::uint8_t UnknownDevice = 4;

bool ServicePasswordGiven() {
    frmPassword = new TfrmPassword(nullptr, "", 0);
    std::unique_ptr<TfrmPassword> Dialog(frmPassword);
    Dialog->ShowModal();
    frmPassword = nullptr;
    return Dialog->Accepted == 1;
}

// The run's port is "COMn": the tool works on the same n.
int PortNumberOf(const TSerialPort* Comm) {
    const AnsiString Name = Comm ? Comm->Port() : AnsiString();
    int Number = 0;
    return Name.size() > 3 && TryStrToInt(Name.substr(3), Number) && Number > 0 ? Number : 1;
}

struct ToolWindow {
    ToolWindow() {
        frmTool = new TfrmTool(nullptr, {frmMain->Comm, PortNumberOf(frmMain->Comm), [](std::uint8_t Code) {
                                             frmMain->ShowMessageCode(Code);
                                         }});
    }
    ~ToolWindow() {
        delete frmTool;
        frmTool = nullptr;
    }
    ToolWindow(const ToolWindow&) = delete;
    ToolWindow& operator=(const ToolWindow&) = delete;
};

} // namespace

bool ProgrammingProcedure::StampServiceData(std::vector<std::uint8_t>& image) {
    if (!ServicePasswordGiven())
        return false;
    // The image runs to the end of the last record, so that stamped and unstamped runs send the same bytes
    // apart from the stamped fields.
    const int recordSize = frmMain->DeviceCode == "WKZ-390" ? 128 : 32;
    if (!SeekSection(0, true))
        return false;
    const int length = frmMain->SectionLength[0];
    image.assign((std::size_t(length) + recordSize - 1) / recordSize * recordSize, 0);
    ReadData(image.data(), int(image.size()));

    ServiceStamp::TVariant variant;
    if (!ServiceStamp::FindVariant(image, length, variant)) {
        SetMessageCode(MissingMarkers);
        return false;
    }
    ToolWindow tool;
    if (!frmTool->AddDevice(frmMain->DeviceCode)) {
        SetMessageCode(UnknownDevice);
        return false;
    }
    frmTool->cmbDeviceList->SetItemIndex(frmTool->cmbDeviceList->Items()->Count() - 1);
    frmTool->cmbDeviceListChange(nullptr);
    frmTool->cmbDeviceList->SetText(variant.Text2 + " " + variant.Text1);
    frmTool->cmbDeviceList->SetEnabled(false);
    const bool shortSerial = UpperCase(variant.Text1) == ServiceStamp::ShortSerialVariant;
    if (shortSerial) {
        frmTool->edtSN->SetMaxLength(8);
        frmTool->rbFromSN->SetVisible(false);
    }
    frmTool->ShowModal();
    if (frmTool->ProgramRequested != 1)
        return false;
    const ServiceStamp::TServiceData data{frmTool->edtAddress->Text(), frmTool->edtSN->Text(),
                                          frmTool->edtDD->Text(),      frmTool->edtMM->Text(),
                                          frmTool->edtYY->Text(),      shortSerial};
    if (!ServiceStamp::Stamp(image, length, data)) {
        SetMessageCode(MissingMarkers);
        return false;
    }
    return true;
}
