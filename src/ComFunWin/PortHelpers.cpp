/*
 * ReadArrived takes the smaller of the announced and the waiting count: 10 announced with 4
 * waiting reads 4, and with none waiting it returns empty text without a read.
 */
#include "ComFunWin/PortHelpers.h"

#include <algorithm>

AnsiString ReadArrived(TCustomSerialPort& Port, int Count) {
    AnsiString Bytes;
    const int Waiting = std::min(Count, Port.InputCount());
    if (Waiting > 0)
        Port.ReadStr(Bytes, Waiting);
    return Bytes;
}

void CloseQuietly(TCustomSerialPort& Port) noexcept {
    if (!Port.Connected())
        return;
    try {
        Port.ClearBuffer(true, true);
    } catch (...) {
        // Closing below still releases the device.
    }
    Port.Close();
}
