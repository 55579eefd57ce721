/*
 * Turns fault descriptions back into faults and prints a simulated run as a timeline with its
 * verdict. ParseFaults splits the text at commas and matches each part against the names Describe
 * itself produces, so reader and writer share one vocabulary. PrintTrace runs the case, merges
 * departures, heard frames and arrivals by moment, then judges that same result; where the verdict
 * names a twin, the twin runs and prints the same way for comparison.
 */
#include "simtime/RunTrace.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace kvsimtime {

namespace {

// The name Describe gives a kind, without the frame or line it falls on and the number it adds to some.
std::string KindName(FaultKind kind) {
    // Busy is read back with two amounts, "N ms until M us", so cutting one zero amount off the
    // end would not leave its bare name.
    if (kind == FaultKind::Busy)
        return "program busy";
    std::string text = Describe({Fault{0, kind}});
    text = text.substr(text.find(IsLineCondition(kind) ? "line: " : "frame 0 ") +
                       (IsLineCondition(kind) ? std::string("line: ") : std::string("frame 0 ")).size());
    // The probe fault has zero amounts, so a text such as "held 0 ms" is cut to "held"; a kind
    // without an amount keeps its whole text.
    for (const char* unit : {" 0 ms", " 0 us", " 0"})
        if (const std::size_t size = std::string(unit).size();
            text.size() > size && text.compare(text.size() - size, size, unit) == 0) {
            text.resize(text.size() - size);
            break;
        }
    return text;
}

// One fault as Describe writes it: "frame N KIND [AMOUNT [ms|us]]", "command N KIND [AMOUNT ms]" or
// "line: KIND [AMOUNT ms]".
std::optional<Fault> ParseFault(const std::string& text) {
    int frame = 0, consumed = 0;
    const bool line = text.rfind("line: ", 0) == 0;
    const bool command = text.rfind("command ", 0) == 0;
    // sscanf does not count %n in its result, so consumed staying 0 is what shows that the match
    // stopped before the fault's name.
    if (line)
        consumed = int(std::string("line: ").size());
    else if (std::sscanf(text.c_str(), command ? "command %d %n" : "frame %d %n", &frame, &consumed) != 1 ||
             consumed == 0)
        return std::nullopt;
    const std::string rest = text.substr(std::size_t(consumed));
    // Tries the kinds from 0 upwards and stops at the first that Describe names "?", so the kinds
    // must stay numbered without gaps. "frame 3 held 450 ms" leaves "held 450 ms" as rest and ends
    // with Ms = 450.
    for (int k = 0;; ++k) {
        const FaultKind kind = FaultKind(k);
        const std::string name = KindName(kind);
        if (name == "?")
            return std::nullopt;
        if (IsLineCondition(kind) != line)
            continue;
        Fault fault{frame, kind};
        fault.Command = command;
        if (rest == name)
            return fault;
        if (rest.compare(0, name.size() + 1, name + " ") != 0)
            continue;
        long long amount = 0;
        char unit[3] = {};
        const int read = std::sscanf(rest.c_str() + name.size() + 1, "%lld %2s", &amount, unit);
        if (read < 1)
            continue; // a longer name that begins with this one
        // A bare number goes to Byte; the unit decides between AtUs and Ms.
        if (read == 1)
            fault.Byte = int(amount);
        else if (std::string(unit) == "us")
            fault.AtUs = amount;
        else
            fault.Ms = int(amount);
        long long untilUs = 0;
        // Busy's first amount is already in Ms; this second scan skips it and takes the end
        // moment.
        if (kind == FaultKind::Busy &&
            std::sscanf(rest.c_str() + name.size() + 1, "%*d ms until %lld us", &untilUs) == 1)
            fault.AtUs = untilUs;
        return fault;
    }
}

std::string Hex(const std::string& bytes) {
    std::string text;
    char byte[4];
    for (const char c : bytes) {
        // Without the cast to an unsigned byte, a negative char would widen to eight hex digits;
        // two digits, a space and the terminator fill the buffer exactly.
        std::snprintf(byte, sizeof byte, "%02X ", unsigned(std::uint8_t(c)));
        text += byte;
    }
    return text;
}

std::string At(std::int64_t us) {
    char text[32];
    std::snprintf(text, sizeof text, "%10.3f ms", double(us) / 1000.0);
    return text;
}

// The instrument's replies and the program's bytes in the order of their moments; bytes the program heard
// with no more than a character's pause between them on one line.
void PrintRun(std::ostream& out, const RunResult& result) {
    // Equal moments keep their order of insertion: sent, then heard by the instrument, then heard
    // by the program.
    std::multimap<std::int64_t, std::string> lines;
    for (const SimulatedLine::Departure& departure : result.Departures)
        lines.emplace(departure.AtUs, "instrument sends " + Hex(departure.Bytes));
    for (std::size_t i = 0; i < result.FrameHeardUs.size(); ++i)
        lines.emplace(result.FrameHeardUs[i], "instrument heard frame " + std::to_string(i));
    std::string heard;
    std::int64_t fromUs = 0, lastUs = 0;
    for (const auto& [atUs, byte] : result.Arrivals) {
        // The pause is counted from the previous byte, but the line carries the first one's
        // moment: bytes at 1000, 2000 and 5000 us give one line at 1.000 ms and another at 5.000
        // ms.
        if (!heard.empty() && atUs - lastUs > 2000) {
            lines.emplace(fromUs, "program hears " + heard);
            heard.clear();
        }
        if (heard.empty())
            fromUs = atUs;
        heard += Hex(std::string(1, char(byte)));
        lastUs = atUs;
    }
    // The loop writes a group out when a later byte follows the pause, so the last group is still
    // held here.
    if (!heard.empty())
        lines.emplace(fromUs, "program hears " + heard);
    for (const auto& [atUs, line] : lines)
        out << "  " << At(atUs) << "  " << line << "\n";
    out << "  ended at " << result.Ms << " ms: " << (result.Succeeded ? "success" : "failure") << ", image "
        << (result.ImageRight ? "right" : "wrong") << (result.Stuck ? ", stuck: " + result.Why : "")
        << ", messages";
    // As a plain uint8_t the message would print as a character.
    for (const std::uint8_t message : result.Messages)
        out << " " << int(message);
    out << "\n";
}

} // namespace

