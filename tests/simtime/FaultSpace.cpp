#include "simtime/FaultSpace.h"

#include <algorithm>
#include <random>

namespace kvsimtime {

namespace {

constexpr FaultKind PlainKinds[] = {FaultKind::LostOnWay, FaultKind::Refused,      FaultKind::AnswerLost,
                                    FaultKind::Altered,   FaultKind::RepeatAtOnce, FaultKind::Stray};
constexpr FaultKind RealLineKinds[] = {
    FaultKind::Overtaken,   FaultKind::Glued,         FaultKind::ShortByte,   FaultKind::LongByte,
    FaultKind::NoiseInside, FaultKind::RefusedAsGood, FaultKind::ResetSilent, FaultKind::ResetAnnounced};

// How long a busy program leaves an answer unread: a little, and about a scheduler's worst.
constexpr int ReadsLateMs[] = {20, 250};
// The latency timers of the adapters that hand over what they received in chunks.
constexpr int ChunkMs[] = {1, 16};

// A space of fault sets: which items a set may grow by (pairs anywhere, more only within one window), and how
// many of the items from an index on it may grow by, told without trying each.
struct SetSpace {
    const std::vector<Fault>& Items;
    std::function<bool(const FaultSet& chosen, const Fault& fault)> Admits;
    std::function<std::int64_t(const FaultSet& chosen, std::size_t from)> Admitted;
};

// The sets below chosen that grow by items from `from` on, up to left more: as many as the walk below visits.
std::int64_t SetsBelow(const SetSpace& space, FaultSet& chosen, std::size_t from, int left) {
    if (left == 0)
        return 0;
    if (left == 1)
        return space.Admitted(chosen, from);
    std::int64_t sets = 0;
    for (std::size_t i = from; i < space.Items.size(); ++i) {
        if (!space.Admits(chosen, space.Items[i]))
            continue;
        chosen.push_back(space.Items[i]);
        sets += 1 + SetsBelow(space, chosen, i + 1, left - 1);
        chosen.pop_back();
    }
    return sets;
}

// Visits the sets in a fixed order, each with the next index, those whose index i % stride == offset: a run
// of sets that holds no such index is counted, not walked.
void Combine(const SetSpace& space, std::size_t from, int left, FaultSet& chosen, std::int64_t& index,
             std::int64_t stride, std::int64_t offset, const std::function<void(const FaultSet&)>& visit,
             std::int64_t& visited) {
    if (index++ % stride == offset) {
        visit(chosen);
        ++visited;
    }
    if (left == 0)
        return;
    for (std::size_t i = from; i < space.Items.size(); ++i) {
        if (!space.Admits(chosen, space.Items[i]))
            continue;
        chosen.push_back(space.Items[i]);
        const std::int64_t sets = 1 + SetsBelow(space, chosen, i + 1, left - 1);
        const std::int64_t firstHit = index + ((offset - index % stride) % stride + stride) % stride;
        if (firstHit < index + sets)
            Combine(space, i + 1, left - 1, chosen, index, stride, offset, visit, visited);
        else
            index += sets;
        chosen.pop_back();
    }
}

// The faults of a real line on one frame, and the line's own conditions.
void RealLineFaults(const FaultGrid& grid, int frame, std::vector<Fault>& faults) {
    for (const FaultKind kind : RealLineKinds)
        faults.push_back({frame, kind, 0});
    // An answer cut in two: its parts a grid's time apart.
    for (const int ms : grid.RepeatLateMs)
        faults.push_back({frame, FaultKind::Split, ms});
    for (const int byte : grid.AlteredAnswerBytes)
        faults.push_back({frame, FaultKind::AlteredByte, 0, 0, {}, byte});
    for (const int ms : ReadsLateMs)
        faults.push_back({frame, FaultKind::ReadsLate, ms});
    for (const int byte : grid.ByteFaultPlaces)
        for (const FaultKind kind : {FaultKind::ByteLost, FaultKind::ByteDoubled})
            faults.push_back({frame, kind, 0, 0, {}, byte});
}

} // namespace

std::vector<Fault> SingleFaults(const FaultGrid& grid, int fromFrame, int toFrame) {
    std::vector<Fault> faults;
    // The line's own conditions hold for the whole run: they go with the first window only.
    if (grid.RealLine && fromFrame == 0)
        for (const int ms : ChunkMs)
            faults.push_back({0, FaultKind::UsbChunks, ms});
    for (int frame = fromFrame; frame < toFrame; ++frame) {
        for (const FaultKind kind : PlainKinds)
            faults.push_back({frame, kind, 0});
        if (grid.StrayLead)
            faults.push_back({frame, FaultKind::StrayLead, 0});
        if (grid.LastByteLost)
            faults.push_back({frame, FaultKind::LastByteLost, 0});
        for (const int ms : grid.HeldMs)
            faults.push_back({frame, FaultKind::Held, ms});
        for (const int ms : grid.RepeatLateMs)
            faults.push_back({frame, FaultKind::RepeatLate, ms});
        if (grid.RealLine)
            RealLineFaults(grid, frame, faults);
    }
    return faults;
}

std::vector<Fault> CommandFaults(const FaultGrid& grid, int fromCommand, int toCommand) {
    std::vector<Fault> faults;
    const auto add = [&faults](Fault fault) {
        fault.Command = true;
        faults.push_back(fault);
    };
    for (int command = fromCommand; command < toCommand; ++command) {
        for (const FaultKind kind : {FaultKind::LostOnWay, FaultKind::AnswerLost, FaultKind::Altered,
                                     FaultKind::RepeatAtOnce, FaultKind::Stray})
            add({command, kind});
        for (const int ms : grid.HeldMs)
            add({command, FaultKind::Held, ms});
        for (const int ms : grid.RepeatLateMs)
            add({command, FaultKind::RepeatLate, ms});
        if (!grid.RealLine)
            continue;
        for (const FaultKind kind : {FaultKind::Overtaken, FaultKind::Glued, FaultKind::ShortByte,
                                     FaultKind::LongByte, FaultKind::NoiseInside})
            add({command, kind});
        for (const int ms : grid.RepeatLateMs)
            add({command, FaultKind::Split, ms});
        for (const int ms : ReadsLateMs)
            add({command, FaultKind::ReadsLate, ms});
    }
    return faults;
}

std::int64_t ForEachFaultSet(const FaultGrid& grid, Transfer transfer, int most, std::int64_t stride,
                             std::int64_t offset, const std::function<void(const FaultSet&)>& visit) {
    const int frames = transfer.Frames;
    const int firstEnd = std::min(grid.Frames, frames);
    const int lastBegin = std::max(firstEnd, frames - grid.Frames);
    std::vector<Fault> items = SingleFaults(grid, 0, firstEnd);
    const std::vector<Fault> last = SingleFaults(grid, lastBegin, frames + 1);
    items.insert(items.end(), last.begin(), last.end());
    const auto partOf = [&transfer](int command) {
        return std::size_t(command) < transfer.CommandParts.size()
                   ? transfer.CommandParts[std::size_t(command)]
                   : 0;
    };
    // The first and last commands of each part of the device, in turn: a firmware, its loader and a kernel
    // each take their own.
    for (int begin = 0, end = 0; begin < transfer.Commands; begin = end) {
        while (end < transfer.Commands && partOf(end) == partOf(begin))
            ++end;
        const int firstCommandsEnd = std::min(begin + grid.Frames, end);
        for (const auto& [from, to] : {std::pair{begin, firstCommandsEnd},
                                       std::pair{std::max(firstCommandsEnd, end - grid.Frames), end}}) {
            const std::vector<Fault> commands = CommandFaults(grid, from, to);
            items.insert(items.end(), commands.begin(), commands.end());
        }
    }
    const auto inWindow = [](const Fault& fault, int begin, int end) {
        return !fault.Command && fault.Frame >= begin && fault.Frame < end;
    };
    const auto within = [&](const FaultSet& chosen, const Fault& fault, int begin, int end) {
        return inWindow(fault, begin, end) && std::all_of(chosen.begin(), chosen.end(), [&](const Fault& f) {
                   return inWindow(f, begin, end);
               });
    };
    const int lastWindow = frames - grid.Frames;
    const auto admits = [&](const FaultSet& chosen, const Fault& fault) {
        return chosen.size() < 2 || within(chosen, fault, 0, firstEnd) ||
               within(chosen, fault, lastWindow, frames + 1);
    };
    // How many items from an index on lie in the first window, in the last, in both.
    std::vector<std::int64_t> inFirst(items.size() + 1, 0), inLast(items.size() + 1, 0),
        inBoth(items.size() + 1, 0);
    for (std::size_t i = items.size(); i-- > 0;) {
        const bool first = inWindow(items[i], 0, firstEnd), last = inWindow(items[i], lastWindow, frames + 1);
        inFirst[i] = inFirst[i + 1] + first;
        inLast[i] = inLast[i + 1] + last;
        inBoth[i] = inBoth[i + 1] + (first && last);
    }
    const auto admitted = [&](const FaultSet& chosen, std::size_t from) -> std::int64_t {
        if (chosen.size() < 2)
            return std::int64_t(items.size() - from);
        const auto allIn = [&](int begin, int end) {
            return std::all_of(chosen.begin(), chosen.end(),
                               [&](const Fault& fault) { return inWindow(fault, begin, end); });
        };
        const bool first = allIn(0, firstEnd), last = allIn(lastWindow, frames + 1);
        return (first ? inFirst[from] : 0) + (last ? inLast[from] : 0) - (first && last ? inBoth[from] : 0);
    };
    FaultSet chosen;
    std::int64_t index = 0, visited = 0;
    Combine({items, admits, admitted}, 0, most, chosen, index, stride, offset, visit, visited);
    return visited;
}

FaultSet DeepFaults(std::uint32_t seed, const FaultGrid& grid, int frames) {
    std::mt19937 random(seed);
    const auto pick = [&random](int n) {
        return int(random() % std::uint32_t(n));
    };
    FaultSet faults;
    const int stalls = 1 + pick(2);
    for (int stall = 0; stall < stalls; ++stall) {
        const int first = pick(frames);
        const int length = 2 + pick(2);
        const int ms = 2000 + pick(4001);
        for (int frame = first; frame < first + length; ++frame)
            faults.push_back({frame, FaultKind::Held, ms});
    }
    const std::vector<Fault> singles = SingleFaults(grid, 0, frames);
    const int more = 1 + pick(2);
    for (int i = 0; i < more; ++i)
        faults.push_back(singles[std::size_t(pick(int(singles.size())))]);
    return faults;
}

} // namespace kvsimtime
