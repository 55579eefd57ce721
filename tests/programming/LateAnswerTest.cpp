// The record writers against a kernel whose answer to one record leaves late, as through a slow radio link
// or a busy adapter: the record is received whole, its "O" and "W" come after the program's answer wait, and
// what the program sends meanwhile is heard after them. Records carry no number, so a copy sent too soon
// is written as the next record. A run either waits for the late answer and writes the file, or ends telling
// the technician to program the device again; never success over an image shifted by a copy. The records
// run late, a record late then one unanswered, and a slow link run over every writer in simulated time; on
// the real port a regular run keeps the end record's late answer and one case of each other shape, the long
// campaign (KV_CAMPAIGN_RUNS) every case.
#include "programming/CampaignGroups.h"
#include "programming/EngineRig.h"
#include "programming/ScaledClock.h"
#include "sim/BootRecordModel.h"
#include "sim/GasBenchInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kvtest {
namespace {

constexpr int Records = 5;
// Within the settle wait that follows the answer wait, and past it.
constexpr int WaitedForMs = 1200;
constexpr int PastTheSettleMs = 3500;

const Bytes Kernel = SeededBytes(64, 99);

struct Writer {
    const char* Name;
    const char* Code;
    std::size_t RecordSize;
    // Frames the model hears before the transfer under test: an earlier stage, or records before a restart.
    int FirstFrame;
    std::set<int> FailWrite;
    // The transfer starts over from its first record after a record nobody answered in time, also after
    // it started over once.
    bool StartsOver;
    // The kernel leaves for the firmware once it took the end record, and answers no copy of it.
    bool LeavesAtTheEnd = false;
};

const Writer Writers[] = {
    {"Plain", "ZAQ-270", 32, 0, {}, false},
    {"Typed6", "YQ-2189-02", 128, 0, {}, false},
    {"Typed7", "KOJV", 128, 0, {}, false},
    {"Typed10", "WUNT-380", 128, 0, {}, false},
    {"Typed10Restarted", "WUNT-380", 128, 2, {1}, false},
    {"Staged11", "ZAVNE", 128, 0, {}, true},
    {"Staged11Restarted", "ZAVNE", 128, 2, {1}, true},
    {"Staged12", "ZAVNE-6200", 128, 2, {}, true},
    {"GasBench", "ZAQ_270", 32, 0, {}, false, true},
};

std::unique_ptr<kvsim::InstrumentModel> ModelFor(const Writer& writer) {
    const std::string code = writer.Code;
    if (code == "ZAQ_270")
        return std::make_unique<kvsim::GasBenchInstrument>(
            kvsim::GasBenchOptions{.KernelAnswer = 'S', .Kind = 'A'});
    kvsim::BootRecordConfig config;
    config.Kernel = Kernel;
    config.RecordSize = writer.RecordSize;
    if (code == "KOJV") {
        config.BootBaud = 4800;
        config.RecordBaud = 9600;
    }
    config.AnnounceAfterFailedWrite = code == "WUNT-380";
    config.Staged = code.rfind("ZAVNE", 0) == 0;
    return std::make_unique<kvsim::BootRecordModel>(config);
}

class LateRig : public EngineRig {
public:
    explicit LateRig(const Writer& writer) : Model(static_cast<kvsim::BootDevice&>(Serve(ModelFor(writer)))) {
        // Not a whole number of records.
        const std::size_t size = Records * writer.RecordSize - 7;
        Stages = std::string(writer.Code) == "ZAVNE-6200" ? 2 : 1;
        if (Stages == 2)
            UseFirmware({{writer.Code, SeededBytes(2 * 128 - 7, 1)},
                         {"second", SeededBytes(size, 2), "01.000", 'A'}});
        else
            UseFirmware({{writer.Code, SeededBytes(size, 3)}});
        const char* kernel = std::string(writer.Code) == "ZAQ_270" ? "WOTNK380.dll" : "kernel.bin";
        AddKernel(kernel, Kernel);
        OpenKernel(kernel);
    }
    // The end records found the flash holding the first section, and at last the last one (an end record
    // heard again finds it once more).
    bool SectionsWritten() const {
        const std::vector<Bytes> sessions = Model.Sessions();
        const auto holds = [this](const Bytes& flash, int n) {
            return Slice(flash, 0, SectionData(n).size()) == SectionData(n);
        };
        return !sessions.empty() && holds(sessions.front(), 0) && holds(sessions.back(), Stages - 1);
    }
    kvsim::BootDevice& Model;
    int Stages = 1;
};

enum class Late { First, Middle, Last, End };

struct LateCase {
    Writer Of;
    Late At;
    int Ms;
};

void PrintTo(const LateCase& c, std::ostream* out) {
    *out << c.Of.Name << " " << int(c.At) << " " << c.Ms;
}

class LateAnswerTest : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateAnswerTest, IsWaitedForOrEndsTheRunWithTheLateAnswerMessage) {
    const LateCase& c = GetParam();
    LateRig rig(c.Of);
    const int record = c.At == Late::First ? 0 : c.At == Late::Middle ? Records / 2 : Records - 1;
    kvsim::InstrumentFaults faults =
        kvsim::LateAt(c.At == Late::End ? std::set<int>{} : std::set<int>{c.Of.FirstFrame + record},
                      c.At == Late::End, c.Ms);
    faults.FailWriteFrames = c.Of.FailWrite;
    rig.Model.SetFaults(faults);