std::optional<FaultSet> ParseFaults(const std::string& text) {
    FaultSet faults;
    if (text == "no fault")
        return faults;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        const auto begin = part.find_first_not_of(' ');
        const std::optional<Fault> fault = ParseFault(begin == std::string::npos ? "" : part.substr(begin));
        // One unreadable part rejects the whole text, so a run never starts with some of its
        // faults dropped.
        if (!fault)
            return std::nullopt;
        faults.push_back(*fault);
    }
    return faults;
}

bool PrintTrace(std::ostream& out, const RoutineCase& routine, const FaultSet& faults, WriteReturns writes,
                const std::string& port) {
    out << routine.Name << " " << port << ": " << Describe(faults) << "\n";
    const RunResult result = RunCase(routine, faults, writes);
    PrintRun(out, result);
    const Verdict verdict = Judge(routine, faults, writes, result);
    out << (verdict.Ok ? "  ok" : "  BROKEN") << (verdict.Why.empty() ? "" : ": " + verdict.Why) << "\n";
    // Only a limit has a twin: a broken run's search, which finds none, is not run twice.
    if (!verdict.Twin.empty())
        if (const std::optional<FaultSet> twin = FindTwin(routine, faults, writes, result)) {
            // The verdict holds the twin as text, so the search is repeated to get faults that can
            // be run.
            out << "  twin: " << Describe(*twin) << "\n";
            PrintRun(out, RunCase(routine, *twin, writes));
        }
    return verdict.Ok;
}

} // namespace kvsimtime
