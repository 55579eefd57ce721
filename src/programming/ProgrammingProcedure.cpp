/*
 * Gives the programming routines their shared services: showing messages, status and progress in
 * the window through Synchronize, searching bytes and timing a wait. Failures go through Report,
 * which drops them when the caller wants no report or the run was aborted, and otherwise on to
 * SetMessageCode, which also raises FReported. StartTimer must run before TimerExpired, which
 * measures from the stored start.
 */
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/Bluetooth.h"
#include "utilfunctions/Waits.h"

#include <algorithm>

ProgrammingProcedure::ProgrammingProcedure(bool CreateSuspended) : TThread(CreateSuspended) {}

ProgrammingProcedure::~ProgrammingProcedure() {
    // The object owns the adapter; deleting a null pointer does nothing.
    delete Adapter;
}

void ProgrammingProcedure::SetMessageCode(std::uint8_t code) {
    MessageCode = code;
    FReported = true;
    Synchronize([code] { frmMain->ShowMessageCode(code); });
}

void ProgrammingProcedure::SetStatusCode(std::uint8_t code) {
    StatusCode = code;
    Synchronize([code] { frmMain->ShowStatus(code); });
}

void ProgrammingProcedure::SetProgress(std::uint8_t percent) {
    if (percent == ProgressPercent)
        return;
    ProgressPercent = percent;
    Synchronize([percent] { frmMain->SetProgressPosition(double(percent)); });
}

const std::uint8_t* ProgrammingProcedure::FindPattern(const std::uint8_t* data, int count, bool forward,
                                                      int length, const std::uint8_t* pattern) {
    // Without this test an empty pattern would count as found at the first byte of a forward
    // search.
    if (length <= 0 || count < length)
        return nullptr;
    // A failed partial match restarts one byte after its start, so a pattern right behind its own first
    // byte (a separator before a field that begins with the same separator) is found.
    const std::uint8_t* end = data + count;
    const std::uint8_t* found = forward ? std::search(data, end, pattern, pattern + length)
                                        : std::find_end(data, end, pattern, pattern + length);
    return found == end ? nullptr : found;
}

void ProgrammingProcedure::StartTimer(std::uint32_t ms) {
    TimerStart = ClockMilliseconds();
    TimerLength = ms;
}

bool ProgrammingProcedure::TimerExpired() const {
    return ClockMilliseconds() - TimerStart >= TimerLength;
}

void ProgrammingProcedure::Report(bool report, std::uint8_t code) {
    if (report && !Aborted())
        SetMessageCode(code);
}
