#include "controls/GaFlash.h"

#include "framework/Controls.h"
#include "framework/ExtCtrls.h"
#include "platform/Clock.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t SecondCode = 32;

struct TFlashRecord {
    TControl* Control = nullptr;
    TFlashProc Proc = nullptr;
    uint32_t Interval = 0;
    uint32_t Due = 0;
};

// The system's millisecond tick count, wrapping at 2^32 as the dispatcher's arithmetic expects.
uint32_t TickCount() {
    return uint32_t(platform::Clock().NowMs());
}

class TFlashDispatcher {
public:
    void Add(TControl* Control, TFlashProc Proc, uint32_t Interval) {
        const uint32_t Due = TickCount() + Interval;
        bool Found = false;
        for (auto& Entry : FEntries)
            if ((Control && Entry->Control == Control) || (!Control && Entry->Proc == Proc)) {
                Entry->Interval = Interval;
                Entry->Due = Due;
                Found = true;
            }
        if (!Found)
            FEntries.push_back(std::make_unique<TFlashRecord>(TFlashRecord{Control, Proc, Interval, Due}));
        UpdateTimer();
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
        UpdateTimer();
    }

    void Tick() {
        ++FCount;
        const uint32_t Now = TickCount();
        const bool SecondTick = Now >= FNextSecond;
        if (SecondTick)
            FNextSecond = Now + 1000;
        // Entries appended during the tick wait for the next one; removed entries are never touched again.
        const size_t Count = FEntries.size();
        for (size_t I = 0; I < Count && I < FEntries.size(); ++I) {
            TFlashRecord& Entry = *FEntries[I];
            if (!Entry.Control && !Entry.Proc)
                continue;
            int32_t State = 0;
            int32_t ControlState = 0;
            if (Entry.Interval >= 1 && Entry.Interval <= 16) {
                const uint32_t Bits = FCount & Entry.Interval;
                const bool Fires = (Entry.Due & Entry.Interval) != Bits;
                Entry.Due = FCount;
                if (!Fires)
                    continue;
                State = ControlState = Bits != 0 ? -1 : 0;
            } else if (Entry.Interval == SecondCode) {
                if (!SecondTick)
                    continue;
            } else {
                const int32_t D = int32_t(Now - Entry.Due);
                const uint32_t A = uint32_t(std::abs(int64_t(D)));
                const bool Wrapped = A >= 2147483647u;
                if (!(Now >= Entry.Due || Wrapped))
                    continue;
                const uint32_t Late = A <= 1000 ? A : 0;
                if (Wrapped || D >= 0)
                    Entry.Due = Now + Entry.Interval - Late;
                else
                    Entry.Due = Now + Entry.Interval + Late;
                ControlState = int32_t(Late);
            }
            Fire(Entry.Control, Entry.Proc, ControlState, State);
        }
    }

    int EntryCount() const { return int(FEntries.size()); }
    bool TimerRunning() const { return FTimer && FTimer->Enabled(); }

    void Reset() {
        FEntries.clear();
        FCount = 0;
        FNextSecond = 0;
        UpdateTimer();
    }

private:
    // A firing handler may remove its own entry, so the entry's fields are copied before the call; anything
    // the handler or the procedure raises stays with this entry.
    void Fire(TControl* Control, TFlashProc Proc, int32_t ControlState, int32_t ProcState) {
        try {
            if (Control)
                Control->Perform(WM_FLASH, intptr_t(FCount), ControlState);
            else
                Proc(int32_t(FCount), ProcState);
        } catch (...) {
        }
    }

    void UpdateTimer() {
        if (!FTimer) {
            if (FEntries.empty())
                return;
            FTimer = std::make_unique<TTimer>(nullptr);
            FTimer->SetInterval(GaTickMs);
            FTimer->OnTimer = [this](TObject*) {
                Tick();
            };
        }
        FTimer->SetEnabled(!FEntries.empty());
    }

    std::vector<std::unique_ptr<TFlashRecord>> FEntries;
    uint32_t FCount = 0;
    uint32_t FNextSecond = 0;
    std::unique_ptr<TTimer> FTimer;
};

TFlashDispatcher& Dispatcher() {
    static TFlashDispatcher* Instance = new TFlashDispatcher(); // outlives every control
    return *Instance;
}

} // namespace

void AddControl(TControl* Control, uint32_t Interval) {
    if (Control)
        Dispatcher().Add(Control, nullptr, Interval);
}

void AddProc(TFlashProc Proc, uint32_t Interval) {
    if (Proc)
        Dispatcher().Add(nullptr, Proc, Interval);
}

void DelControl(TControl* Control) {
    Dispatcher().RemoveControl(Control);
}

void DelProc(TFlashProc Proc) {
    Dispatcher().RemoveProc(Proc);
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

int GaFlashEntryCount() {
    return Dispatcher().EntryCount();
}

bool GaFlashTimerRunning() {
    return Dispatcher().TimerRunning();
}

void GaFlashReset() {
    Dispatcher().Reset();
}
