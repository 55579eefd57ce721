/*
 * Keeps actions in a queue sorted by due time, then by order given, and moves the clock only by
 * jumping to the next action or to the end of a wait.
 */
#include "simtime/SimulatedTime.h"

#include <limits>

namespace kvsimtime {

namespace {

// A program that looks at the time this often without waiting spins on a core.
constexpr int MostLooksWithoutWait = 1'000'000;

} // namespace

void SimulatedTime::At(std::int64_t atUs, Action action) {
    FDue.emplace(std::make_pair(std::max(atUs, FNowUs), FNextOrder++), std::move(action));
}

void SimulatedTime::MoveTo(std::int64_t us) {
    if (us > FLimitUs)
        throw SimulationStuck("the run goes on past the simulation's time limit");
    // The clock never goes back, even when an action has itself waited past us.
    FNowUs = std::max(FNowUs, us);
    FLooksWithoutWait = 0;
}

void SimulatedTime::RunUntil(std::int64_t untilUs) {
    if (FDue.empty() || FDue.begin()->first.first > untilUs) {
        if (untilUs == std::numeric_limits<std::int64_t>::max())
            throw SimulationStuck("the program waits for ever with nothing on its way");
        MoveTo(untilUs);
        return;
    }
    auto first = FDue.begin();
    MoveTo(first->first.first);
    // Leaves the queue before it runs: an action that waits would otherwise find itself still due
    // and run again.
    Action action = std::move(first->second);
    FDue.erase(first);
    action();
}

void SimulatedTime::RunThrough(std::int64_t untilUs) {
    // Actions added meanwhile count too: with untilUs 10, one due at 5 that adds another for 8
    // gets both run.
    while (!FDue.empty() && FDue.begin()->first.first <= untilUs)
        RunUntil(untilUs);
    MoveTo(untilUs);
}

void SimulatedTime::Looked() {
    if (++FLooksWithoutWait > MostLooksWithoutWait)
        throw SimulationStuck("the program spins without waiting");
}

} // namespace kvsimtime
