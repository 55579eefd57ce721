#include "simtime/RoutineCases.h"

#include "programming/FirmwareFixture.h"
#include "simtime/AckedBlockDevice.h"
#include "simtime/BlockFirmwareDevice.h"
#include "simtime/CaseImages.h"
#include "simtime/CaseWaits.h"
#include "simtime/KernelFrameDevice.h"
#include "simtime/MemoryDevice.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <set>
#include <tuple>

namespace kvsimtime {

namespace {

RoutineCase BlockImageCase() {
    const auto image = ShortBlockImage(10);
    RoutineCase routine;
    routine.Name = "BlockImage";
    routine.MakeInstrument = [image](const FaultSet& faults) {
        return std::make_unique<BlockFirmwareDevice>(image, faults);
    };
    routine.Setup = [](kvtest::TestHost& host) {
        host.BaudItem = 3;
    };
    routine.Run = [image](ProgrammingProcedure& procedure) {
        procedure.ImageData = image;
        procedure.ImageLength = BlockImageSize;
        return procedure.WriteBlockImage(true, false);
    };
    routine.Grid = BlockGrid;
    routine.LateWithinSettleMs = BlockLateWithinSettleMs;
    routine.LastListenMs = BlockLastListenMs;
    routine.EndListenMs = BlockEndListenMs;
    routine.NumberedFrames = true;
    return routine;
}

// The host holds a file of one section, of the device code given.
void HoldOneSection(kvtest::TestHost& host, const char* code, const std::vector<std::uint8_t>& file,
                    std::int32_t length) {
    host.DeviceCode = code;
    host.ProData = file;
    host.SectionCount = 1;
    host.SectionLength[0] = length;
    host.SectionOffset[0] = 0;
}

// A section written through the kernel frames in 1024-byte blocks, the last one past the data: what a
// faultless run leaves in the flash, block by block, erased flash beyond the file.
RoutineCase KernelSectionCase() {
    const auto data = kvtest::SeededBytes(10 * 1024 - 100, 11);
    const auto file = kvtest::FirmwareBytes({{"JX-4600", data}});
    constexpr std::size_t HeaderSize = 27;
    auto expected = KernelBlocks(file, HeaderSize, file.size() - HeaderSize, data.size() / 1024 + 1);
    RoutineCase routine = KernelCase("KernelSection", KernelGrid);
    routine.MakeInstrument = [expected](const FaultSet& faults) {
        return std::make_unique<KernelFrameDevice>(expected, 9600, faults);
    };
    routine.Setup = [file, length = std::int32_t(data.size())](kvtest::TestHost& host) {
        HoldOneSection(host, "JX-4600", file, length);
    };
    routine.Run = [](ProgrammingProcedure& procedure) {
        return procedure.ProgramKernelSection(true, 0, 1);
    };
    return routine;
}

// A region of a section, named by the offsets in its first kilobyte, written through the kernel frames at
// 115200 baud, then the trailer block that carries the next section's first 64 bytes.
RoutineCase KernelRegionCase() {
    constexpr std::uint32_t Start = 2048, End = Start + 9 * 1024 + 300;
    const auto data = kvtest::RegionSection(21, 0, Start, End, End + 500);
    const auto next = kvtest::SeededBytes(200, 22);
    const auto file = kvtest::FirmwareBytes({{"JX3500", data}, {"JX3500", next}});
    auto expected = KernelBlocks(data, Start, End - Start, (End - Start) / 1024 + 1);
    std::vector<std::uint8_t>& trailer = expected[0x003F9C00];
    trailer.assign(1024, 0x00);
    std::copy_n(next.begin(), 64, trailer.begin() + 960);
    RoutineCase routine = KernelCase("KernelRegion", FastKernelGrid);
    routine.MakeInstrument = [expected](const FaultSet& faults) {
        return std::make_unique<KernelFrameDevice>(expected, 115200, faults);
    };
    routine.Setup = [file, first = std::int32_t(data.size()),
                     second = std::int32_t(next.size())](kvtest::TestHost& host) {
        host.DeviceCode = "ZAVNE9400";
        host.ProData = file;
        host.SectionCount = 2;
        host.SectionLength[0] = first;
        host.SectionOffset[0] = 0;
        host.SectionLength[1] = second;
        host.SectionOffset[1] = 27 + first + 2;
    };
    routine.Run = [](ProgrammingProcedure& procedure) {
        return procedure.ProgramRegion(true, 0, 13);
    };
    return routine;
}

// The memory protocol: 513-byte blocks at 57600 without an address, each answered with 12 bytes; a block
// that is not answered right ends the run, none goes again.
RoutineCase MemoryImageCase() {
    const auto data = kvtest::SeededBytes(10 * 512 - 100, 13);
    const auto file = kvtest::FirmwareBytes({{"vuxlEMA-640", data}});
    constexpr std::size_t HeaderSize = 27;
    std::vector<std::uint8_t> expected((data.size() / 512 + 1) * 512, 0xFF);
    for (std::size_t i = 0; i < expected.size() && HeaderSize + i < file.size(); ++i)
        expected[i] = file[HeaderSize + i];
    RoutineCase routine = MemoryCase("MemoryImage");
    routine.MakeInstrument = [expected](const FaultSet& faults) {
        return std::make_unique<MemoryDevice>(expected, faults);
    };
    routine.Setup = [file, length = std::int32_t(data.size())](kvtest::TestHost& host) {
        HoldOneSection(host, "vuxlEMA-640", file, length);
    };
    routine.Run = [](ProgrammingProcedure& procedure) {
        return procedure.WriteMemoryImage(true, false);
    };
    return routine;
}

// The 9400 family: 65-byte blocks at 115200 without a number, each answered 0x11 or not at all, and the
// bank's end answered 0x06 when its sum matches the blocks the kernel took. One block of the section is
// erased to zeros, as in any image: its sum is zero.
RoutineCase AckedBlocksCase() {
    constexpr std::size_t BlockSize = 64;
    auto data = kvtest::SeededBytes(12 * BlockSize - 20, 17);
    std::fill_n(data.begin() + 3 * BlockSize, BlockSize, 0);
    const auto file = kvtest::FirmwareBytes({{"9400", data}});
    const auto kernel = kvtest::SeededBytes(16, 19);
    constexpr std::size_t HeaderSize = 27;
    std::vector<std::uint8_t> expected((data.size() + BlockSize - 1) / BlockSize * BlockSize, 0xFF);
    for (std::size_t i = 0; i < expected.size() && HeaderSize + i < file.size(); ++i)
        expected[i] = file[HeaderSize + i];
    RoutineCase routine;
    routine.Name = "AckedBlocks";
    routine.MakeInstrument = [expected, size = kernel.size()](const FaultSet& faults) {
        return std::make_unique<AckedBlockDevice>(expected, size, faults);
    };
    routine.Setup = [file, kernel, length = std::int32_t(data.size())](kvtest::TestHost& host) {
        HoldOneSection(host, "9400", file, length);
        host.Section0Length = length;
        host.KernelFile = std::tmpfile();
        std::fwrite(kernel.data(), 1, kernel.size(), host.KernelFile);
        std::rewind(host.KernelFile);
        host.KernelSize = std::int32_t(kernel.size());
    };
    // The run as the main window starts it: the family's block failures are silent, the run's message is
    // its own.
    routine.Run = [](ProgrammingProcedure& procedure) {
        procedure.Execute();
        return procedure.Succeeded;
    };
    // Around the block's crossing (5.6 ms at 115200) and its answer (6.6 ms), the answer wait (200 ms), the
    // bank end's pause and wait (300 ms), the last answer's wait (1000 ms), and well past them.
    routine.Grid = {
        8, {3, 8, 150, 190, 210, 290, 310, 990, 1010, 3000, 10000}, {3, 6, 10, 100, 250, 1000}, true};
    // One answer late within its wait.
    routine.LateWithinSettleMs = 150;
    // Every answer may be nothing but the bank ends'; the last bank's end is answered within a second.
    routine.AnswersMayBeNothing = true;
    routine.LastAnswerWaitMs = 1000;
    // A refused block ends the run, as a lost one does: nothing is sent again.
    routine.SendsAgain = false;
    routine.RefusalRetried = false;
    return routine;
}

} // namespace

std::vector<RoutineCase> RoutineCases() {
    // Built once: every suite of a test process asks for them, and their images are large.
    static const std::vector<RoutineCase> cases = [] {
        std::vector<RoutineCase> all{BlockImageCase(), KernelSectionCase(), KernelRegionCase(),
                                     MemoryImageCase(), AckedBlocksCase()};
        for (std::vector<RoutineCase> more : {RecordRoutineCases(), GasBenchCases(), BlockRoutineCases(),
                                              SectionRoutineCases(), ChainRoutineCases()})
            std::move(more.begin(), more.end(), std::back_inserter(all));
        return all;
    }();
    return cases;
}

RunResult RunCase(const RoutineCase& routine, const FaultSet& faults, WriteReturns writes,
                  const std::vector<std::pair<std::int64_t, std::uint8_t>>* expected) {
    const auto instrument = routine.MakeInstrument(faults);
    return RunSimulated(*instrument, writes, routine.Radio, routine.Setup, routine.Run, expected);
}

Transfer TransferOf(const RoutineCase& routine, WriteReturns writes) {
    const RunResult clean = RunCase(routine, {}, writes);
    return {clean.FramesHeard, clean.CommandsHeard, clean.CommandParts};
}

namespace {

// What the run tells of the frame; copies past the run's end are the last frame's, none where it tells
// nothing.
template <typename T>
T OfFrame(const std::vector<T>& told, int frame, T none) {
    return std::size_t(frame) < told.size() ? T(told[std::size_t(frame)])
           : told.empty()                   ? none
                                            : T(told.back());
}

// The frame's kind.
FrameStage StageOf(int frame, const RunResult& run) {
    return OfFrame(run.FrameStages, frame, FrameStage::Data);
}

// The part of the device that heard the frame.
int PartOf(int frame, const RunResult& run) {
    return OfFrame(run.FrameParts, frame, 0);
}

// Whether the frame holds a frame's start inside it.
bool HoldsFrameStart(int frame, const RunResult& run) {
    return OfFrame(run.FrameHoldsFrameStart, frame, false);
}

// The waits of the frame's kind: the routine's own, unless its kind has others.
RoutineCase::StageWait WaitsOf(const RoutineCase& routine, int frame, const RunResult& run) {
    const FrameStage stage = StageOf(frame, run);
    for (const RoutineCase::StageWait& wait : routine.StageWaits)
        if (wait.Stage == stage)
            return wait;
    RoutineCase::StageWait own{stage,
                               routine.LateWithinSettleMs,
                               routine.NumberedFrames,
                               LateAnswerRetriedMs,
                               routine.LastListenMs,
                               routine.MisframeRetried};
    own.RefusalRetried = routine.RefusalRetried;
    own.SendsAgain = routine.SendsAgain;
    own.NoiseBesideAnswersDropped = routine.NoiseBesideAnswersDropped;
    return own;
}

// Whether an answer the adapter repeats ms after it comes while the routine still reads answers to frames of
// the same kind in the same transfer: before the last of them in a row, heard at or after the frame, was
// heard and listened after.
bool RepeatComesInStage(const RoutineCase& routine, const Fault& fault, const RunResult& run) {
    const std::vector<FrameStage>& stages = run.FrameStages;
    const std::vector<int>& parts = run.FrameParts;
    const std::vector<std::int64_t>& heard = run.FrameHeardUs;
    const std::size_t frame = std::size_t(fault.Frame);
    if (frame >= heard.size() || frame >= stages.size() || frame >= parts.size())
        return false;
    std::size_t last = frame;
    while (last + 1 < std::min({heard.size(), stages.size(), parts.size()}) &&
           stages[last + 1] == stages[frame] && parts[last + 1] == parts[frame])
        ++last;
    return heard[frame] + fault.Ms * 1000LL <=
           heard[last] + WaitsOf(routine, fault.Frame, run).LastListenMs * 1000LL;
}

// The byte exchange the command was; none where the run does not tell.
ByteExchange ExchangeOf(int command, const RunResult& run) {
    return std::size_t(command) < run.CommandExchanges.size() ? run.CommandExchanges[std::size_t(command)]
                                                              : ByteExchange{};
}

// How long the routine waits for a command's answer: a byte exchange as long as the program waits for its
// byte; the last command's may have a wait of its own.
int CommandWaitMs(const RoutineCase& routine, int command, const RunResult& run) {
    if (const int exchangeMs = ExchangeOf(command, run).WaitMs; exchangeMs > 0)
        return exchangeMs;
    return routine.LastAnswerWaitMs > 0 && command == run.CommandsHeard - 1 ? routine.LastAnswerWaitMs
                                                                            : routine.LateWithinSettleMs;
}

// The first thing the instrument sent after atUs.
std::vector<SimulatedLine::Departure>::const_iterator SentAfter(std::int64_t atUs, const RunResult& run) {
    return std::find_if(run.Departures.begin(), run.Departures.end(),
                        [&](const SimulatedLine::Departure& departure) { return departure.AtUs > atUs; });
}

// How long after the command an answer held for the instrument's next reply left: with the first thing the
// instrument sent after it.
std::optional<int> HeldForNextReplyMs(int command, const RunResult& run) {
    if (std::size_t(command) >= run.CommandHeardUs.size())
        return std::nullopt;
    const std::int64_t heardUs = run.CommandHeardUs[std::size_t(command)];
    const auto next = SentAfter(heardUs, run);
    if (next == run.Departures.end())
        return std::nullopt;
    return int((next->AtUs - heardUs + 999) / 1000);
}

// How long after it leaves an answer of that many bytes has come whole at the slowest rate, and the program
// has looked again.
std::int64_t WholeAfterUs(std::size_t bytes) {
    return std::int64_t(bytes) * 1'042 + 10'000;
}

// Whether the command's answer, the first thing the device sent after it, had come whole by atUs.
bool AnsweredWholeBefore(int command, std::int64_t atUs, const RunResult& run) {
    const auto answer = SentAfter(run.CommandHeardUs[std::size_t(command)], run);
    return ExchangeOf(command, run).WaitMs > 0 && answer != run.Departures.end() &&
           answer->AtUs + WholeAfterUs(answer->Bytes.size()) <= atUs;
}

// Whether any data frame was heard after fromUs and no later than toUs.
bool FrameHeardWithin(std::int64_t fromUs, std::int64_t toUs, const RunResult& run) {
    return std::any_of(run.FrameHeardUs.begin(), run.FrameHeardUs.end(),
                       [&](std::int64_t frameUs) { return frameUs > fromUs && frameUs <= toUs; });
}

// Whether bytes that come atUs fall where the program reads them past or drops them as the next exchange
// begins: between two exchanges that read past them, no data frame since the command; or after a part's last
// exchange was answered whole and before the next part's first, which reads past them, no data frame between
// the two (the program drops what comes between a part and the next).
bool ReadPastAt(int command, std::int64_t atUs, const RunResult& run) {
    const std::vector<std::int64_t>& heard = run.CommandHeardUs;
    const std::int64_t commandUs = heard[std::size_t(command)];
    const int next = int(std::upper_bound(heard.begin(), heard.end(), atUs) - heard.begin());
    if (next >= int(heard.size()) || !ExchangeOf(next, run).ReadsPast)
        return false;
    if (ExchangeOf(next - 1, run).ReadsPast)
        return !FrameHeardWithin(commandUs, atUs, run);
    const std::vector<int>& parts = run.CommandParts;
    return std::size_t(next) < parts.size() && parts[std::size_t(next - 1)] != parts[std::size_t(next)] &&
           AnsweredWholeBefore(next - 1, atUs, run) &&
           !FrameHeardWithin(commandUs, heard[std::size_t(next)], run);
}

// The answer to the faulted frame or command: the first thing the instrument sent once it was heard.
const SimulatedLine::Departure* AnswerOf(const Fault& fault, const RunResult& run) {
    const std::vector<std::int64_t>& heard = fault.Command ? run.CommandHeardUs : run.FrameHeardUs;
    if (std::size_t(fault.Frame) >= heard.size())
        return nullptr;
    const std::int64_t heardUs = heard[std::size_t(fault.Frame)];
    const auto answer = std::find_if(run.Departures.begin(), run.Departures.end(),
                                     [&](const SimulatedLine::Departure& d) { return d.AtUs >= heardUs; });
    return answer == run.Departures.end() ? nullptr : &*answer;
}

// When the answer to the faulted frame or command comes again: Ms after it left.
std::optional<std::int64_t> RepeatAtUs(const Fault& fault, const RunResult& run) {
    const SimulatedLine::Departure* answer = AnswerOf(fault, run);
    if (!answer)
        return std::nullopt;
    return answer->AtUs + fault.Ms * 1000LL;
}

// Whether an answer, repeated, comes amid later exchanges that read past it: where that comes, as much as
// when, whatever it answered.
bool RepeatReadPast(const Fault& fault, const RunResult& run) {
    const std::optional<std::int64_t> atUs = RepeatAtUs(fault, run);
    if (!atUs)
        return false;
    const std::vector<std::int64_t>& commands = run.CommandHeardUs;
    const int before = int(std::upper_bound(commands.begin(), commands.end(), *atUs) - commands.begin()) - 1;
    return before >= 0 && ReadPastAt(before, *atUs, run);
}

// Whether an answer again left right behind the answer of a command whose trailing bytes the program drops,
// before that answer had come whole, with no data frame since the command: read with that answer it garbles
// it, and the run fails; read after it, the purge before the next command drops it.
bool RepeatTrailsDroppedAnswer(const Fault& fault, const RunResult& run) {
    const SimulatedLine::Departure* repeated = AnswerOf(fault, run);
    if (!repeated)
        return false;
    const std::int64_t fromUs = repeated->AtUs + fault.Ms * 1000LL;
    const std::vector<SimulatedLine::Departure>& departures = run.Departures;
    // It leaves once the line is free of what was sent before it.
    const auto repeat = std::find_if(departures.begin(), departures.end(), [&](const auto& departure) {
        return departure.AtUs >= fromUs && departure.Bytes == repeated->Bytes;
    });
    if (repeat == departures.end())
        return false;
    const std::vector<std::int64_t>& commands = run.CommandHeardUs;
    const int command =
        int(std::upper_bound(commands.begin(), commands.end(), repeat->AtUs) - commands.begin()) - 1;
    if (command < 0 || !ExchangeOf(command, run).DropsWhatTrails)
        return false;
    const std::int64_t commandUs = commands[std::size_t(command)];
    if (FrameHeardWithin(commandUs, repeat->AtUs, run))
        return false;
    const auto answer = SentAfter(commandUs, run);
    return answer < repeat && repeat->AtUs <= answer->AtUs + WholeAfterUs(answer->Bytes.size());
}

// Whether the program sends the command again when something garbles its answer, and the copy finds the
// device as the first did.
bool CopiesHeard(const ByteExchange& exchange) {
    return exchange.Copies > 0 && !exchange.ChangesDevice;
}

// Whether bytes that come atUs leave the command before them as it was: it goes again when they garble its
// answer, or its answer had come whole.
bool SettledBefore(int command, std::int64_t atUs, const RunResult& run) {
    return CopiesHeard(ExchangeOf(command, run)) || AnsweredWholeBefore(command, atUs, run);
}

// The part of the device whose retry bytes that come atUs cost at most, where they land before a command the
// program sends again: it drops what came before it sends one, and sends it again when they garble its
// answer. The command before them was one too, or its answer had come whole; no data frame went between.
std::optional<int> LandingCostsRetryOf(std::int64_t atUs, const RunResult& run) {
    const std::vector<std::int64_t>& heard = run.CommandHeardUs;
    const int next = int(std::upper_bound(heard.begin(), heard.end(), atUs) - heard.begin());
    if (next == 0 || next >= int(heard.size()) || !CopiesHeard(ExchangeOf(next, run)))
        return std::nullopt;
    const std::int64_t lastUs = heard[std::size_t(next - 1)];
    if (std::any_of(run.FrameHeardUs.begin(), run.FrameHeardUs.end(), [&](std::int64_t frameUs) {
            return frameUs >= lastUs && frameUs <= heard[std::size_t(next)];
        }))
        return std::nullopt;
    const int part = run.CommandParts[std::size_t(next)];
    return SettledBefore(next - 1, atUs, run) ? std::optional<int>(part) : std::nullopt;
}

// The part whose kernel writes bytes that come atUs make doubtful, so that the program writes the pass again:
// they land no later than the listen after a write, or before the first write of the part with nothing sent
// between, where the command before them went again too or its answer had come whole. Not between two passes,
// where the program waits for a quiet line and may give up.
std::optional<int> LandingInPassOf(const RoutineCase& routine, std::int64_t atUs, const RunResult& run) {
    const std::vector<std::int64_t>& frames = run.FrameHeardUs;
    const std::vector<std::int64_t>& commands = run.CommandHeardUs;
    const auto write = [&](int frame) {
        return frame >= 0 && StageOf(frame, run) == FrameStage::KernelWrite &&
               NumberedFrame(routine, frame, run);
    };
    const auto commandWithin = [&](std::int64_t fromUs, std::int64_t toUs) {
        return std::any_of(commands.begin(), commands.end(),
                           [&](std::int64_t commandUs) { return commandUs > fromUs && commandUs <= toUs; });
    };
    const int next = int(std::upper_bound(frames.begin(), frames.end(), atUs) - frames.begin());
    const int before = next - 1;
    if (write(before) && !commandWithin(frames[std::size_t(before)], atUs) &&
        atUs <= frames[std::size_t(before)] + WaitsOf(routine, before, run).LastListenMs * 1000LL)
        return PartOf(before, run);
    const bool firstWrite = write(next) && !(write(before) && PartOf(before, run) == PartOf(next, run));
    if (next >= int(frames.size()) || !firstWrite || commandWithin(atUs, frames[std::size_t(next)]))
        return std::nullopt;
    const int last = int(std::upper_bound(commands.begin(), commands.end(), atUs) - commands.begin()) - 1;
    return last < 0 || SettledBefore(last, atUs, run) ? std::optional<int>(PartOf(next, run)) : std::nullopt;
}

// The part whose retry an answer again costs at most, by where it lands.
std::optional<int> RepeatCostsRetryOf(const RoutineCase& routine, const Fault& fault, const RunResult& run) {
    if (fault.Kind != FaultKind::RepeatLate)
        return std::nullopt;
    const std::optional<std::int64_t> atUs = RepeatAtUs(fault, run);
    if (!atUs)
        return std::nullopt;
    if (const std::optional<int> part = LandingCostsRetryOf(*atUs, run))
        return part;
    return LandingInPassOf(routine, *atUs, run);
}

// Whether the line changed only bytes of the command's answer whose values the program never reads (of an
// answer it needs only to come, past its echo, status and length), altering one or putting noise among them.
bool ChangesOnlyUnreadBytes(const Fault& fault, const ByteExchange& exchange) {
    if (exchange.ValuesRead == 0)
        return false;
    const std::size_t bytes = std::size_t(exchange.AnswerBytes);
    const std::size_t place = fault.Kind == FaultKind::Altered       ? AlteredPlace(bytes)
                              : fault.Kind == FaultKind::NoiseInside ? NoisePlace(bytes)
                                                                     : std::size_t(std::max(0, fault.Byte));
    return place >= std::size_t(exchange.ValuesRead);
}

// The program reads for an exchange's answer: what only adds bytes where it reads past them, or drops them
// behind the answer, or brings its answer within the wait, is no fault; so is a change of bytes it never
// reads; what keeps its answer from coming is none only where the program sends the command again, as it
// does a sync.
bool GonePastInExchange(const Fault& fault, const RunResult& run) {
    const ByteExchange exchange = ExchangeOf(fault.Frame, run);
    const bool sentAgain = exchange.SentAgain && ExchangeOf(fault.Frame + 1, run).SentAgain;
    switch (fault.Kind) {
    case FaultKind::RepeatAtOnce:
    case FaultKind::LongByte:
        return exchange.ReadsPast || exchange.FromFirstByte || exchange.DropsWhatTrails;
    case FaultKind::Stray:
        return exchange.ReadsPast || exchange.FromFirstByte;
    case FaultKind::StrayLead:
        return exchange.ReadsPast;
    // The noise pushes the answer's last byte behind it.
    case FaultKind::NoiseInside:
        return exchange.ReadsPast || (exchange.DropsWhatTrails && ChangesOnlyUnreadBytes(fault, exchange));
    case FaultKind::Held:
    case FaultKind::Split:
    case FaultKind::ReadsLate:
        return fault.Ms <= exchange.WaitMs;
    case FaultKind::Glued:
    case FaultKind::Overtaken: {
        const std::optional<int> heldMs = HeldForNextReplyMs(fault.Frame, run);
        return sentAgain || (heldMs && *heldMs <= exchange.WaitMs);
    }
    case FaultKind::Altered:
    case FaultKind::AlteredByte:
        return sentAgain || exchange.MayBeNothing || ChangesOnlyUnreadBytes(fault, exchange);
    case FaultKind::LostOnWay:
    case FaultKind::AnswerLost:
    case FaultKind::ShortByte:
        return sentAgain || exchange.MayBeNothing;
    default:
        return false;
    }
}

// An answer held past its wait but whole within its first copy's, to a command whose trailing bytes the
// program drops: it takes the answer there, and drops the answer to the copy, where the device heard the copy
// before it left its rate. One still coming as that wait ends is cut there, and the next copy finds the
// device gone over.
bool TakenInFirstCopysWait(const Fault& fault, const ByteExchange& exchange) {
    return exchange.DropsWhatTrails && fault.Kind == FaultKind::Held &&
           fault.Ms * 1000LL + WholeAfterUs(std::size_t(exchange.AnswerBytes)) <=
               2LL * exchange.WaitMs * 1000;
}

// A command the program sends again on silence, or on an answer it cannot take: a fault that keeps its answer
// from coming whole in its wait, or brings it by its last copy's, costs it copies. Any command's answer again
// later costs what it lands before.
bool CommandRetried(const RoutineCase& routine, const Fault& fault, const RunResult& run) {
    if (fault.Kind == FaultKind::RepeatLate)
        return RepeatCostsRetryOf(routine, fault, run).has_value();
    const ByteExchange exchange = ExchangeOf(fault.Frame, run);
    if (exchange.Copies == 0)
        return false;
    // A copy of a command that changes the device finds it so, but where the first never reached it, or its
    // answer came in the copy's wait.
    if (exchange.ChangesDevice)
        return fault.Kind == FaultKind::LostOnWay || TakenInFirstCopysWait(fault, exchange);
    switch (fault.Kind) {
    case FaultKind::Held:
    case FaultKind::Split:
    case FaultKind::ReadsLate:
        return fault.Ms <= exchange.Copies * exchange.WaitMs;
    case FaultKind::LostOnWay:
    case FaultKind::AnswerLost:
    case FaultKind::Altered:
    case FaultKind::AlteredByte:
    case FaultKind::ShortByte:
    case FaultKind::LongByte:
    case FaultKind::NoiseInside:
    case FaultKind::Stray:
    case FaultKind::StrayLead:
    case FaultKind::RepeatAtOnce:
    case FaultKind::Glued:
    case FaultKind::Overtaken:
        return true;
    default:
        return false;
    }
}

// The part of the device the fault struck: the one that heard its frame, or its command; for an answer again,
// the one it costs a retry where it lands.
int PartStruck(const RoutineCase& routine, const Fault& fault, const RunResult& run) {
    if (fault.Command || !NumberedFrame(routine, fault.Frame, run) ||
        !RepeatComesInStage(routine, fault, run))
        if (const std::optional<int> part = RepeatCostsRetryOf(routine, fault, run))
            return *part;
    if (!fault.Command)
        return PartOf(fault.Frame, run);
    const std::vector<int>& parts = run.CommandParts;
    return std::size_t(fault.Frame) < parts.size() ? parts[std::size_t(fault.Frame)] : -1;
}

// Whether a device gone silent at the fault had answered no data frame yet: it went silent at the first, or
// at a command heard before it (or never heard).
bool SilentBeforeData(const Fault& fault, const RunResult& run) {
    if (!fault.Command)
        return fault.Frame == 0;
    const std::size_t command = std::size_t(fault.Frame);
    return command >= run.CommandHeardUs.size() || run.FrameHeardUs.empty() ||
           run.CommandHeardUs[command] <= run.FrameHeardUs.front();
}

} // namespace

bool IsRetry(const RoutineCase& routine, const Fault& fault, const RunResult& run) {
    // A command goes once, or its copies are the routine's own business: a fault on one is a retry the twin
    // may lean on only where the program sends it again.
    if (fault.Command)
        return CommandRetried(routine, fault, run);
    switch (fault.Kind) {
    case FaultKind::Refused:
        return WaitsOf(routine, fault.Frame, run).RefusalRetried;
    case FaultKind::Altered:
    case FaultKind::LostOnWay:
        return WaitsOf(routine, fault.Frame, run).SendsAgain &&
               std::find(routine.FramesNotSentAgain.begin(), routine.FramesNotSentAgain.end(), fault.Frame) ==
                   routine.FramesNotSentAgain.end();
    case FaultKind::AnswerLost:
        return NumberedFrame(routine, fault.Frame, run);
    // Over numbered frames, one late answer alone must not end the run: the next pass waits for a quiet
    // line. One held longer than every copy's wait is a device gone silent.
    case FaultKind::Held:
    case FaultKind::DepartsAt:
    case FaultKind::DepartsWithNext: {
        if (WithinWait(routine, fault, run))
            return true;
        const RoutineCase::StageWait waits = WaitsOf(routine, fault.Frame, run);
        return fault.Bytes.empty() && waits.NumberedFrames && fault.Ms <= waits.LateRetriedMs;
    }
    // A record's answer is one "O": cut or with its byte changed, what is left is an altered answer.
    case FaultKind::ShortByte:
    case FaultKind::AlteredByte:
        if (const FrameStage stage = StageOf(fault.Frame, run);
            (stage == FrameStage::Record || stage == FrameStage::EndRecord) &&
            IsRetry(routine, {fault.Frame, FaultKind::Altered}, run))
            return true;
        return NumberedFrame(routine, fault.Frame, run) || WithinWait(routine, fault, run);
    // Anything but the one answer in its wait makes a pass over numbered frames doubtful, and the next pass
    // writes every frame again.
    case FaultKind::Stray:
    case FaultKind::StrayLead:
    case FaultKind::RepeatAtOnce:
    case FaultKind::LongByte:
    case FaultKind::NoiseInside:
        return NumberedFrame(routine, fault.Frame, run) || WithinWait(routine, fault, run);
    // An answer held behind the next is not whole in its frame's wait, and comes as late as the next reply: a
    // retry where late answers are listened for as long as two copies' waits, not where they are listened
    // for only so long (the end record's copies).
    case FaultKind::Overtaken:
    case FaultKind::Glued: {
        const RoutineCase::StageWait waits = WaitsOf(routine, fault.Frame, run);
        return waits.NumberedFrames && waits.LateRetriedMs >= LateAnswerRetriedMs;
    }
    // A record without its "S" is read as noise between records, where any "S" in it starts another and
    // any 0x55 starts the kernel over: more than a byte out.
    case FaultKind::ByteLost:
        if (fault.Byte == 0 && StageOf(fault.Frame, run) == FrameStage::Record)
            return false;
        [[fallthrough]];
    // A frame that holds a frame's start is read, a byte out, as that frame inside its copy: more than a
    // byte out.
    case FaultKind::LastByteLost:
    case FaultKind::ByteDoubled:
        return NumberedFrame(routine, fault.Frame, run) &&
               WaitsOf(routine, fault.Frame, run).MisframeRetried && !HoldsFrameStart(fault.Frame, run);
    case FaultKind::Split:
        return WithinWait(routine, fault, run) ||
               (NumberedFrame(routine, fault.Frame, run) &&
                fault.Ms <= WaitsOf(routine, fault.Frame, run).LateRetriedMs);
    // A repeat that comes while the frames of its kind are still answered makes the pass doubtful; one that
    // comes into what follows is a fault of that, a retry where it lands before a command the program sends
    // again.
    case FaultKind::RepeatLate:
        return (NumberedFrame(routine, fault.Frame, run) && RepeatComesInStage(routine, fault, run)) ||
               RepeatCostsRetryOf(routine, fault, run).has_value();
    // A staged kernel that starts over and says so is given the records again from the first; once the end
    // record went out nothing starts over.
    case FaultKind::ResetAnnounced:
        return StageOf(fault.Frame, run) == FrameStage::Record && NumberedFrame(routine, fault.Frame, run);
    default:
        return WithinWait(routine, fault, run);
    }
}

bool NumberedFrame(const RoutineCase& routine, int frame, const RunResult& run) {
    return WaitsOf(routine, frame, run).NumberedFrames;
}

int LateWithinSettleMs(const RoutineCase& routine, int frame, const RunResult& run) {
    return WaitsOf(routine, frame, run).LateWithinSettleMs;
}

bool WithinWait(const RoutineCase& routine, const Fault& fault, const RunResult& run) {
    // A device that answers nothing it may leave out, where the routine's answers may all be nothing.
    if (fault.Kind == FaultKind::Silent)
        return routine.AnswersMayBeNothing && SilentBeforeData(fault, run);
    if (fault.Kind == FaultKind::RepeatLate &&
        (RepeatReadPast(fault, run) || RepeatTrailsDroppedAnswer(fault, run)))
        return true;
    if (fault.Command && ExchangeOf(fault.Frame, run).WaitMs > 0 && GonePastInExchange(fault, run))
        return true;
    // A command's own answer a little late: within the routine's answer wait, or the last command's own.
    if (fault.Command)
        return (fault.Kind == FaultKind::DepartsAt || fault.Kind == FaultKind::DepartsWithNext) &&
               fault.Bytes.empty() && fault.Ms <= CommandWaitMs(routine, fault.Frame, run);
    switch (fault.Kind) {
    // An answer whose end, or whose reading, comes that late is an answer held as long.
    case FaultKind::Held:
    case FaultKind::Split:
    case FaultKind::ReadsLate:
        return fault.Ms <= LateWithinSettleMs(routine, fault.Frame, run);
    // The instrument's own answer, at a moment the twin search chose, Ms after the frame was heard whole.
    case FaultKind::DepartsAt:
    case FaultKind::DepartsWithNext:
        return fault.Bytes.empty() && fault.Ms <= LateWithinSettleMs(routine, fault.Frame, run);
    // Early on a line a little fast; as late as the twin's instrument heard the frame, where the line was
    // not.
    case FaultKind::DepartsFast:
        return fault.Bytes.empty() && fault.Ms <= LateWithinSettleMs(routine, fault.Frame, run);
    // An adapter that hands bytes over in chunks is how the hardware is, not a fault of the line.
    case FaultKind::UsbChunks:
        return true;
    // A busy machine reads late whatever came meanwhile: as late as the shortest settle of the routine's
    // kinds of frame.
    case FaultKind::Busy: {
        int leastMs = routine.LateWithinSettleMs;
        for (const RoutineCase::StageWait& wait : routine.StageWaits)
            leastMs = std::min(leastMs, wait.LateWithinSettleMs);
        return fault.Ms <= leastMs;
    }
    case FaultKind::Stray:
    case FaultKind::LongByte:
        return WaitsOf(routine, fault.Frame, run).NoiseBesideAnswersDropped;
    default:
        return false;
    }
}

bool OneRetryAlone(const RoutineCase& routine, const FaultSet& faults, const RunResult& run) {
    return faults.size() == 1 && IsRetry(routine, faults.front(), run);
}

namespace {

// An answer a twin moves to a moment of its own.
bool MovedAnswer(FaultKind kind) {
    return kind == FaultKind::DepartsAt || kind == FaultKind::DepartsWithNext ||
           kind == FaultKind::DepartsFast;
}

auto FieldsOf(const Fault& fault) {
    return std::tie(fault.Frame, fault.Kind, fault.Ms, fault.AtUs, fault.Bytes, fault.Byte, fault.Command);
}

bool Holds(const FaultSet& faults, const Fault& fault) {
    return std::any_of(faults.begin(), faults.end(),
                       [&fault](const Fault& other) { return FieldsOf(other) == FieldsOf(fault); });
}

// When the instrument heard the fault's frame or command; never, where the run never sent it.
std::int64_t StrikesAtUs(const Fault& fault, const RunResult& run) {
    const std::vector<std::int64_t>& heard = fault.Command ? run.CommandHeardUs : run.FrameHeardUs;
    return std::size_t(fault.Frame) < heard.size() ? heard[std::size_t(fault.Frame)]
                                                   : std::numeric_limits<std::int64_t>::max();
}

// What the program heard and what the instrument heard of a run, in the order it came: a byte the program
// heard (its value), a frame (-1) or a command (-2) the instrument heard.
std::vector<std::pair<std::int64_t, int>> LineEventsOf(const RunResult& run) {
    std::vector<std::pair<std::int64_t, int>> events;
    for (const auto& [atUs, byte] : run.Arrivals)
        events.emplace_back(atUs, byte);
    for (const std::int64_t atUs : run.FrameHeardUs)
        events.emplace_back(atUs, -1);
    for (const std::int64_t atUs : run.CommandHeardUs)
        events.emplace_back(atUs, -2);
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return events;
}

// The moment from which a run goes on to its end exactly as the clean one does, the same events the same
// time apart, in the run and in the clean one; never, where it ends otherwise.
struct CleanFrom {
    std::int64_t RunUs = std::numeric_limits<std::int64_t>::max();
    std::int64_t CleanUs = std::numeric_limits<std::int64_t>::max();
};

CleanFrom GoesOnCleanFrom(const RunResult& run, const RunResult& clean) {
    const auto events = LineEventsOf(run);
    const auto cleanEvents = LineEventsOf(clean);
    if (events.empty() || cleanEvents.empty())
        return {};
    const std::int64_t shiftUs = events.back().first - cleanEvents.back().first;
    auto event = events.rbegin();
    auto cleanEvent = cleanEvents.rbegin();
    while (event != events.rend() && cleanEvent != cleanEvents.rend() &&
           event->second == cleanEvent->second && event->first - cleanEvent->first == shiftUs) {
        ++event;
        ++cleanEvent;
    }
    if (event == events.rbegin())
        return {};
    return {std::prev(event)->first, std::prev(event)->first - shiftUs};
}

// When the clean run's device first heard anything of the part, and the first data frame of it (its transfer
// starts there, and a pass or a start over starts it again); never, where it heard none.
std::int64_t PartStartUs(int part, const RunResult& clean, bool dataOnly) {
    std::int64_t atUs = std::numeric_limits<std::int64_t>::max();
    for (std::size_t frame = 0; frame < clean.FrameHeardUs.size() && frame < clean.FrameParts.size(); ++frame)
        if (clean.FrameParts[frame] == part)
            atUs = std::min(atUs, clean.FrameHeardUs[frame]);
    if (dataOnly && atUs != std::numeric_limits<std::int64_t>::max())
        return atUs;
    for (std::size_t command = 0;
         command < clean.CommandHeardUs.size() && command < clean.CommandParts.size(); ++command)
        if (clean.CommandParts[command] == part)
            atUs = std::min(atUs, clean.CommandHeardUs[command]);
    return atUs;
}

// Faults the program recovered from whole, before or after the others, where what it owes the others is as
// a clean run has it: the first of a run's faults, as the line met them, where they alone end over the right
// image and the run goes on as a clean one from the start of the others' transfer (a pass written again after
// a quiet line, a staged writer's start over, a later part of the device); the last of them, in later parts
// of the device than the others, where they alone end over the right image and the run without them goes on
// as a clean one from before their part. They are none of what the others do.
struct Recovered {
    FaultSet Faults;
    // The first run; the others' faults of a twin strike from, and before, these moments of it.
    const RunResult* Timeline = nullptr;
    std::int64_t FromUs = 0;
    std::int64_t BeforeUs = std::numeric_limits<std::int64_t>::max();

