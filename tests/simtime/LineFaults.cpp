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
    case FaultKind::ByteLost:
        return "lost its byte";
    case FaultKind::ByteDoubled:
        return "doubled its byte";
    }
    return "?";
}

} // namespace

std::string Describe(const FaultSet& faults) {
    if (faults.empty())
        return "no fault";
    std::string text;
    for (const Fault& fault : faults) {
        if (!text.empty())
            text += ", ";
        text += "frame " + std::to_string(fault.Frame) + " " + Name(fault.Kind);
        if (fault.Kind == FaultKind::Held || fault.Kind == FaultKind::RepeatLate)
            text += " " + std::to_string(fault.Ms) + " ms";
        if (fault.Kind == FaultKind::DepartsAt)
            text += " " + std::to_string(fault.AtUs) + " us";
        if (fault.Kind == FaultKind::ByteLost || fault.Kind == FaultKind::ByteDoubled)
            text += " " + std::to_string(fault.Byte);
    }
    return text;
}

bool FrameFates::NextLosesLastByte() const {
    return std::any_of(FFaults.begin(), FFaults.end(), [this](const Fault& fault) {
        return fault.Frame == FHeard && fault.Kind == FaultKind::LastByteLost;
    });
}

FrameFate FrameFates::Next() {
    const int frame = FHeard++;
    FrameFate fate;
    for (const Fault& fault : FFaults) {
        if (fault.Frame != frame)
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
        case FaultKind::LastByteLost:
        case FaultKind::ByteLost:
        case FaultKind::ByteDoubled:
            break;
        case FaultKind::DepartsAt:
            fate.DepartsAtUs = fault.AtUs;
            fate.DepartsAs = fault.Bytes;
            break;
        }
    }
    return fate;
}

} // namespace kvsimtime
