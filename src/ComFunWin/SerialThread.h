// The event thread of an open serial port: it waits for the port's communications events and hands each
// wake-up to the port's event entry points, on the GUI thread or on its own, as the port's SyncMethod says.
#pragma once

#include "ComFunWin/SerialTypes.h"
#include "framework/Thread.h"
#include "platform/SerialDevice.h"

#include <memory>
#include <thread>

class TCustomSerialPort;
struct TSerialSession;

class TSerialThread {
public:
    TSerialThread(TCustomSerialPort* SerialPort, std::shared_ptr<SerialDevice> device,
                  std::shared_ptr<TSerialSession> session, TSyncMethod syncMethod, TThreadPriority priority,
                  TSerialEvents events);
    // Stops the thread and waits for it; on the GUI thread the wait keeps serving handed-over calls, so that
    // a hand-over on its way is still delivered and a handler's call to the GUI thread cannot deadlock the
    // two. Called on the event thread itself (a handler under smNone closed the port), it lets the thread end
    // on its own.
    ~TSerialThread();
    TSerialThread(const TSerialThread&) = delete;
    TSerialThread& operator=(const TSerialThread&) = delete;

    void Stop();

    struct State;

private:
    std::shared_ptr<State> FState;
    std::thread FThread;
};