    // Whether the fault of a twin that keeps these strikes only between them.
    bool LeftBetween(const Fault& fault) const {
        const std::int64_t atUs = StrikesAtUs(fault, *Timeline);
        return atUs >= FromUs && atUs < BeforeUs &&
               (!MovedAnswer(fault.Kind) || (fault.AtUs >= FromUs && fault.AtUs < BeforeUs));
    }
};

// As MustPass, where the run tells the part of the device that heard each frame only up to partsKnownTo: a
// retry on a later frame is not counted against another's part (the twin's own run tells). A twin that keeps
// faults the program recovered from whole counts only what strikes after them.
bool MustPassAsFarAsKnown(const RoutineCase& routine, const FaultSet& faults, const RunResult& run,
                          int partsKnownTo, const Recovered* recovered = nullptr) {
    const bool keepsRecovered =
        recovered && std::all_of(recovered->Faults.begin(), recovered->Faults.end(),
                                 [&faults](const Fault& fault) { return Holds(faults, fault); });
    std::set<int> retried;
    for (const Fault& fault : faults) {
        if (keepsRecovered && !IsLineCondition(fault.Kind)) {
            if (Holds(recovered->Faults, fault))
                continue;
            if (!recovered->LeftBetween(fault))
                return false;
        }
        if (WithinWait(routine, fault, run))
            continue;
        if (!IsRetry(routine, fault, run))
            return false;
        if ((fault.Command || fault.Frame <= partsKnownTo) &&
            !retried.insert(PartStruck(routine, fault, run)).second)
            return false;
    }
    return true;
}

} // namespace

bool MustPass(const RoutineCase& routine, const FaultSet& faults, const RunResult& run) {
    return MustPassAsFarAsKnown(routine, faults, run, std::numeric_limits<int>::max());
}

namespace {

// The retries a twin may have on one frame in place of that frame's faults.
std::vector<Fault> RetriesOn(const RoutineCase& routine, int frame, const RunResult& run) {
    std::vector<Fault> retries;
    for (const FaultKind kind :
         {FaultKind::LostOnWay, FaultKind::Refused, FaultKind::Altered, FaultKind::AnswerLost})
        if (IsRetry(routine, {frame, kind}, run))
            retries.push_back({frame, kind});
    return retries;
}

bool IsDamage(FaultKind kind) {
    return kind == FaultKind::Stray || kind == FaultKind::StrayLead || kind == FaultKind::AlteredByte ||
           kind == FaultKind::LongByte || kind == FaultKind::NoiseInside || kind == FaultKind::ShortByte;
}

bool MisframesInstrument(FaultKind kind) {
    return kind == FaultKind::LastByteLost || kind == FaultKind::ByteLost || kind == FaultKind::ByteDoubled;
}

// How long after the latest frame it heard the instrument sends each of its replies on a clean line, with
// the reply: a lag usual for one reply (a refusal, say, that goes out sooner) is not usual for another.
using UsualReplies = std::set<std::pair<std::int64_t, std::string>>;

UsualReplies UsualLags(const RunResult& clean) {
    UsualReplies lags;
    for (const SimulatedLine::Departure& departure : clean.Departures) {
        const auto after =
            std::upper_bound(clean.FrameHeardUs.begin(), clean.FrameHeardUs.end(), departure.AtUs);
        if (after != clean.FrameHeardUs.begin())
            lags.emplace(departure.AtUs - *std::prev(after), departure.Bytes);
    }
    return lags;
}

// A device that restarted into silence with frames of a later transfer heard after it never heard the copies
// the program still sent of the frame it restarted on, right after that frame. A twin's device hears Count of
// them there, and counts the first run's later frames after them.
struct UnheardCopies {
    // The frame the device restarted on; none when nothing was heard after it.
    int After = -1;
    int Count = 0;
    // The twin's count of one of the first run's frames.
    int InTwin(int frame) const { return After >= 0 && frame > After ? frame + Count : frame; }
};

// The first frame a device restarted into silence on that other frames were heard after; -1 for none.
int SilencedMidRun(const FaultSet& faults, const RunResult& run) {
    int silenced = -1;
    for (const Fault& fault : faults)
        if (!fault.Command && fault.Kind == FaultKind::ResetSilent &&
            std::size_t(fault.Frame) + 1 < run.FrameHeardUs.size() &&
            (silenced < 0 || fault.Frame < silenced))
            silenced = fault.Frame;
    return silenced;
}

// The copies among a twin's frames, each a copy of the frame the device restarted on.
template <typename T>
void InsertCopies(std::vector<T>& frames, UnheardCopies copies, T copy) {
    if (copies.After >= 0 && std::size_t(copies.After) < frames.size())
        frames.insert(frames.begin() + copies.After + 1, std::size_t(copies.Count), copy);
}

// The twin's frames as the first run tells them: the copies its device hears are of the kind and part of the
// frame the device restarted on, and heard no sooner than that frame.
RunResult WithCopies(RunResult run, UnheardCopies copies) {
    if (copies.After < 0 || std::size_t(copies.After) >= run.FrameHeardUs.size())
        return run;
    const std::size_t after = std::size_t(copies.After);
    InsertCopies(run.FrameHeardUs, copies, run.FrameHeardUs[after]);
    if (after < run.FrameStages.size())
        InsertCopies(run.FrameStages, copies, run.FrameStages[after]);
    if (after < run.FrameParts.size())
        InsertCopies(run.FrameParts, copies, run.FrameParts[after]);
    if (after < run.FrameHoldsFrameStart.size())
        InsertCopies(run.FrameHoldsFrameStart, copies, bool(run.FrameHoldsFrameStart[after]));
    run.FramesHeard += copies.Count;
    return run;
}

// The first run's faults as the twin counts its frames.
FaultSet InTwin(FaultSet faults, UnheardCopies copies) {
    for (Fault& fault : faults)
        if (!fault.Command)
            fault.Frame = copies.InTwin(fault.Frame);
    return faults;
}

// Where a twin may move an answer to: the moments at which the first run's instrument sent something at no
// usual time after a frame, for the frames it did not answer at a usual time. A twin that moves any other
// answer would leave a usual reply missing, or one too many; but where a frame lost a byte on the way, the
// first run's instrument heard it whole only with the next frame's bytes, and answered that one at a usual
// time in its place.
struct MovedAnswers {
    // Counted as the twin counts its frames, with the copies given.
    MovedAnswers(const FaultSet& faults, const RunResult& result, const UsualReplies& usual,
                 UnheardCopies copies = {}) {
        const std::vector<std::int64_t>& heard = result.FrameHeardUs;
        Unanswered.assign(heard.size(), true);
        for (const SimulatedLine::Departure& departure : result.Departures) {
            const auto after = std::upper_bound(heard.begin(), heard.end(), departure.AtUs);
            if (after == heard.begin())
                continue;
            const auto latest = std::prev(after);
            if (usual.count({departure.AtUs - *latest, departure.Bytes}))
                Unanswered[std::size_t(latest - heard.begin())] = false;
            else
                Moments.push_back(departure.AtUs);
        }
        // A frame that lost or gained a byte was heard whole only with the next frame's bytes, and that
        // one's answer went to it: neither moment says when a twin's instrument hears them.
        HeardUnknown.assign(heard.size(), false);
        std::size_t unheard = 0;
        for (const Fault& fault : faults)
            if (!fault.Command && MisframesInstrument(fault.Kind)) {
                ++unheard;
                for (std::size_t frame = std::size_t(fault.Frame); frame < heard.size(); ++frame)
                    HeardUnknown[frame] = Unanswered[frame] = true;
            }
        // An instrument that restarted into silence heard nothing more, but the program still sent copies: a
        // twin's instrument hears them, where they were sent, and may answer one of them.
        InsertCopies(Unanswered, copies, true);
        InsertCopies(HeardUnknown, copies, true);
        // So did one that restarted and said so, where it heard no frame after (it said so at another rate).
        if (std::any_of(faults.begin(), faults.end(), [&heard](const Fault& fault) {
                return fault.Kind == FaultKind::ResetSilent ||
                       (fault.Kind == FaultKind::ResetAnnounced && !fault.Command &&
                        std::size_t(fault.Frame) + 1 == heard.size());
            }))
            unheard += CopiesAfterSilence;
        Unanswered.resize(Unanswered.size() + unheard, true);
        HeardUnknown.resize(HeardUnknown.size() + unheard, true);
    }
    // The most copies of a frame a routine sends.
    static constexpr std::size_t CopiesAfterSilence = 10;
    // The most commands a routine sends to start a misframed instrument over (the staged writer's two 0x55).
    static constexpr std::size_t CommandsAfterMisframe = 2;
    std::vector<bool> Unanswered;
    // Frames a twin's instrument may hear at other moments than the first run's did, or not at all.
    std::vector<bool> HeardUnknown;
    std::vector<std::int64_t> Moments;
};

// How late an answer leaving at atUs is for a frame heard whole at heardUs, in whole milliseconds.
int LateMs(std::int64_t atUs, std::int64_t heardUs) {
    return int((atUs - heardUs + 999) / 1000);
}

// The instrument's own answer to a frame it did not answer at a usual time, leaving at one of the moments
// left over after the frame was heard whole, no later than withinUs after it.
// A frame whose own answer the line turned into something else (a refusal into a good answer's shape) may
// have its answer moved even where a usual reply followed it.
std::vector<Fault> AnswersMoved(int frame, const RunResult& result, const MovedAnswers& moved,
                                std::int64_t withinUs, bool answerTurned = false) {
    std::vector<Fault> answers;
    if (std::size_t(frame) >= moved.Unanswered.size() ||
        !(answerTurned || moved.Unanswered[std::size_t(frame)]))
        return answers;
    // A frame heard at a moment the first run does not tell: any moment after the frame before it was
    // heard, and the twin's run shows whether that is within the frame's wait.
    if (moved.HeardUnknown[std::size_t(frame)]) {
        const std::vector<std::int64_t>& heard = result.FrameHeardUs;
        const std::size_t before = std::min(std::size_t(frame), heard.size());
        const std::int64_t previousUs = before > 0 ? heard[before - 1] : 0;
        for (const std::int64_t atUs : moved.Moments)
            if (atUs > previousUs)
                for (const FaultKind kind :
                     {FaultKind::DepartsAt, FaultKind::DepartsWithNext, FaultKind::DepartsFast})
                    answers.push_back({frame, kind, 0, atUs});
        return answers;
    }
    const std::int64_t heardUs = result.FrameHeardUs[std::size_t(frame)];
    const std::int64_t previousUs = frame > 0 ? result.FrameHeardUs[std::size_t(frame - 1)] : 0;
    for (const std::int64_t atUs : moved.Moments) {
        if (atUs > heardUs && atUs - heardUs <= withinUs)
            for (const FaultKind kind : {FaultKind::DepartsAt, FaultKind::DepartsWithNext})
                answers.push_back({frame, kind, LateMs(atUs, heardUs), atUs});
        // Sooner than the frame is whole at the rate set: on a line a little fast, if any is fast enough.
        if (atUs > previousUs && atUs <= heardUs)
            answers.push_back({frame, FaultKind::DepartsFast, 0, atUs});
    }
    return answers;
}

// The answers of the commands the first run's faults struck, each moved to a moment at which the first run's
// instrument sent something unusual, within the routine's wait for that answer after the command was heard. A
// frame that lost or gained a byte left the instrument misframed, and it took the commands after it as that
// frame's bytes: a twin's instrument hears them, and may answer one at any such moment after the frame; the
// twin's run shows whether that is within the wait.
std::vector<Fault> CommandAnswersMoved(const RoutineCase& routine, const FaultSet& faults,
                                       const RunResult& result, const MovedAnswers& moved) {
    const std::vector<std::int64_t>& heard = result.CommandHeardUs;
    std::set<int> struck;
    std::optional<std::int64_t> misframedUs;
    for (const Fault& fault : faults)
        if (fault.Command)
            struck.insert(fault.Frame);
        else if (MisframesInstrument(fault.Kind) && std::size_t(fault.Frame) < result.FrameHeardUs.size())
            misframedUs = std::min(misframedUs.value_or(std::numeric_limits<std::int64_t>::max()),
                                   result.FrameHeardUs[std::size_t(fault.Frame)]);
    const auto answer = [](int command, int lateMs, std::int64_t atUs) {
        Fault moved{command, FaultKind::DepartsAt, lateMs, atUs};
        moved.Command = true;
        return moved;
    };
    std::vector<Fault> answers;
    for (const int command : struck) {
        if (std::size_t(command) >= heard.size())
            continue;
        const std::int64_t heardUs = heard[std::size_t(command)];
        for (const std::int64_t atUs : moved.Moments)
            if (atUs > heardUs && atUs - heardUs <= CommandWaitMs(routine, command, result) * 1000LL)
                answers.push_back(answer(command, LateMs(atUs, heardUs), atUs));
    }
    if (!misframedUs)
        return answers;
    const int first = int(std::upper_bound(heard.begin(), heard.end(), *misframedUs) - heard.begin());
    for (int command = first; command < int(heard.size() + MovedAnswers::CommandsAfterMisframe); ++command)
        for (const std::int64_t atUs : moved.Moments)
            if (atUs > *misframedUs)
                answers.push_back(answer(command, 0, atUs));
    return answers;
}

// Those moved within the routine's wait for the frame.
std::vector<Fault> AnswersWithinWait(const RoutineCase& routine, int frame, const RunResult& result,
                                     const MovedAnswers& moved) {
    return AnswersMoved(frame, result, moved, LateWithinSettleMs(routine, frame, result) * 1000LL);
}

// The runs the program must pass that could look alike to it, fewest changes first. Each keeps some of the
// first run's answers held within their wait, of its retries, and of its answers that left at an unusual
// moment within their frame's wait, and nothing else of its faults; it adds at most one retry (where it
// keeps none), and at most one of the instrument's own answers moved within its wait, on another frame.
// Each candidate is handed to accept, which says whether it is the twin.
bool AnyTwin(const RoutineCase& routine, const FaultSet& faults, const RunResult& result,
             const MovedAnswers& moved, const std::function<bool(const FaultSet&)>& acceptAsIs) {
    // An answer repeated late comes again as the line left it (after a stray byte, a byte altered): an answer
    // moved to that moment may have met the same on the way.
    FaultSet damages;
    for (const Fault& fault : faults)
        if (!fault.Command && IsDamage(fault.Kind))
            damages.push_back(fault);
    const auto accept = [&](const FaultSet& twin) {
        if (acceptAsIs(twin))
            return true;
        for (const Fault& answer : twin)
            if (!answer.Command &&
                (answer.Kind == FaultKind::DepartsAt || answer.Kind == FaultKind::DepartsWithNext))
                for (Fault damage : damages)
                    if (damage.Frame != answer.Frame) {
                        damage.Frame = answer.Frame;
                        FaultSet damaged = twin;
                        damaged.push_back(damage);
                        if (acceptAsIs(damaged))
                            return true;
                    }
        return false;
    };
    FaultSet late;
    for (const Fault& fault : faults)
        if (WithinWait(routine, fault, result) || IsRetry(routine, fault, result))
            late.push_back(fault);
    const auto without = [](const FaultSet& set, int frame, int norFrame) {
        FaultSet kept;
        for (const Fault& fault : set)
            // A line condition holds over the whole run, whatever frame it is written on; a command is no
            // frame.
            if (IsLineCondition(fault.Kind) || fault.Command ||
                (fault.Frame != frame && fault.Frame != norFrame))
                kept.push_back(fault);
        return kept;
    };
    const auto with = [](FaultSet set, std::initializer_list<Fault> more) {
        set.insert(set.end(), more);
        return set;
    };
    // The first run's answers that left at an unusual moment for a fault the twin drops (glued to the next,
    // overtaken): the twin may keep each one where it left, when that is within its frame's wait.
    std::vector<std::vector<Fault>> keptMoves;
    std::set<int> movedFrames;
    for (const Fault& fault : faults)
        if (!fault.Command && (fault.Kind == FaultKind::Glued || fault.Kind == FaultKind::Overtaken) &&
            movedFrames.insert(fault.Frame).second)
            if (std::vector<Fault> answers = AnswersWithinWait(routine, fault.Frame, result, moved);
                !answers.empty())
                keptMoves.push_back(std::move(answers));
    // Every choice of them, none kept first: the next one after chosen, or false after the last.
    const auto nextChoice = [&keptMoves](std::vector<std::size_t>& chosen) {
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            if (++chosen[i] <= keptMoves[i].size())
                return true;
            chosen[i] = 0;
        }
        return false;
    };
    const int frames = int(moved.Unanswered.size());
    const std::vector<Fault> commandAnswers = CommandAnswersMoved(routine, faults, result, moved);
    for (const bool wider : {false, true}) {
        for (std::uint32_t dropped = 0; dropped < (1u << late.size()); ++dropped) {
            std::vector<std::size_t> chosen(keptMoves.size(), 0);
            do {
                FaultSet base;
                for (std::size_t i = 0; i < late.size(); ++i)
                    if (!(dropped & (1u << i)))
                        base.push_back(late[i]);
                for (std::size_t i = 0; i < keptMoves.size(); ++i)
                    if (chosen[i] > 0)
                        base.push_back(keptMoves[i][chosen[i] - 1]);
                if (!wider && accept(base))
                    return true;
                // A command the first run's line struck, answered at a moment something unusual came.
                if (!wider)
                    for (const Fault& answer : commandAnswers)
                        if (accept(with(base, {answer})))
                            return true;
                for (int frame = 0; frame < frames; ++frame) {
                    std::vector<Fault> changes = RetriesOn(routine, frame, result);
                    // An answer moved past the frame's wait, as far as one late answer is a retry.
                    for (const Fault& answer : AnswersMoved(
                             frame, result, moved, WaitsOf(routine, frame, result).LateRetriedMs * 1000LL))
                        if (IsRetry(routine, answer, result))
                            changes.push_back(answer);
                    for (const Fault& change : changes) {
                        if (!wider) {
                            if (accept(with(without(base, frame, -1), {change})))
                                return true;
                            // The retry, and a command answered at a moment something unusual came.
                            for (const Fault& answer : commandAnswers)
                                if (accept(with(without(base, frame, -1), {change, answer})))
                                    return true;
                            continue;
                        }
                        for (int other = 0; other < frames; ++other)
                            if (other != frame)
                                for (const Fault& answer : AnswersWithinWait(routine, other, result, moved)) {
                                    const FaultSet twin = with(without(base, frame, other), {change, answer});
                                    if (accept(twin))
                                        return true;
                                    // The program read late what came for the frame: in the twin that is the
                                    // moved answer.
                                    for (const Fault& read : base)
                                        if (read.Kind == FaultKind::ReadsLate && read.Frame == frame &&
                                            accept(with(twin, {{other, FaultKind::ReadsLate, read.Ms}})))
                                            return true;
                                }
                    }
                }
            } while (nextChoice(chosen));
        }
    }
    return false;
}

// A refusal that reaches the program in a good answer's shape tells it nothing: the same run with each such
// frame taken, its good answer leaving at its usual moment or at one where the first run's instrument sent
// something unusual, brings the same bytes. A refusal that comes as silence tells it no more than a retry on
// that frame that brings the same bytes (a frame lost on the way). Where that run ends over the right image,
// whatever else it carries, the wrong image is the refusals' alone.
bool RefusalsTaken(const RoutineCase& routine, const FaultSet& faults, const RunResult& result,
                   const MovedAnswers& moved, const std::function<bool(const FaultSet&)>& accept) {
    if (std::none_of(faults.begin(), faults.end(),
                     [](const Fault& fault) { return fault.Kind == FaultKind::RefusedAsGood; }))
        return false;
    std::function<bool(const FaultSet&, std::size_t)> replace = [&](const FaultSet& set, std::size_t from) {
        const auto refusal =
            std::find_if(set.begin() + std::ptrdiff_t(from), set.end(),
                         [](const Fault& fault) { return fault.Kind == FaultKind::RefusedAsGood; });
        if (refusal == set.end())
            return accept(set);
        // A plain refusal of the same frame is this one: the line changed its only answer.
        const int frame = refusal->Frame;
        const auto plainRefusal = [frame](const Fault& fault) {
            return fault.Kind == FaultKind::Refused && fault.Frame == frame;
        };
        FaultSet done(set.begin(), refusal), rest(refusal + 1, set.end());
        std::erase_if(done, plainRefusal);
        std::erase_if(rest, plainRefusal);
        // Its good answer at the usual moment, a retry in its place, or its good answer at the refusal's
        // moment.
        std::vector<std::optional<Fault>> instead{std::nullopt};
        for (const Fault& retry : RetriesOn(routine, frame, result))
            instead.emplace_back(retry);
        for (const Fault& answer :
             AnswersMoved(frame, result, moved, std::numeric_limits<std::int64_t>::max(), true))
            instead.emplace_back(answer);
        // A good answer moved to a moment of its own left then: the frame's faults that held it for the next
        // reply go with the refusal (a stalled adapter still holds the line until it leaves).
        const auto leftAtOwnMoment = [frame](const Fault& fault) {
            return !fault.Command && fault.Frame == frame &&
                   (fault.Kind == FaultKind::Overtaken || fault.Kind == FaultKind::Glued);
        };
        for (const std::optional<Fault>& answer : instead) {
            const bool moved = answer && MovedAnswer(answer->Kind);
            FaultSet taken = done, after = rest;
            if (moved) {
                std::erase_if(taken, leftAtOwnMoment);
                std::erase_if(after, leftAtOwnMoment);
            }
            if (answer)
                taken.push_back(*answer);
            const std::size_t next = taken.size();
            taken.insert(taken.end(), after.begin(), after.end());
            if (replace(taken, next))
                return true;
        }
        return false;
    };
    return replace(faults, 0);
}

// Where the routine's answers may all be nothing: a kernel gone silent before its data frames but for the
// answers the routine requires, at each command before them or at the first of them, the latest first (the
// fewest answers changed), with some of the first run's answers within their waits and its retries kept. Its
// last answer leaves at a moment the first run's instrument sent something within that answer's wait after
// the twin's kernel heard the last command. Each candidate is handed to accept.
bool SilentKernels(const RoutineCase& routine, const FaultSet& faults, WriteReturns writes,
                   const RunResult& result, const RunResult& clean,
                   const std::function<bool(const FaultSet&)>& accept) {
    const std::vector<std::int64_t>& commands = clean.CommandHeardUs;
    if (!routine.AnswersMayBeNothing || commands.empty())
        return false;
    std::vector<Fault> points;
    if (!clean.FrameHeardUs.empty())
        points.push_back({0, FaultKind::Silent});
    // The kernel's own commands: a loader before it cannot go silent and still start it.
    const int kernelPart = clean.CommandParts.back();
    for (std::size_t command = commands.size() - 1; command-- > 0;)
        if ((clean.FrameHeardUs.empty() || commands[command] <= clean.FrameHeardUs.front()) &&
            clean.CommandParts[command] == kernelPart) {
            Fault point{int(command), FaultKind::Silent};
            point.Command = true;
            points.push_back(point);
        }
    FaultSet late;
    for (const Fault& fault : faults)
        if (WithinWait(routine, fault, result) || IsRetry(routine, fault, result))
            late.push_back(fault);
    const int last = int(commands.size()) - 1;
    const std::int64_t waitUs = CommandWaitMs(routine, last, clean) * 1000LL;
    for (std::uint32_t dropped = 0; dropped < (1u << late.size()); ++dropped)
        for (const Fault& point : points) {
            FaultSet silent;
            for (std::size_t i = 0; i < late.size(); ++i)
                if (!(dropped & (1u << i)))
                    silent.push_back(late[i]);
            silent.push_back(point);
            // The twin's kernel hears its last command when the same kernel with that answer lost does.
            Fault lost{last, FaultKind::AnswerLost};
            lost.Command = true;
            FaultSet unanswered = silent;
            unanswered.push_back(lost);
            const RunResult heard = RunCase(routine, unanswered, writes, &result.Arrivals);
            if (heard.Diverged || heard.CommandHeardUs.size() != commands.size())
                continue;
            const std::int64_t heardUs = heard.CommandHeardUs.back();
            for (const SimulatedLine::Departure& departure : result.Departures)
                if (departure.AtUs > heardUs && departure.AtUs - heardUs <= waitUs) {
                    Fault answer{last, FaultKind::DepartsAt, LateMs(departure.AtUs, heardUs), departure.AtUs};
                    answer.Command = true;
                    FaultSet twin = silent;
                    twin.push_back(answer);
                    if (accept(twin))
                        return true;
                }
        }
    return false;
}

// Where the likeness after the routine's end stops: at an answer the line held longer than the routine
// listens after its last command, which leaves after the end.
std::int64_t LikeUntilUs(const RoutineCase& routine, const FaultSet& faults, const RunResult& run) {
    std::int64_t untilUs = std::numeric_limits<std::int64_t>::max();
    for (const Fault& fault : faults) {
        if (routine.EndListenMs <= 0 || fault.Command || fault.Kind != FaultKind::Held ||
            fault.Ms <= routine.EndListenMs || std::size_t(fault.Frame) >= run.FrameHeardUs.size())
            continue;
        const SimulatedLine::Departure* answer = AnswerOf(fault, run);
        if (answer && answer->AtUs > run.EndUs &&
            answer->AtUs >= run.FrameHeardUs[std::size_t(fault.Frame)] + fault.Ms * 1000LL)
            untilUs = std::min(untilUs, answer->AtUs);
    }
    return untilUs;
}

// Whether the second run brought the program the same bytes at the same moments as the first, up to untilUs.
bool HeardAlike(const RunResult& second, const RunResult& first, std::int64_t untilUs) {
    const auto until = [untilUs](const RunResult& run) {
        return std::find_if(run.Arrivals.begin(), run.Arrivals.end(),
                            [untilUs](const auto& arrival) { return arrival.first > untilUs; });
    };
    if (second.Diverged && (second.Arrivals.empty() || second.Arrivals.back().first <= untilUs))
        return false;
    return std::equal(second.Arrivals.begin(), until(second), first.Arrivals.begin(), until(first));
}

// Whether the twin with some of the first run's repeated answers added is alike.
bool AnyWithRepeats(const FaultSet& twin, const FaultSet& faults,
                    const std::function<bool(const FaultSet&)>& alike) {
    FaultSet repeats;
    for (const Fault& fault : faults)
        if (fault.Kind == FaultKind::RepeatLate || fault.Kind == FaultKind::RepeatAtOnce)
            repeats.push_back(fault);
    for (std::uint32_t chosen = 1; chosen < (1u << repeats.size()); ++chosen) {
        FaultSet repeated = twin;
        for (std::size_t i = 0; i < repeats.size(); ++i)
            if (chosen & (1u << i))
                repeated.push_back(repeats[i]);
        if (alike(repeated))
            return true;
    }
    return false;
}

// The faults of the run that the program recovered from whole, first or last, where others strike between;
// those that leave the last faults to the others first, then the most of the first.
std::vector<Recovered> RecoveredWhole(const RoutineCase& routine, const FaultSet& faults, WriteReturns writes,
                                      const RunResult& result) {
    FaultSet conditions;
    FaultSet struck;
    for (const Fault& fault : faults)
        (IsLineCondition(fault.Kind) ? conditions : struck).push_back(fault);
    std::stable_sort(struck.begin(), struck.end(), [&result](const Fault& a, const Fault& b) {
        return StrikesAtUs(a, result) < StrikesAtUs(b, result);
    });
    std::vector<Recovered> recovered;
    const std::size_t count = struck.size();
    if (count < 2)
        return recovered;
    const RunResult clean = RunCase(routine, conditions, writes);
    const auto alone = [&](std::size_t from, std::size_t to) {
        FaultSet set = conditions;
        set.insert(set.end(), struck.begin() + std::ptrdiff_t(from), struck.begin() + std::ptrdiff_t(to));
        return RunCase(routine, set, writes);
    };
    const auto firstStrikeUs = [&](std::size_t from, const RunResult& run) {
        std::int64_t atUs = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = from; i < count; ++i)
            atUs = std::min(atUs, StrikesAtUs(struck[i], run));
        return atUs;
    };
    const auto right = [](const RunResult& run) {
        return !run.Stuck && run.Succeeded && run.ImageRight;
    };
    // For the first faults up to each place: their run, as far as it goes on clean before the rest strike,
    // and whether they end over the right image; for the last from each place, whether they do.
    std::vector<std::optional<CleanFrom>> cleanFrom(count);
    std::vector<bool> firstRight(count), lastRight(count);
    for (std::size_t place = 1; place < count; ++place) {
        const RunResult first = alone(0, place);
        if (const CleanFrom from = GoesOnCleanFrom(first, clean);
            !first.Stuck && from.RunUs <= firstStrikeUs(place, first))
            cleanFrom[place] = from;
        firstRight[place] = right(first);
        lastRight[place] = right(alone(place, count));
    }
    const auto partOf = [&](std::size_t place) {
        return PartStruck(routine, struck[place], result);
    };
    // The first faults up to from, recovered whole before the others' transfer starts.
    const auto firstRecovered = [&](std::size_t from) {
        return firstRight[from] && cleanFrom[from] &&
               cleanFrom[from]->CleanUs <= PartStartUs(partOf(from), clean, true);
    };
    // The last faults from to, recovered whole in later parts than the others, which leave those parts clean.
    const auto lastRecovered = [&](std::size_t to) {
        int lastOthers = std::numeric_limits<int>::min(), firstLast = std::numeric_limits<int>::max();
        for (std::size_t place = 0; place < to; ++place)
            lastOthers = std::max(lastOthers, partOf(place));
        for (std::size_t place = to; place < count; ++place)
            firstLast = std::min(firstLast, partOf(place));
        return lastRight[to] && cleanFrom[to] && lastOthers < firstLast &&
               cleanFrom[to]->CleanUs <= PartStartUs(firstLast, clean, false);
    };
    // The others are the faults from one place up to another.
    const auto add = [&](std::size_t from, std::size_t to) {
        if ((from > 0 && !firstRecovered(from)) || (to < count && !lastRecovered(to)))
            return;
        Recovered whole;
        whole.Faults.assign(struck.begin(), struck.begin() + std::ptrdiff_t(from));
        whole.Faults.insert(whole.Faults.end(), struck.begin() + std::ptrdiff_t(to), struck.end());
        whole.Timeline = &result;
        if (from > 0)
            whole.FromUs = cleanFrom[from]->RunUs;
        if (to < count)
            whole.BeforeUs = firstStrikeUs(to, result);
        recovered.push_back(std::move(whole));
    };
    for (std::size_t from = count - 1; from > 0; --from)
        add(from, count);
    for (std::size_t from = count - 1; from-- > 0;)
        for (std::size_t to = from + 1; to < count; ++to)
            add(from, to);
    return recovered;
}

