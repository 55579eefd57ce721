// Routines this build does not have yet. Each ends the run with an error that names it, which the main
// window shows, instead of pretending to program the device.
#include "programming/ProgrammingProcedure.h"

#include "rtl/Exceptions.h"

namespace {

[[noreturn]] void NotAvailable(const char* routine) {
    throw Exception(std::string(routine) + " is not available in this build");
}

} // namespace

bool ProgrammingProcedure::ConnectCableModule(IBluetooth*&, std::uint8_t) {
    NotAvailable("ConnectCableModule");
}
bool ProgrammingProcedure::RunCableModulePath() {
    NotAvailable("The Bluetooth cable path");
}
