/*
 * Turns a run's fault list into what one frame or command suffers. Next and NextCommand each take
 * a number from their own counter, merge the faults listed for it into one FrameFate and add any
 * lasting silence. Conditions of the whole line bypass those counters and are gathered by Line.
 * NextLosesLastByte looks ahead without counting, so it must be asked before Next takes the same
 * frame. Describe renders the list as text.
 */
#include "simtime/LineFaults.h"

#include <algorithm>

namespace kvsimtime {

namespace {

const char* Name(FaultKind kind) {
    switch (kind) {
    case FaultKind::LostOnWay:
        return "lost on the way";
    case FaultKind::Refused:
        return "refused";
    case FaultKind::AnswerLost:
        return "answer lost";
    case FaultKind::Altered:
        return "answer altered";
    case FaultKind::Held:
        return "held";
    case FaultKind::RepeatAtOnce:
        return "repeated at once";
    case FaultKind::RepeatLate:
        return "repeated";
    case FaultKind::Stray:
        return "stray byte";
    case FaultKind::StrayLead:
        return "stray answer byte";
    case FaultKind::LastByteLost:
        return "last byte lost";
    case FaultKind::DepartsAt:
        return "answered at";
    case FaultKind::Split:
        return "answer split";
    case FaultKind::Overtaken:
        return "answer overtaken";
    case FaultKind::Glued:
        return "answer glued to the next";
    case FaultKind::ShortByte:
        return "answer short by a byte";
    case FaultKind::LongByte:
        return "answer long by a byte";
    case FaultKind::NoiseInside:
        return "noise inside its answer";
    case FaultKind::AlteredByte:
        return "answer altered at byte";
    case FaultKind::RefusedAsGood:
        return "refused as a good answer";
    case FaultKind::ResetSilent:
        return "device restarts silently";
    case FaultKind::ResetAnnounced:
        return "device restarts and says so";
    case FaultKind::ReadsLate:
        return "answer read late";
    case FaultKind::UsbChunks:
        return "adapter hands over in chunks every";
    case FaultKind::ByteLost:
        return "lost its byte";
    case FaultKind::ByteDoubled:
        return "doubled its byte";
    case FaultKind::DepartsWithNext:
        return "answered with its next answer at";
    case FaultKind::DepartsFast:
        return "answered on a fast line at";
    case FaultKind::Silent:
        return "goes silent";
    case FaultKind::Busy:
        return "program busy";
    }
    // Reached only for a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a new kind has no words here.
    return "?";
}

} // namespace

// Joins the faults in list order: {2, Held, 3500} and {5, Refused} give "frame 2 held 3500 ms,
// frame 5 refused". Some names end in "at" or "every" because the number appended below completes
// them.
std::string Describe(const FaultSet& faults) {
    if (faults.empty())
        return "no fault";
    std::string text;
    for (const Fault& fault : faults) {
        if (!text.empty())
            text += ", ";
        text += IsLineCondition(fault.Kind) ? std::string("line: ") + Name(fault.Kind)
                                            : (fault.Command ? "command " : "frame ") +
                                                  std::to_string(fault.Frame) + " " + Name(fault.Kind);
        // A new kind that uses Ms, Byte or AtUs must join the matching condition here, or its
        // number is missing from the text.
        if (fault.Kind == FaultKind::Held || fault.Kind == FaultKind::RepeatLate ||
            fault.Kind == FaultKind::Split || fault.Kind == FaultKind::ReadsLate ||
            fault.Kind == FaultKind::UsbChunks)
            text.append(" ").append(std::to_string(fault.Ms)).append(" ms");
        if (fault.Kind == FaultKind::AlteredByte || fault.Kind == FaultKind::ByteLost ||
            fault.Kind == FaultKind::ByteDoubled)
            text.append(" ").append(std::to_string(fault.Byte));
        if (fault.Kind == FaultKind::DepartsAt || fault.Kind == FaultKind::DepartsWithNext ||
            fault.Kind == FaultKind::DepartsFast)
            text.append(" ").append(std::to_string(fault.AtUs)).append(" us");
        if (fault.Kind == FaultKind::Busy)
            text.append(" ")
                .append(std::to_string(fault.Ms))
                .append(" ms until ")
                .append(std::to_string(fault.AtUs))
                .append(" us");
    }
    return text;
}

// An index into the answer: 10 bytes give 5, a single byte gives 0. An empty answer also gives 0,
// which is no valid index, so the caller has to rule that out.
std::size_t AlteredPlace(std::size_t answerBytes) {
    return answerBytes / 2;
}

// A place to insert at, not an index: 10 bytes give 5, while a single byte gives 1, behind it. An
// empty answer gives 0.
std::size_t NoisePlace(std::size_t answerBytes) {
    // Inside, or in the answer's place when the line left nothing of it.
    return std::min(answerBytes, std::max<std::size_t>(1, answerBytes / 2));
}

// Copies only what outlasts the first answer; the other fields keep their defaults, where -1 means
// no repeat, split or altered byte. A field added to FrameFate is dropped here unless it is copied
// too.
FrameFate FrameFate::LaterAnswer() const {
    FrameFate later;
    later.LostOnWay = LostOnWay;
    later.Refused = Refused;
    later.AnswerLost = AnswerLost;
    later.HeldMs = HeldMs;
    later.RefusedAsGood = RefusedAsGood;
    later.StrayLead = StrayLead;
    later.Silent = Silent;
    return later;
}

bool IsLineCondition(FaultKind kind) {
    return kind == FaultKind::UsbChunks || kind == FaultKind::Busy;
}

// Widens Ms to 64 bits before scaling to microseconds, so a long time cannot overflow int. A Busy
// of 20 ms until 50000 us becomes the span 30000 to 50000. Of several chunk times the longest
// wins.
LineConditions FrameFates::Line() const {
    LineConditions line;
    // DepartsFast counts here although it belongs to one frame: the line needs its moment to
    // deliver the frame early, and FateOf uses the same moment for the answer.
    for (const Fault& fault : FFaults)
        if (fault.Kind == FaultKind::UsbChunks)
            line.ChunkUs = std::max(line.ChunkUs, std::int64_t(fault.Ms) * 1000);
        else if (fault.Kind == FaultKind::DepartsFast)
            line.HeardFastByUs.push_back(fault.AtUs);
        else if (fault.Kind == FaultKind::Busy)
            line.BusyUs.emplace_back(fault.AtUs - std::int64_t(fault.Ms) * 1000, fault.AtUs);
    return line;
}

// FHeard is both the count so far and the zero-based number of the coming frame, so the comparison
// needs no offset.
bool FrameFates::NextLosesLastByte() const {
    return std::any_of(FFaults.begin(), FFaults.end(), [this](const Fault& fault) {
        return !fault.Command && fault.Frame == FHeard && fault.Kind == FaultKind::LastByteLost;
    });
}

// The number is taken before the increment, so the first data frame is 0, and it advances whether
// or not a fault strikes.
FrameFate FrameFates::Next() {
    return Silenced(FateOf(FHeard++, false));
}

FrameFate FrameFates::NextCommand() {
    return Silenced(FateOf(FCommands++, true));
}

// FSilent serves both counters: silence that begins at a command also covers later data frames.
// Updating it first makes the striking frame silent too.
FrameFate FrameFates::Silenced(FrameFate fate) {
    FSilent |= fate.Silent;
    fate.Silent = FSilent;
    return fate;
}

// Several faults may strike one frame. Flags add up, and Held and ReadsLate keep their longest
// time, so 3000 and 5000 ms give 5000. For RepeatLate, Split, AlteredByte and the departures, the
// last in the list wins.
FrameFate FrameFates::FateOf(int frame, bool command) const {
    FrameFate fate;
    for (const Fault& fault : FFaults) {
        if (fault.Frame != frame || fault.Command != command || IsLineCondition(fault.Kind))
            continue;
        switch (fault.Kind) {
        case FaultKind::LostOnWay:
            fate.LostOnWay = true;
            break;
        case FaultKind::Refused:
            fate.Refused = true;
            break;
        case FaultKind::AnswerLost:
            fate.AnswerLost = true;
            break;
        case FaultKind::Altered:
            fate.Altered = true;
            break;
        case FaultKind::Held:
            fate.HeldMs = std::max(fate.HeldMs, fault.Ms);
            break;
        case FaultKind::RepeatAtOnce:
            fate.RepeatAtOnce = true;
            break;
        case FaultKind::RepeatLate:
            fate.RepeatLateMs = fault.Ms;
            break;
        case FaultKind::Stray:
            fate.Stray = true;
            break;
        case FaultKind::StrayLead:
            fate.StrayLead = true;
            break;
        // No field carries these: NextLosesLastByte reports the first, Line the other two.
        case FaultKind::LastByteLost:
        case FaultKind::UsbChunks:
        case FaultKind::Busy:
            break;
        case FaultKind::Split:
            fate.SplitMs = fault.Ms;
            break;
        case FaultKind::Overtaken:
            fate.Overtaken = true;
            break;
        case FaultKind::Glued:
            fate.Glued = true;
            break;
        case FaultKind::ShortByte:
            fate.ShortByte = true;
            break;
        case FaultKind::LongByte:
            fate.LongByte = true;
            break;
        case FaultKind::NoiseInside:
            fate.NoiseInside = true;
            break;
        case FaultKind::AlteredByte:
            fate.AlteredByte = fault.Byte;
            break;
        case FaultKind::RefusedAsGood:
            // Sets both flags, so an instrument that tests only Refused still turns the frame
            // down.
            fate.Refused = fate.RefusedAsGood = true;
            break;
        case FaultKind::ResetSilent:
        case FaultKind::ResetAnnounced:
            fate.Resets = true;
            // Or-ed, so a silent restart listed later does not undo an announced one.
            fate.ResetAnnounced |= fault.Kind == FaultKind::ResetAnnounced;
            break;
        case FaultKind::ReadsLate:
            fate.ReadsLateMs = std::max(fate.ReadsLateMs, fault.Ms);
            break;
        // These strike the frame on its way in, and FrameFate has no field for them.
        case FaultKind::ByteLost:
        case FaultKind::ByteDoubled:
            break;
        // The three kinds share their fields, and each overwrites all of them: a DepartsAt listed
        // after a DepartsWithNext clears the flag again.
        case FaultKind::DepartsAt:
        case FaultKind::DepartsWithNext:
        case FaultKind::DepartsFast:
            fate.DepartsAtUs = fault.AtUs;
            fate.DepartsWithNext = fault.Kind == FaultKind::DepartsWithNext;
            fate.DepartsAs = fault.Bytes;
            break;
        case FaultKind::Silent:
            fate.Silent = true;
            break;
        }
    }
    return fate;
}

} // namespace kvsimtime