// A run the program must pass beside the faults it recovered from whole, as its own run tells them.
bool MustPassBesideOwnRecovered(const RoutineCase& routine, const FaultSet& faults, WriteReturns writes,
                                const RunResult& run) {
    for (const Recovered& whole : RecoveredWhole(routine, faults, writes, run))
        if (MustPassAsFarAsKnown(routine, faults, run, std::numeric_limits<int>::max(), &whole))
            return true;
    return false;
}

// The twin search gives up after this many runs: a success over a wrong image whose twin would take longer
// to find is broken, as one without.
constexpr std::int64_t TwinSearchRuns = 1'000'000;
struct TwinSearchTooLong {};

// The first run's faults with the reads it made late as the moments its machine was busy.
FaultSet BusyAsInFirstRun(const FaultSet& faults, const RunResult& result) {
    FaultSet busy;
    for (const Fault& fault : faults)
        if (fault.Kind != FaultKind::ReadsLate)
            busy.push_back(fault);
    for (const auto& [fromUs, untilUs] : result.ReadHolds) {
        Fault held{0, FaultKind::Busy, int((untilUs - fromUs + 999) / 1000)};
        held.AtUs = untilUs;
        busy.push_back(held);
    }
    return busy;
}

// With onlyRecovered, the search sets aside faults the program recovered from whole, or finds nothing.
std::optional<FaultSet> SearchTwin(const RoutineCase& routine, const FaultSet& faults, WriteReturns writes,
                                   const RunResult& result, bool onlyRecovered = false) {
    std::optional<FaultSet> found;
    std::int64_t runs = 0;
    // Faults the program recovered from whole that a twin keeps, where the search comes to them.
    const Recovered* recovered = nullptr;
    const std::int64_t likeUntilUs = LikeUntilUs(routine, faults, result);
    // A device restarted into silence mid-run took the frames after it as the part it restarted in; a twin's
    // device that did not restart may hand them to its next part.
    const int silenced = SilencedMidRun(faults, result);
    // mustPass: the twin is a run the program must pass, each answer it moves as late as the twin's own
    // instrument heard the frame it answers.
    // counted: the first run's faults as the twin counts its frames, where it counts copies the first run's
    // device never heard.
    const auto alikeAndRight = [&](const FaultSet& twin, bool mustPass, const FaultSet* counted = nullptr) {
        if (++runs > TwinSearchRuns)
            throw TwinSearchTooLong{};
        const RunResult other = RunCase(routine, twin, writes, &result.Arrivals);
        if (!other.Succeeded || !other.ImageRight || !HeardAlike(other, result, result.EndUs))
            return false;
        // Alike until the program's end, apart after it: some of the first run's repeats may have brought
        // what came after the end, which tells nothing of the frames. An answer held past the routine's end
        // listen ends the likeness.
        if (!HeardAlike(other, result, likeUntilUs) &&
            !AnyWithRepeats(twin, counted ? *counted : faults, [&](const FaultSet& repeated) {
                return HeardAlike(RunCase(routine, repeated, writes, &result.Arrivals), result, likeUntilUs);
            }))
            return false;
        FaultSet heardAs = twin;
        for (Fault& fault : heardAs)
            if (MovedAnswer(fault.Kind)) {
                const std::vector<std::int64_t>& heard =
                    fault.Command ? other.CommandHeardUs : other.FrameHeardUs;
                if (std::size_t(fault.Frame) >= heard.size())
                    return false;
                fault.Ms = LateMs(fault.AtUs, heard[std::size_t(fault.Frame)]);
            }
        if (mustPass &&
            !MustPassAsFarAsKnown(routine, heardAs, other, std::numeric_limits<int>::max(), recovered) &&
            (silenced < 0 || !MustPassBesideOwnRecovered(routine, heardAs, writes, other)))
            return false;
        found = twin;
        return true;
    };
    const RunResult clean = RunCase(routine, {}, writes);
    const UsualReplies usual = UsualLags(clean);
    // A twin whose device hears none of the copies a device restarted into silence never heard, then one
    // that hears one of them, two, and so on: each counts the later frames after them. A twin tried under
    // one count is not run again under another.
    const auto before = [](const FaultSet& a, const FaultSet& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](const Fault& x, const Fault& y) { return FieldsOf(x) < FieldsOf(y); });
    };
    std::set<FaultSet, decltype(before)> tried(before);
    // Sought among the first run's faults as given.
    const auto anyTwinMustPass = [&](const FaultSet& given) {
        // Faults recovered from whole are told by the first run's count of frames: copies it never heard
        // would shift it.
        const int counts = silenced < 0 || recovered ? 0 : int(MovedAnswers::CopiesAfterSilence);
        for (int count = 0; count <= counts; ++count) {
            const UnheardCopies copies{silenced, count};
            const RunResult twinFrames = WithCopies(result, copies);
            const MovedAnswers movedAfter(faults, result, usual, copies);
            // The first run's device heard the frames after the copies as the part it restarted in; a twin's
            // device that did not restart may hand them to its next part.
            const int partsKnownTo = silenced < 0 ? std::numeric_limits<int>::max() : silenced + count;
            // The twin keeps the faults recovered from whole as they are, and is sought among the others.
            const FaultSet counted = InTwin(given, copies);
            FaultSet sought;
            for (const Fault& fault : counted)
                if (!recovered || !Holds(recovered->Faults, fault))
                    sought.push_back(fault);
            if (AnyTwin(routine, sought, twinFrames, movedAfter, [&](FaultSet twin) {
                    if (recovered)
                        twin.insert(twin.begin(), recovered->Faults.begin(), recovered->Faults.end());
                    return MustPassAsFarAsKnown(routine, twin, twinFrames, partsKnownTo, recovered) &&
                           tried.insert(twin).second && alikeAndRight(twin, true, &counted);
                }))
                return true;
        }
        return false;
    };
    const auto anyWithRecovered = [&] {
        for (const Recovered& whole : RecoveredWhole(routine, faults, writes, result)) {
            recovered = &whole;
            if (anyTwinMustPass(faults))
                return true;
        }
        recovered = nullptr;
        return false;
    };
    if (onlyRecovered)
        return anyWithRecovered() ? found : std::nullopt;
    // The proofs that try a few runs go first: the search for a twin the program must pass may try millions
    // where a frame was misframed, and either proof makes the run a limit.
    const MovedAnswers moved(faults, result, usual);
    if (RefusalsTaken(routine, faults, result, moved, [&](const FaultSet& taken) {
            if (alikeAndRight(taken, false))
                return true;
            // With the refusals taken, a run alike that still ends over a wrong image is a limit of its own
            // where it has a twin: that one is this run's too.
            const RunResult takenRun = RunCase(routine, taken, writes);
            if (!takenRun.Succeeded || takenRun.ImageRight ||
                !HeardAlike(takenRun, result, std::numeric_limits<std::int64_t>::max()))
                return false;
            found = SearchTwin(routine, taken, writes, takenRun);
            return found.has_value();
        }))
        return found;
    // A command lost on the way that nothing answers (the frame that starts an image) tells the program
    // nothing either: where the same run with that command heard brings the same bytes and ends over the
    // right image, the wrong image is the lost command's alone.
    for (std::size_t i = 0; i < faults.size(); ++i)
        if (faults[i].Command && faults[i].Kind == FaultKind::LostOnWay) {
            FaultSet heard = faults;
            heard.erase(heard.begin() + std::ptrdiff_t(i));
            if (alikeAndRight(heard, false))
                return found;
        }
    if (anyTwinMustPass(faults))
        return found;
    if (SilentKernels(routine, faults, writes, result, clean,
                      [&](const FaultSet& twin) { return alikeAndRight(twin, true); }))
        return found;
    if (anyWithRecovered())
        return found;
    // A busy machine reads late whatever came meanwhile, whoever's answer it was: a twin's is busy at the
    // same moments.
    if (std::any_of(faults.begin(), faults.end(),
                    [](const Fault& fault) { return fault.Kind == FaultKind::ReadsLate; }) &&
        anyTwinMustPass(BusyAsInFirstRun(faults, result)))
        return found;
    return found;
}

} // namespace

