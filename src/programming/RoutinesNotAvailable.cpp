// Routines this build does not have yet. Each ends the run with an error that names it, which the main
// window shows, instead of pretending to program the device.
#include "programming/ProgrammingProcedure.h"

#include "rtl/Exceptions.h"

namespace {

[[noreturn]] void NotAvailable(const char* routine) {
    throw Exception(std::string(routine) + " is not available in this build");
}

} // namespace

bool ProgrammingProcedure::SendFirmwareFrame(std::uint8_t, std::uint8_t, int, const std::uint8_t*) {
    NotAvailable("SendFirmwareFrame");
}
bool ProgrammingProcedure::WriteBlockImage(bool, bool) {
    NotAvailable("WriteBlockImage");
}
bool ProgrammingProcedure::ProgramAllSections() {
    NotAvailable("ProgramAllSections");
}
bool ProgrammingProcedure::ProgramRegion(bool, int, int) {
    NotAvailable("ProgramRegion");
}
bool ProgrammingProcedure::ProgramBlockThenBoot() {
    NotAvailable("ProgramBlockThenBoot");
}
bool ProgrammingProcedure::ProgramRegionThenBoot() {
    NotAvailable("ProgramRegionThenBoot");
}
bool ProgrammingProcedure::WriteCardImage(bool, std::uint8_t) {
    NotAvailable("WriteCardImage");
}
bool ProgrammingProcedure::WriteCardLogo(bool) {
    NotAvailable("WriteCardLogo");
}
bool ProgrammingProcedure::ProgramLogoSerial(bool) {
    NotAvailable("ProgramLogoSerial");
}
bool ProgrammingProcedure::ProgramGasBench(bool, bool) {
    NotAvailable("ProgramGasBench");
}
bool ProgrammingProcedure::WriteMemoryImage(bool, bool) {
    NotAvailable("WriteMemoryImage");
}
bool ProgrammingProcedure::ProgramDualProtocol(bool) {
    NotAvailable("ProgramDualProtocol");
}
bool ProgrammingProcedure::ConnectCableModule(IBluetooth*&, std::uint8_t) {
    NotAvailable("ConnectCableModule");
}
bool ProgrammingProcedure::RunCableModulePath() {
    NotAvailable("The Bluetooth cable path");
}
bool ProgrammingProcedure::StampServiceData(std::vector<std::uint8_t>&) {
    NotAvailable("Service-data stamping");
}

// Being written in this branch.
int ProgrammingProcedure::SyncByte(std::uint8_t, std::uint8_t, bool, int, bool) {
    NotAvailable("SyncByte");
}
bool ProgrammingProcedure::ProgramBootRecords(bool, int, const std::vector<std::uint8_t>*) {
    NotAvailable("ProgramBootRecords");
}
bool ProgrammingProcedure::ProgramBootRecordsTyped(bool, int, int, const std::vector<std::uint8_t>*) {
    NotAvailable("ProgramBootRecordsTyped");
}
bool ProgrammingProcedure::ProgramBootRecordsStaged(bool, int, int, const std::vector<std::uint8_t>*) {
    NotAvailable("ProgramBootRecordsStaged");
}
bool ProgrammingProcedure::ProgramAckedBlocks(bool) {
    NotAvailable("ProgramAckedBlocks");
}
int ProgrammingProcedure::ProbeProcessor(bool, bool) {
    NotAvailable("ProbeProcessor");
}
bool ProgrammingProcedure::ProgramProbed(bool) {
    NotAvailable("ProgramProbed");
}
bool ProgrammingProcedure::SendKernelFrame(std::uint8_t, std::uint16_t, const std::uint8_t*) {
    NotAvailable("SendKernelFrame");
}
std::uint8_t ProgrammingProcedure::ReceiveKernelFrame(std::uint8_t, TKernelBuffer&, int) {
    NotAvailable("ReceiveKernelFrame");
}
std::uint8_t ProgrammingProcedure::KernelCommand(std::uint8_t, std::uint16_t, int, TKernelBuffer&) {
    NotAvailable("KernelCommand");
}
std::uint8_t ProgrammingProcedure::PollKernelStatus(TKernelBuffer&, int) {
    NotAvailable("PollKernelStatus");
}
std::uint8_t ProgrammingProcedure::KernelCommandWait(std::uint8_t, std::uint16_t, int, TKernelBuffer&) {
    NotAvailable("KernelCommandWait");
}
bool ProgrammingProcedure::ProgramKernelSection(bool, int, int) {
    NotAvailable("ProgramKernelSection");
}
