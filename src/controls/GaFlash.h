// The library's time base: controls and procedures register with an interval code and are driven by a
// periodic tick on the GUI thread.
//
// Full profile: a 50 ms timer that runs from the library's start to its end, over an empty list too.
// Codes 1 to 16 are a bit mask on the tick counter (fires when the masked bits change, State -1 while they
// are set, else 0); 32 once a second; any other value a period in milliseconds kept in phase when a tick
// comes up to a second late (State = the lateness for a control, 0 for a procedure).
//
// Installer profile: a thread timer of 16 ms, created by the first registration. Codes 2 to 6 are a bit
// number of the tick counter (fires when that bit changes, State 1 while it is set, else 0); 32 once a
// second, missed seconds delivered one per tick; any other value a period as above, also passing the lateness
// to procedures. Only the low 32 bits of a code select its kind.
#pragma once

#include "framework/EnumInfo.h"
#include "framework/Messages.h"

#include <cstdint>

class TControl;

// A registered control receives WM_FLASH: WParam the tick counter, LParam the State.
constexpr unsigned GaTickMs = 50;
constexpr int64_t GaSecondCode = 32;

KV_ENUM(TFlashFreq, ff8Hz, ff4Hz, ff2Hz, ff1Hz, ff05Hz)

using TFlashProc = void (*)(int32_t Count, int32_t State);

// Registers the control (again, with a fresh due time, when it is already registered); nil is ignored.
void AddControl(TControl* Control, int64_t Interval);
void AddProc(TFlashProc Proc, int64_t Interval);
// Removes the first entry of the control / the last entry of the procedure; nothing when there is none.
// Only these two free the installer profile's timer: when the list is empty while the application object is
// being destroyed.
void DelControl(TControl* Control);
void DelProc(TFlashProc Proc);
// Removes the entry at a list position; nothing for a position past the end. The timer stays.
void DelControlNo(int Position);
void DelProcNo(int Position);
// One tick; the timer calls it, tests may call it directly.
void GaFlash();
// Frees every entry; the timer stays.
void ClearFlashList();
// The library's start, once the application object exists: the full profile's periodic timer starts (the
// installer profile's comes with its first registration).
void GaFlashStart();
// The library's end, after the application object is gone: frees the timer (the full profile's, which runs
// while FID is not 0, or the installer profile's component), then every entry. The dispatcher itself stays,
// empty, for a control that a program frees later still unregisters.
void GaFlashEnd();
// The identifier of the full profile's periodic timer from the library's start to its end, 0 otherwise; the
// installer profile's timer is a component and FID stays 0.
uint32_t FID();

// The code a flashing control registers with for a blink rate, in the selected profile.
int64_t GaFlashCode(TFlashFreq Frequency);

// For tests: the number of entries, whether the timer runs, and a fresh start (empty list, no timer,
// counters 0).
int GaFlashEntryCount();
bool GaFlashTimerRunning();
void GaFlashReset();