std::optional<FaultSet> FindTwin(const RoutineCase& routine, const FaultSet& faults, WriteReturns writes,
                                 const RunResult& result) {
    try {
        return SearchTwin(routine, faults, writes, result);
    } catch (const TwinSearchTooLong&) {
    }
    // A search among all the faults that gave up may still find a twin among fewer, with those the program
    // recovered from whole set aside.
    try {
        return SearchTwin(routine, faults, writes, result, true);
    } catch (const TwinSearchTooLong&) {
        return std::nullopt;
    }
}

Verdict Judge(const RoutineCase& routine, const FaultSet& faults, WriteReturns writes,
              const RunResult& result) {
    if (result.Stuck)
        return {false, "did not end: " + result.Why, {}};
    if (result.Succeeded && !result.ImageRight) {
        const std::optional<FaultSet> twin = FindTwin(routine, faults, writes, result);
        if (!twin)
            return {false, "success over a wrong image", {}};
        return {true, "success over a wrong image", Describe(*twin)};
    }
    if (!result.Succeeded && (faults.empty() || OneRetryAlone(routine, faults, result)))
        return {false, "failed although the line's faults are one the routine retries", {}};
    if (!result.Succeeded && result.Messages.empty())
        return {false, "failed without a message", {}};
    return {};
}

} // namespace kvsimtime
