#include "ComFunWin/SerialThread.h"

#include "ComFunWin/SerialEventQueue.h"
#include "ComFunWin/SerialPort.h"
#include "framework/GuiThread.h"

struct TSerialThread::State {
    TCustomSerialPort* SerialPort;
    std::shared_ptr<SerialDevice> Device;
    std::shared_ptr<TSerialSession> Session;
    TSyncMethod SyncMethod;
    SignalEvent StopEvent;
    // Set when whoever stops the thread cannot serve its hand-overs: those not yet taken are given up then.
    // A stop on the GUI thread serves them while it waits, so a hand-over on its way is still delivered.
    SignalEvent GiveUp;
    std::atomic<bool> Finished{false};
};

namespace {

using State = TSerialThread::State;

// The fixed order in which one wake-up's events reach the port.
const struct {
    TSerialEvent Event;
    std::uint32_t Bit;
    void (TCustomSerialPort::*Entry)();
} EventOrder[] = {
    {evError, EV_ERR, &TCustomSerialPort::CallError},
    {evRxChar, EV_RXCHAR, &TCustomSerialPort::CallRxChar},
    {evTxEmpty, EV_TXEMPTY, &TCustomSerialPort::CallTxEmpty},
    {evBreak, EV_BREAK, &TCustomSerialPort::CallBreak},
    {evRing, EV_RING, &TCustomSerialPort::CallRing},
    {evCTS, EV_CTS, &TCustomSerialPort::CallCTSChange},
    {evDSR, EV_DSR, &TCustomSerialPort::CallDSRChange},
    {evRxFlag, EV_RXFLAG, &TCustomSerialPort::CallRxFlag},
    {evRLSD, EV_RLSD, &TCustomSerialPort::CallRLSDChange},
    {evRx80Full, EV_RX80FULL, &TCustomSerialPort::CallRx80Full},
};

// A handler may close the port; the session tells whether it is still the one that raised these events.
void DoEvents(TCustomSerialPort* port, const std::shared_ptr<TSerialSession>& session, TSerialEvents events) {
    for (const auto& entry : EventOrder) {
        if (!session->Alive)
            return;
        if (events.Contains(entry.Event))
            (port->*entry.Entry)();
    }
}

void SendEvents(State& state, TSerialEvents events) {
    for (const auto& entry : EventOrder) {
        if (!events.Contains(entry.Event) || state.GiveUp.IsSet())
            continue;
        SerialEventQueue().Send(
            [port = state.SerialPort, session = state.Session, bit = entry.Bit] {
                if (session->Alive)
                    port->WindowMethod(TCustomSerialPort::SerialMessage, bit);
            },
            state.GiveUp);
    }
}

void DispatchSerialMsg(State& state, TSerialEvents events) {
    switch (state.SyncMethod) {
    case smThreadSync:
        SerialEventQueue().Synchronize(
            [port = state.SerialPort, session = state.Session, events] { DoEvents(port, session, events); },
            state.StopEvent, state.GiveUp);
        break;
    case smWindowSync:
        SendEvents(state, events);
        break;
    case smNone:
        try {
            DoEvents(state.SerialPort, state.Session, events);
        } catch (...) {
            // Shown on the GUI thread like any other handler's exception; this thread goes on.
            SerialEventQueue().Post([error = std::current_exception()] { std::rethrow_exception(error); });
        }
        break;
    }
}

void Execute(const std::shared_ptr<State>& state) {
    for (;;) {
        // Zero means stopped, or the device vanished (its last error was handed over as an event).
        const std::uint32_t mask = state->Device->WaitEvent(&state->StopEvent, MAXDWORD);
        if (mask == 0 || state->StopEvent.IsSet())
            break;
        DispatchSerialMsg(*state, EventsOfMask(mask));
    }
    state->Device->SetEventMask(0);
    state->Device->Purge(PURGE_TXCLEAR | PURGE_RXCLEAR);
    state->Finished = true;
    SerialEventQueue().Poke();
}

} // namespace

TSerialThread::TSerialThread(TCustomSerialPort* SerialPort, std::shared_ptr<SerialDevice> device,
                             std::shared_ptr<TSerialSession> session, TSyncMethod syncMethod,
                             TThreadPriority priority, TSerialEvents events)
    : FState(std::make_shared<State>()) {
    FState->SerialPort = SerialPort;
    FState->Device = std::move(device);
    FState->Session = std::move(session);
    FState->SyncMethod = syncMethod;
    FState->Device->SetEventMask(EventMask(events));
    FThread = std::thread([state = FState, priority] {
        // A priority the process may not raise to leaves the thread at its normal level.
        SetCallingThreadPriority(priority);
        Execute(state);
    });
}

TSerialThread::~TSerialThread() {
    Stop();
    if (FThread.get_id() == std::this_thread::get_id()) {
        FThread.detach();
        return;
    }
    if (IsGuiThread()) {
        SerialEventQueue().WaitUntil([this] { return FState->Finished.load(); });
    } else {
        // Off the GUI thread a plain join will do: the thread gives up its hand-overs, and the GUI thread
        // serves its handlers' calls as usual.
        FState->GiveUp.Set();
    }
    FThread.join();
}

void TSerialThread::Stop() {
    FState->StopEvent.Set();
}
