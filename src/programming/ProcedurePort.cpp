// The procedure's use of the main window's serial port: time-outs, rates, and plain reads and writes.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"

void ProgrammingProcedure::SetDefaultTimeouts() {
    TSerialTimeouts* timeouts = frmMain->Comm->Timeouts();
    timeouts->SetReadInterval(-1);
    timeouts->SetReadTotalMultiplier(0);
    timeouts->SetReadTotalConstant(0);
    timeouts->SetWriteTotalMultiplier(100);
    timeouts->SetWriteTotalConstant(0);
}

void ProgrammingProcedure::SetReadTotalConstant(std::int32_t ms) {
    frmMain->Comm->Timeouts()->SetReadTotalConstant(ms);
}

void ProgrammingProcedure::SetBaud(int baudIndex) {
    frmMain->Comm->SetBaudRate(TBaudRate(baudIndex));
}

int ProgrammingProcedure::ReadBytes(std::uint8_t* buffer, int count) {
    return frmMain->Comm->Read(buffer, count);
}

bool ProgrammingProcedure::ReadByte(std::uint8_t& byte) {
    return ReadBytes(&byte, 1) == 1;
}

void ProgrammingProcedure::WriteBytes(const std::uint8_t* bytes, int count) {
    frmMain->Comm->Write(bytes, count);
}

void ProgrammingProcedure::WriteByte(std::uint8_t byte) {
    WriteBytes(&byte, 1);
}
