#include "controls/GaFlash.h"

#include "controls/GaFlashTimer.h"
#include "controls/GaProfile.h"
#include "framework/Application.h"
#include "framework/Controls.h"
#include "framework/ExtCtrls.h"
#include "platform/Clock.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct TFlashRecord {
    TControl* Control = nullptr;
    TFlashProc Proc = nullptr;
    int64_t Interval = 0;
    int64_t Due = 0;
    bool State = false; // the bit state last sent, installer profile
};

// What a firing entry passes: to a control and to a procedure.
struct TFire {
    int32_t ControlState;
    int32_t ProcState;
};

// The system's millisecond tick count: 32 bits wide in the full profile, whose arithmetic wraps with it.
int64_t TickCount() {
    const int64_t Now = platform::Clock().NowMs();
    return GaInstallerBuild() ? Now : int64_t(uint32_t(Now));
}

bool ApplicationDestroying() {
    return Application && Application->ComponentState().Contains(csDestroying);
}

// A period entry: when it is due, its next due time, kept in phase with a lateness of up to a second, and the
// lateness; nothing when it is not due. Wide compares 64-bit due times, otherwise 32-bit ones that wrap.
std::optional<int32_t> PeriodStep(TFlashRecord& Entry, int64_t Now, bool Wide) {
    const int32_t D = int32_t(uint32_t(Now) - uint32_t(Entry.Due));
    const uint32_t A = uint32_t(std::abs(int64_t(D)));
    const bool Wrapped = A >= 2147483647u;
    const bool Reached = Wide ? Now >= Entry.Due : uint32_t(Now) >= uint32_t(Entry.Due);
    if (!Reached && !Wrapped)
        return std::nullopt;
    const int64_t Late = A <= 1000 ? A : 0;
    const int64_t Next = Wrapped || D >= 0 ? Now + Entry.Interval - Late : Now + Entry.Interval + Late;
    Entry.Due = Wide ? Next : int64_t(uint32_t(Next));
    return int32_t(Late);
}

class TFlashDispatcher {
public:
    void Add(TControl* Control, TFlashProc Proc, int64_t Interval) {
        if (!GaInstallerBuild())
            Interval = uint32_t(Interval);
        const int64_t Due =
            GaInstallerBuild() ? TickCount() + Interval : int64_t(uint32_t(TickCount() + Interval));
        bool Found = false;
        for (auto& Entry : FEntries)
            if ((Control && Entry->Control == Control) || (!Control && Entry->Proc == Proc)) {
                Entry->Interval = Interval;
                Entry->Due = Due;
                Found = true;
            }
        if (!Found)
            FEntries.push_back(std::make_unique<TFlashRecord>(TFlashRecord{Control, Proc, Interval, Due}));
        if (GaInstallerBuild())
            StartFlashTimer();
    }

    void RemoveControl(TControl* Control) {
        for (size_t I = 0; I < FEntries.size(); ++I)
            if (FEntries[I]->Control == Control) {
                RemoveAt(I);
                return;
            }
    }

    void RemoveProc(TFlashProc Proc) {
        for (size_t I = FEntries.size(); I-- > 0;)
            if (FEntries[I]->Proc == Proc) {
                RemoveAt(I);
                return;
            }
    }

    void RemoveAt(size_t Position) {
        if (Position >= FEntries.size())
            return;
        FEntries.erase(FEntries.begin() + std::ptrdiff_t(Position));
    }

    void Tick() {
        ++FCount;
        const int64_t Now = TickCount();
        if (GaInstallerBuild())
            InstallerTick(Now);
        else
            FullTick(Now);
    }

    int EntryCount() const { return int(FEntries.size()); }
    bool TimerRunning() const { return GaInstallerBuild() ? FFlashTimer != nullptr : FTimerId != 0; }

    void Clear() { FEntries.clear(); }

    // The installer profile's timer goes with the last control or procedure that unregisters while the
    // application object is being destroyed; an empty list keeps it ticking while the program runs.
    void ReleaseFlashTimerAfterLast() {
        if (GaInstallerBuild() && FEntries.empty() && ApplicationDestroying())
            FFlashTimer.reset();
    }

    // The full profile's timer runs from here to End, whether anything is registered or not; every start
    // takes a new identifier, never 0.
    void Start() {
        if (GaInstallerBuild() || FTimer)
            return;
        FTimer = std::make_unique<TTimer>(nullptr);
        FTimer->SetInterval(GaTickMs);
        FTimer->OnTimer = [this](TObject*) {
            Tick();
        };
        if (++FLastTimerId == 0)
            ++FLastTimerId;
        FTimerId = FLastTimerId;
    }

    // The timer goes before the entries, so that no tick finds them half freed.
    void End() {
        FTimer.reset();
        FTimerId = 0;
        FFlashTimer.reset();
        FEntries.clear();
    }

    void Reset() {
        End();
        FCount = 0;
        FNextSecond = 0;
    }