    const RunOutcome outcome = rig.Run();

    EXPECT_FALSE(outcome.Error) << *outcome.Error;
    EXPECT_FALSE(outcome.Succeeded && !rig.SectionsWritten()) << "success over a wrong image";
    // A copy of a data record moves the image, and a transfer started over from its first record sends
    // none. A copy of the end record does not; but the end record's own answer behind its copy's may be an
    // older answer come again, and only a kernel that starts over answers it that late. One that answers
    // no copy answers the end record once, late, as the copy's. After the records started over the end
    // record goes once: answered past its waits, it was not heard taken.
    const bool endAfterStartOver = c.At == Late::End && c.Ms == PastTheSettleMs && !c.Of.FailWrite.empty();
    if (endAfterStartOver) {
        EXPECT_FALSE(outcome.Succeeded);
        EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{14});
    } else if (c.Ms == WaitedForMs || c.Of.StartsOver || (c.At == Late::End && c.Of.LeavesAtTheEnd)) {
        EXPECT_TRUE(outcome.Succeeded);
        EXPECT_TRUE(outcome.Messages.empty()) << int(outcome.Messages.front());
        EXPECT_TRUE(rig.SectionsWritten());
        if (c.Ms == WaitedForMs) {
            EXPECT_EQ(rig.Model.Frames(), c.Of.FirstFrame + Records) << "a record went out again";
        }
    } else {
        EXPECT_FALSE(outcome.Succeeded);
        EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{MessageAnsweredLate});
    }
    EXPECT_TRUE(rig.Model.Errors().empty()) << rig.Model.Errors().front();
}

std::vector<LateCase> LateCases() {
    std::vector<LateCase> cases;
    // The end record is no data frame of the simulated writers: its late answer stays here.
    for (const Writer& writer : Writers)
        for (Late at : {Late::First, Late::Middle, Late::Last, Late::End})
            for (int ms : {WaitedForMs, PastTheSettleMs})
                if (at == Late::End || LongCampaign())
                    cases.push_back({writer, at, ms});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<LateCase>& info) {
    static const char* const Positions[] = {"First", "Middle", "Last", "End"};
    return std::string(info.param.Of.Name) + Positions[int(info.param.At)] +
           (info.param.Ms == WaitedForMs ? "WaitedFor" : "PastTheSettle");
}

INSTANTIATE_TEST_SUITE_P(Writers, LateAnswerTest, ::testing::ValuesIn(LateCases()), CaseName);

