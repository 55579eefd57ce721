// Two things every driver does with its serial port.
#pragma once

#include "ComFunWin/SerialPort.h"

// What has arrived, at most Count bytes, without waiting: a count handed over before a purge must not block
// the GUI thread in a read.
AnsiString ReadArrived(TCustomSerialPort& Port, int Count);
// Purges and closes an open port; a device that went away cannot be purged, closing still releases it.
void CloseQuietly(TCustomSerialPort& Port) noexcept;
