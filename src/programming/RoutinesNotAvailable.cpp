// Routines this build does not have yet. Each ends the run with an error that names it, which the main
// window shows, instead of pretending to program the device.
#include "programming/ProgrammingProcedure.h"

#include "rtl/Exceptions.h"

namespace {

[[noreturn]] void NotAvailable(const char* routine) {
    throw Exception(std::string(routine) + " is not available in this build");
}

} // namespace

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