    uint32_t TimerId() const { return FTimerId; }

private:
    void FullTick(int64_t Now) {
        const bool SecondTick = uint32_t(Now) >= uint32_t(FNextSecond);
        if (SecondTick)
            FNextSecond = uint32_t(Now + 1000);
        Walk([&](TFlashRecord& Entry) -> std::optional<TFire> {
            const auto Code = uint32_t(Entry.Interval);
            if (Code >= 1 && Code <= 16) {
                const uint32_t Bits = FCount & Code;
                const bool Fires = (uint32_t(Entry.Due) & Code) != Bits;
                Entry.Due = FCount;
                if (!Fires)
                    return std::nullopt;
                const int32_t State = Bits != 0 ? -1 : 0;
                return TFire{State, State};
            }
            if (Code == GaSecondCode)
                return SecondTick ? std::optional<TFire>(TFire{0, 0}) : std::nullopt;
            const auto Late = PeriodStep(Entry, Now, false);
            return Late ? std::optional<TFire>(TFire{*Late, 0}) : std::nullopt;
        });
    }

    // The second mark moves by one second at a time, so seconds missed while the GUI thread was busy are
    // delivered one per tick until the mark has caught up.
    void InstallerTick(int64_t Now) {
        const bool SecondTick = Now >= FNextSecond;
        if (SecondTick)
            FNextSecond += 1000;
        Walk([&](TFlashRecord& Entry) -> std::optional<TFire> {
            const auto Code = uint32_t(Entry.Interval);
            if (Code >= 2 && Code <= 6) {
                const bool State = ((FCount >> Code) & 1) != 0;
                if (State == Entry.State)
                    return std::nullopt;
                Entry.State = State;
                return TFire{State, State};
            }
            if (Code == GaSecondCode)
                return SecondTick ? std::optional<TFire>(TFire{0, 0}) : std::nullopt;
            const auto Late = PeriodStep(Entry, Now, true);
            return Late ? std::optional<TFire>(TFire{*Late, *Late}) : std::nullopt;
        });
    }

    // Entries appended during the tick wait for the next one; removed entries are never touched again.
    template <class TRule>
    void Walk(TRule&& Rule) {
        const size_t Count = FEntries.size();
        for (size_t I = 0; I < Count && I < FEntries.size(); ++I) {
            if (GaInstallerBuild() && ApplicationDestroying())
                return;
            TFlashRecord& Entry = *FEntries[I];
            if (!Entry.Control && !Entry.Proc)
                continue;
            if (const auto Fire = Rule(Entry))
                Send(Entry.Control, Entry.Proc, *Fire);
        }
    }

    // A firing handler may remove its own entry, so the entry's fields are copied before the call; anything
    // the handler or the procedure raises stays with this entry.
    void Send(TControl* Control, TFlashProc Proc, TFire Fire) {
        try {
            if (Control)
                Control->Perform(WM_FLASH, intptr_t(FCount), Fire.ControlState);
            else
                Proc(int32_t(FCount), Fire.ProcState);
        } catch (...) {
        }
    }

    // Created by the first registration.
    void StartFlashTimer() {
        if (FFlashTimer)
            return;
        FNextSecond = TickCount() + 1000;
        FFlashTimer = std::make_unique<TGaFlashTimer>(nullptr);
    }

    std::vector<std::unique_ptr<TFlashRecord>> FEntries;
    uint32_t FCount = 0;
    int64_t FNextSecond = 0;
    std::unique_ptr<TTimer> FTimer;
    uint32_t FTimerId = 0;
    uint32_t FLastTimerId = 0;
    std::unique_ptr<TGaFlashTimer> FFlashTimer;
};

TFlashDispatcher& Dispatcher() {
    static TFlashDispatcher* Instance = new TFlashDispatcher(); // outlives every control
    return *Instance;
}

} // namespace

void AddControl(TControl* Control, int64_t Interval) {
    if (Control)
        Dispatcher().Add(Control, nullptr, Interval);
}

void AddProc(TFlashProc Proc, int64_t Interval) {
    if (Proc)
        Dispatcher().Add(nullptr, Proc, Interval);
}

void DelControl(TControl* Control) {
    Dispatcher().RemoveControl(Control);
    Dispatcher().ReleaseFlashTimerAfterLast();
}

void DelProc(TFlashProc Proc) {
    Dispatcher().RemoveProc(Proc);
    Dispatcher().ReleaseFlashTimerAfterLast();
}

void DelControlNo(int Position) {
    if (Position >= 0)
        Dispatcher().RemoveAt(size_t(Position));
}

void DelProcNo(int Position) {
    DelControlNo(Position);
}

void GaFlash() {
    Dispatcher().Tick();
}

void ClearFlashList() {
    Dispatcher().Clear();
}

void GaFlashStart() {
    Dispatcher().Start();
}

void GaFlashEnd() {
    Dispatcher().End();
}

uint32_t FID() {
    return Dispatcher().TimerId();
}

int64_t GaFlashCode(TFlashFreq Frequency) {
    // Full: the masks 1 .. 16; installer: the bit numbers 2 .. 6.
    return GaInstallerBuild() ? int64_t(Frequency) + 2 : int64_t(1) << int(Frequency);
}

int GaFlashEntryCount() {
    return Dispatcher().EntryCount();
}

bool GaFlashTimerRunning() {
    return Dispatcher().TimerRunning();
}

void GaFlashReset() {
    Dispatcher().Reset();
}