// A record answered past the settle wait, and a later record refused. Counted for the copy sent after the
// silence, the late answer would leave every later answer counted for the record after its own; the refused
// record, which the kernel does not answer, would even the count again, and the run would end over an image
// with the late record twice and the refused one missing.
void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.Name;
}

class LateThenRefusedTest : public ::testing::TestWithParam<Writer> {};

TEST_P(LateThenRefusedTest, EndsWithTheLateAnswerMessage) {
    LateRig rig(GetParam());
    // Frames: the late record 1, its copy 2, records 2 to 4 as frames 3 to 5.
    kvsim::InstrumentFaults faults = kvsim::LateAt({1}, false, PastTheSettleMs);
    faults.NakFrames = {4};
    rig.Model.SetFaults(faults);

    const RunOutcome outcome = rig.Run();

    EXPECT_FALSE(outcome.Error) << *outcome.Error;
    EXPECT_FALSE(outcome.Succeeded && !rig.SectionsWritten()) << "success over a wrong image";
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{MessageAnsweredLate});
    EXPECT_TRUE(rig.Model.Errors().empty()) << rig.Model.Errors().front();
}

// The writers that send a record again after silence.
INSTANTIATE_TEST_SUITE_P(Writers, LateThenRefusedTest,
                         ::testing::ValuesIn(std::vector<Writer>(Writers,
                                                                 Writers + (LongCampaign() ? 4 : 1))),
                         [](const auto& info) { return std::string(info.param.Name); });

// A link slow on every answer, as a busy adapter is: each record's answers and the end record's leave this
// late, and what the program sends meanwhile is heard after them. Every record goes out more than once, and
// each answer may be counted for a copy sent before it; the answers to the copies still come after the end
// record, as late as the answers that the run waited for.
struct SlowLinkCase {
    Writer Of;
    int Ms;
};

void PrintTo(const SlowLinkCase& c, std::ostream* out) {
    *out << c.Of.Name << " " << c.Ms;
}

class SlowLinkTest : public ::testing::TestWithParam<SlowLinkCase> {};

TEST_P(SlowLinkTest, NeverEndsInSuccessOverAWrongImage) {
    const SlowLinkCase& c = GetParam();
    // The device's lateness is kept on the program's clock, which runs faster while nothing travels; the
    // serial reads' own time-outs keep real time, so a larger factor would stretch the program's short waits
    // against the device's lateness.
    ScaledClock fast(2);
    platform::ScopedClock installed(fast);
    LateRig rig(c.Of);
    std::set<int> every;
    for (int frame = 0; frame < 1000; ++frame)
        every.insert(frame);
    kvsim::InstrumentFaults faults = kvsim::LateAt(every, true, c.Ms);
    faults.FailWriteFrames = c.Of.FailWrite;
    rig.Model.SetFaults(faults);

    const RunOutcome outcome = rig.Run();

    EXPECT_FALSE(outcome.Error) << *outcome.Error;
    EXPECT_FALSE(outcome.Succeeded && !rig.SectionsWritten()) << "success over a wrong image";
    EXPECT_TRUE(outcome.Succeeded || outcome.Reported()) << "a silent failure";
}

std::vector<SlowLinkCase> SlowLinkCases() {
    std::vector<SlowLinkCase> cases;
    // The writers that differ in their records, their restart and their caller.
    for (const char* name : {"Plain", "Typed7", "Staged11", "GasBench"})
        for (int ms : {3000, 5000, 8000})
            if (ms == 3000 || LongCampaign())
                cases.push_back(
                    {*std::find_if(std::begin(Writers), std::end(Writers),
                                   [name](const Writer& w) { return std::string(w.Name) == name; }),
                     ms});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Writers, SlowLinkTest, ::testing::ValuesIn(SlowLinkCases()), [](const auto& info) {
    return std::string(info.param.Of.Name) + "AnswersAfter" + std::to_string(info.param.Ms) + "Ms";
});

} // namespace
} // namespace kvtest
