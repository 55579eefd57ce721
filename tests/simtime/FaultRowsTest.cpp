// The routines under the combinations of faults that once ended in success over a wrong image: a record
// carries no number, so a copy the kernel takes becomes the next record; neither does a gas bench's prepare,
// and a copy a prepared bench takes becomes the start of its section; a block's answer names no block. Each
// run must end with the image written or the device reported not programmed.
#include "simtime/RoutineCases.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kvsimtime {
namespace {

struct FaultRow {
    const char* Name;
    const char* Routine;
    WriteReturns Writes;
    FaultSet Faults;
};

void PrintTo(const FaultRow& c, std::ostream* out) {
    *out << c.Routine << ": " << Describe(c.Faults);
}

const FaultRow Cases[] = {
    // A stall across a record and the copy sent after its silence: the kernel stays one answer behind
    // until a refused record evens the count, over an image with a record twice and another missing.
    {"StallAcrossACopyThenARefusal",
     "PlainRecords",
     WriteReturns::AtOnce,
     {{1, FaultKind::Held, 2264},
      {2, FaultKind::Held, 2264},
      {9, FaultKind::Refused},
      {14, FaultKind::Held, 5},
      {19, FaultKind::Held, 5720},
      {20, FaultKind::Held, 5720}}},
    // Two records whose answers were lost: each copy went in as a record of its own.
    {"TwoAnswersLost",
     "PlainRecords",
     WriteReturns::WhenSent,
     {{1, FaultKind::AnswerLost}, {3, FaultKind::Refused}, {4, FaultKind::AnswerLost}}},
    // Answers late past the settle wait, then one lost: the late ones were counted for the records after.
    {"LateThenLost",
     "TypedRecords6",
     WriteReturns::WhenSent,
     {{3, FaultKind::Held, 2050}, {4, FaultKind::Held, 1600}, {7, FaultKind::AnswerLost}}},
    // A failed write whose answers were lost: the kernel started over, and took the copy as its first record.
    {"FailedWriteUnheard",
     "TypedRecords10",
     WriteReturns::WhenSent,
     {{5, FaultKind::Refused}, {5, FaultKind::AnswerLost}}},
    // The first prepare refused and its refusal repeated as the second went out; the second's own acceptance
    // late: a third prepare went in as the start of the section.
    {"StaleRefusalOfAPrepare",
     "GasBenchExtra",
     WriteReturns::AtOnce,
     {{6, FaultKind::Refused}, {6, FaultKind::RepeatLate, 4090}, {7, FaultKind::Held, 6000}}},
    // The last record answered past its settle wait and its copy later still: the copy's answers came after
    // the records' last listen, with the bench still to be named.
    {"LastRecordsCopyAnsweredAfterTheRecords",
     "GasBenchExtra",
     WriteReturns::AtOnce,
     {{2, FaultKind::Held, 2050}, {3, FaultKind::Held, 10000}}},
    // A stall that grows over the records: the last answers came at the bench's rate, during its exchanges.
    {"LastRecordAnsweredDuringTheBenchExchanges",
     "GasBenchExtra",
     WriteReturns::AtOnce,
     {{1, FaultKind::Held, 2050}, {2, FaultKind::Held, 3950}, {3, FaultKind::Held, 10000}}},
    // A record's answers past its settle wait, and the copy's held longer than the listen after it: the
    // copy's answers came in the next record's settle wait, and that record was lost.
    {"CopyAnsweredInTheNextRecordsSettleWait",
     "PlainRecords",
     WriteReturns::AtOnce,
     {{1, FaultKind::Held, 2300}, {2, FaultKind::Held, 5000}, {3, FaultKind::LostOnWay}}},
    // The end record lost a byte on the way: the kernel took the first copy's "S" in its place, dropped it
    // for its sum, and was misframed by every copy after it; never told the end.
    {"EndRecordLosesItsSum",
     "PlainRecords",
     WriteReturns::WhenSent,
     {{10, FaultKind::ByteLost, 0, 0, {}, 33}}},
    {"EndRecordLosesADataByte",
     "TypedRecords6",
     WriteReturns::AtOnce,
     {{10, FaultKind::ByteLost, 0, 0, {}, 60}}},
    {"StagedEndRecordGainsAByte",
     "StagedRecords11",
     WriteReturns::WhenSent,
     {{10, FaultKind::ByteDoubled, 0, 0, {}, 40}}},
    // The last record answered past its settle wait, its copy cut by a byte: the copy went in as one more
    // record, and the kernel never took an end record.
    {"LastRecordLateThenItsCopyCut",
     "PlainRecords",
     WriteReturns::AtOnce,
     {{9, FaultKind::Held, 2050}, {10, FaultKind::ByteLost, 0, 0, {}, 20}}},
    // The bench refused, or never heard, the end of its section every time it was told.
    {"BenchRefusesTheSectionsEnd",
     "GasBenchExtra",
     WriteReturns::WhenSent,
     {{7, FaultKind::Refused},
      {8, FaultKind::Refused},
      {9, FaultKind::Refused},
      {10, FaultKind::Refused},
      {11, FaultKind::Refused}}},
    {"BenchNeverHearsTheSectionsEnd",
     "GasBenchExtra",
     WriteReturns::AtOnce,
     {{7, FaultKind::LostOnWay},
      {8, FaultKind::LostOnWay},
      {9, FaultKind::LostOnWay},
      {10, FaultKind::LostOnWay},
      {11, FaultKind::LostOnWay}}},
    // A record answered past its waits, its copy's answers later than the listen after it and within the next
    // record's answer wait, that record lost: the program hears what it hears when the first record was lost
    // and the next answered a little late, but a kernel answers at once, and after a copy on silence a late
    // answer is doubt enough.
    {"CopyAnsweredInTheNextRecordsAnswerWait",
     "PlainRecords",
     WriteReturns::AtOnce,
     {{1, FaultKind::Held, 2300}, {2, FaultKind::Held, 4500}, {3, FaultKind::LostOnWay}}},
    // A copy of an answer came while the next block was being written, on a port whose writes return once
    // sent: it was taken for that block's answer, every later answer for the block after, and the last
    // block's refusal came after the last listen, over an image with that block missing.
    {"CopyThenLastRefusalLate",
     "DualBlock",
     WriteReturns::WhenSent,
     {{0, FaultKind::RepeatAtOnce}, {3, FaultKind::Refused}, {3, FaultKind::Held, 2300}}},
    {"LateCopyThenLastRefusalLater",
     "DualBlock",
     WriteReturns::WhenSent,
     {{1, FaultKind::RepeatLate, 100}, {3, FaultKind::Refused}, {3, FaultKind::Held, 10000}}},
    // The same in the kernel's writes that follow a block image.
    {"CopyThenLastWriteRefusedLate",
     "BlockThenBoot",
     WriteReturns::WhenSent,
     {{5, FaultKind::RepeatLate, 100}, {7, FaultKind::Refused}, {7, FaultKind::Held, 2300}}},
    // The same in the region: the run ends before the refusal comes.
    {"CopyThenLastRefusalAfterTheEnd",
     "BlockRegion",
     WriteReturns::WhenSent,
     {{0, FaultKind::RepeatAtOnce}, {5, FaultKind::Refused}, {5, FaultKind::Held, 2300}}},
    // Devices that restart in the middle of a transfer, saying so or not: the image is not the device's.
    {"FirmwareRestartsAndSaysSo", "BlockImage", WriteReturns::WhenSent, {{3, FaultKind::ResetAnnounced}}},
    {"FirmwareRestartsSilently", "BlockImage", WriteReturns::AtOnce, {{3, FaultKind::ResetSilent}}},
    {"KernelStartsOverAndSaysSo", "PlainRecords", WriteReturns::AtOnce, {{2, FaultKind::ResetAnnounced}}},
    {"ProcessorBackInItsLoader", "PlainRecords", WriteReturns::WhenSent, {{2, FaultKind::ResetSilent}}},
    // Answers reordered, glued, cut in two on an adapter that hands over in chunks, short, noisy, read late.
    {"AnswerOvertakenByTheNext", "BlockImage", WriteReturns::WhenSent, {{2, FaultKind::Overtaken}}},
    {"AnswerGluedToTheNext", "KernelSection", WriteReturns::AtOnce, {{2, FaultKind::Glued}}},
    {"AnswerCutOnAChunkingAdapter",
     "BlockImage",
     WriteReturns::AtOnce,
     {{0, FaultKind::UsbChunks, 16}, {4, FaultKind::Split, 1200}}},
    {"AnswerShortByAByte", "MemoryImage", WriteReturns::WhenSent, {{2, FaultKind::ShortByte}}},
    {"NoiseInsideAnAnswer", "MemoryImage", WriteReturns::AtOnce, {{2, FaultKind::NoiseInside}}},
    {"NoiseInPlaceOfAnAnswerCutToNothing",
     "BlockThenBoot",
     WriteReturns::AtOnce,
     {{5, FaultKind::Held, 170}, {8, FaultKind::ShortByte}, {8, FaultKind::NoiseInside}}},
    {"AnswerReadLate", "AckedBlocks", WriteReturns::WhenSent, {{2, FaultKind::ReadsLate, 250}}},
    // An adapter that stalled every answer from the 9400 kernel's write command on, so its blocks were met by
    // silence, then let them go in the last bank end's wait: the write's 0x06 first, then the blocks' answers
    // and the kernel's refusal of a bank short of a block, or of a kernel that restarted and took no end.
    {"TheLastEndsRefusalBehindAStalledAdapter",
     "AckedBlocks",
     WriteReturns::AtOnce,
     {{5, FaultKind::LostOnWay}, {23, FaultKind::Held, 3000, 0, {}, 0, true}}},
    {"BlockAnswersBehindAStalledAdapterAfterARestart",
     "AckedBlocks",
     WriteReturns::AtOnce,
     {{7, FaultKind::ResetSilent}, {23, FaultKind::Held, 3000, 0, {}, 0, true}}},
    // The last frame of a pass lost a byte on the way while an earlier answer came again in its wait: that
    // answer was taken for it, and the frame after (the restart frame, the end command, the memory "E")
    // completed the short frame, over an image with the last block missing.
    {"LastBlockCutWhileAnEarlierAnswerComesAgain",
     "BlockImage",
     WriteReturns::AtOnce,
     {{8, FaultKind::RepeatLate, 300}, {9, FaultKind::LastByteLost}}},
    // The same with the device's refusal of the short block changed on the way: it is still no silence.
    {"LastBlockCutAndItsRefusalAlteredAfterTheStart",
     "BlockImage",
     WriteReturns::AtOnce,
     {{3, FaultKind::RepeatLate, 1200},
      {9, FaultKind::LastByteLost},
      {9, FaultKind::AlteredByte, 0, 0, {}, 0}}},
    {"LastWriteCutWhileAnEarlierAnswerComesAgain",
     "KernelSection",
     WriteReturns::AtOnce,
     {{8, FaultKind::RepeatLate, 250}, {9, FaultKind::LastByteLost}}},
    {"TrailerCutWhileAnEarlierAnswerComesAgain",
     "KernelRegion",
     WriteReturns::AtOnce,
     {{9, FaultKind::RepeatLate, 150}, {10, FaultKind::LastByteLost}}},
    {"LastMemoryBlockCutWhileAnEarlierAnswerComesAgain",
     "MemoryImage",
     WriteReturns::AtOnce,
     {{8, FaultKind::RepeatLate, 150}, {9, FaultKind::LastByteLost}}},
    // On a port whose writes return once sent, an answer repeated came while the next frame was being
    // written, and was taken for its answer: the device stayed one answer behind until a frame lost on the
    // way evened the count, over an image with that frame missing.
    {"RepeatDuringTheNextWriteThenAWriteLost",
     "KernelSection",
     WriteReturns::WhenSent,
     {{0, FaultKind::RepeatLate, 100}, {2, FaultKind::LostOnWay}}},
    {"RepeatDuringTheNextRegionWriteThenAWriteLost",
     "KernelRegion",
     WriteReturns::WhenSent,
     {{0, FaultKind::RepeatLate, 50}, {2, FaultKind::LostOnWay}}},
    {"RepeatDuringTheNextMemoryBlockThenABlockLost",
     "MemoryImage",
     WriteReturns::WhenSent,
     {{0, FaultKind::RepeatLate, 50}, {2, FaultKind::LostOnWay}}},
    // A record's answers lost, so its copy went in as the next record, and something else amiss in the same
    // pass, before the copy or after it: noise, an altered answer, an end record that needed a copy, an
    // answer that came late. Only a copy with nothing else amiss looks like a record lost on the way.
    {"StrayByteAfterACopyOnSilence",
     "PlainRecords",
     WriteReturns::WhenSent,
     {{0, FaultKind::AnswerLost}, {2, FaultKind::Stray}, {5, FaultKind::Held, 450}}},
    {"AlteredAnswerBeforeACopyOnSilence",
     "ProbedRecords",
     WriteReturns::WhenSent,
     {{8, FaultKind::Altered}, {9, FaultKind::AnswerLost}, {11, FaultKind::Held, 2300}}},
    {"EndRecordLostAfterACopyOnSilence",
     "TypedRecords6",
     WriteReturns::WhenSent,
     {{2, FaultKind::Held, 450}, {4, FaultKind::AnswerLost}, {11, FaultKind::LostOnWay}}},
    {"EndRecordsAnswerAlteredAfterACopyOnSilence",
     "StagedRecords12",
     WriteReturns::AtOnce,
     {{2, FaultKind::AnswerLost}, {11, FaultKind::Altered}, {11, FaultKind::Held, 5}}},
    // The end record refused, and the last record's answer repeated just past the end record's waits: the
    // waits end on time, so the repeat is not taken for the end record's answer.
    {"RepeatJustPastTheEndRecordsWait",
     "TypedRecords6",
     WriteReturns::AtOnce,
     {{3, FaultKind::Held, 5}, {9, FaultKind::RepeatLate, 2100}, {10, FaultKind::Refused}}},
    // After a copy of a record, the bench's answer to the prepare came with noise and again much later.
    {"BenchAnswerRepeatedAfterACopy",
     "GasBenchExtra",
     WriteReturns::WhenSent,
     {{1, FaultKind::AnswerLost}, {7, FaultKind::StrayLead}, {7, FaultKind::RepeatLate, 2100}}},
    {"BenchAnswerRepeatedSoonAfterACopy",
     "GasBench",
     WriteReturns::AtOnce,
     {{2, FaultKind::AnswerLost}, {3, FaultKind::Stray}, {9, FaultKind::RepeatLate, 100}}},
    // A record answered by its "W" alone (its "O" cut to nothing), then a record whose answers were lost and
    // whose copy went in as the next record.
    {"OLostThenACopyOnSilence",
     "PlainRecords",
     WriteReturns::AtOnce,
     {{2, FaultKind::ShortByte}, {4, FaultKind::AnswerLost}}},
    // The kernel started over after a record it could not write; then a record's answers were lost, and a
    // copy
    // would have gone in as the next record.
    {"CopyOnSilenceAfterAStartOver",
     "TypedRecords10",
     WriteReturns::AtOnce,
     {{1, FaultKind::Refused}, {6, FaultKind::AnswerLost}}},
    // A record's copy on silence, then a bench frame that had to go again.
    {"BenchFrameAgainAfterACopy",
     "GasBenchExtra",
     WriteReturns::AtOnce,
     {{2, FaultKind::AnswerLost}, {6, FaultKind::LostOnWay}}},
    // The last block's device restarted and spoke at its own rate; an earlier answer repeated came after that
    // noise and was taken for the last block's.
    {"RepeatAfterTheLastBlocksNoise",
     "BlockRegion",
     WriteReturns::AtOnce,
     {{3, FaultKind::RepeatLate, 1200}, {5, FaultKind::ResetAnnounced}}},
    // A record's copy on silence, then the bench named itself in a refusal of the last exchange: taken for
    // its name, it passed a record written twice.
    {"BenchNamedInARefusalAfterACopy",
     "GasBenchExtra",
     WriteReturns::AtOnce,
     {{2, FaultKind::AnswerLost}, {9, FaultKind::Refused}}},
    // The end record lost, and an earlier answer repeated half a millisecond before the end record could
    // have crossed: counted in whole milliseconds, the crossing let it pass for the end record's answer.
    {"RepeatJustBeforeTheEndRecordCrossed",
     "PlainRecords",
     WriteReturns::AtOnce,
     {{1, FaultKind::RepeatLate, 100}, {10, FaultKind::LostOnWay}}},
    // The kernel restarted silently as the end record came, and an older answer came again past the first
    // copy's wait: alone, it passed for the end record's, though a kernel that took the end that late would
    // have answered its copies too.
    {"OlderAnswerPastTheEndRecordsFirstCopy",
     "BlockThenBoot",
     WriteReturns::WhenSent,
     {{8, FaultKind::RepeatLate, 6000}, {12, FaultKind::ResetSilent}}},
    // A stray byte in the records, the end record cut by a byte, and an older answer come again late in the
    // end record's wait: a kernel answers a record it took at once.
    {"StrayThenAnOlderAnswerLateForACutEndRecord",
     "GasBench",
     WriteReturns::AtOnce,
     {{0, FaultKind::RepeatLate, 1200}, {4, FaultKind::Stray}, {10, FaultKind::ByteLost, 0, 0, {}, 33}}},
    // The end record cut by a byte, and two older answers come again in its wait: the first passed for its
    // answer, late, and the second went unheard.
    {"TwoOlderAnswersForACutEndRecord",
     "GasBench",
     WriteReturns::AtOnce,
     {{0, FaultKind::RepeatLate, 1200},
      {2, FaultKind::RepeatLate, 1200},
      {10, FaultKind::ByteLost, 0, 0, {}, 33}}},
    // A noise byte beside a record's answer, then the end record cut by a byte and an older answer come
    // again at once within its wait: it passed for the end record's prompt answer.
    {"StrayThenAnOlderAnswerPromptForACutEndRecord",
     "PlainRecords",
     WriteReturns::AtOnce,
     {{0, FaultKind::Stray}, {5, FaultKind::RepeatLate, 100}, {10, FaultKind::ByteLost, 0, 0, {}, 33}}},
    // A kernel restarted into silence as the end record came, and two older answers come again in its
    // first copy's wait, 11 ms apart: they passed for the end record's answer held past its wait and the
    // copy's right behind it, which only a kernel that starts over may give.
    {"TwoOlderAnswersForASilentEndRecordsCopy",
     "PlainRecords",
     WriteReturns::AtOnce,
     {{6, FaultKind::RepeatLate, 3500}, {7, FaultKind::RepeatLate, 3500}, {10, FaultKind::ResetSilent}}},
    // The end record cut by a byte, an older answer come again at once for it, and another in the wait
    // after the records: the kernel answers nothing after the end, so the first was no answer either.
    {"AnOlderAnswerAfterTheBenchsRecords",
     "GasBench",
     WriteReturns::AtOnce,
     {{2, FaultKind::RepeatLate, 100},
      {6, FaultKind::RepeatLate, 1200},
      {10, FaultKind::ByteLost, 0, 0, {}, 0}}},
    // The kernel restarting as the end record came, and announcing itself in the wait after the records.
    {"TheBenchsKernelRestartedAsTheEndCame",
     "GasBench",
     WriteReturns::AtOnce,
     {{5, FaultKind::RepeatLate, 100}, {9, FaultKind::Held, 40}, {10, FaultKind::ResetAnnounced}}},
    // A record's copy on silence, then noise inside a bench answer that still carried its command.
    {"NoiseInsideABenchAnswerAfterACopy",
     "GasBenchExtra",
     WriteReturns::AtOnce,
     {{1, FaultKind::AnswerLost}, {6, FaultKind::NoiseInside}}},
    // A record's copy on silence, then the bench refused the identify and named itself in the refusal: the
    // run had had its one retry.
    {"ARefusedIdentifyNamingTheBenchAfterACopy",
     "GasBenchProbe",
     WriteReturns::AtOnce,
     {{0, FaultKind::AnswerLost}, {5, FaultKind::Refused}}},
    // The records started over, then the end record lost a byte: its copy would be the pass's second retry,
    // and an answer repeated from a record lands in the copy's wait looking like the end's.
    {"AnEndRecordCopyAfterTheRecordsStartedOver",
     "StagedRecords11",
     WriteReturns::AtOnce,
     {{0, FaultKind::LostOnWay}, {4, FaultKind::RepeatLate, 3500}, {11, FaultKind::ByteLost, 0, 0, {}, 1}}},
    {"AnEndRecordCopyAfterTheTypedKernelStartedOver",
     "TypedRecords10",
     WriteReturns::AtOnce,
     {{0, FaultKind::Refused}, {8, FaultKind::RepeatLate, 3500}, {11, FaultKind::ByteLost, 0, 0, {}, 1}}},
    // On a port whose writes return at once, an answer repeated a frame's time after the last came while
    // that write was still leaving, within the room left for a fast line: it passed for the write's answer,
    // and the next write's purge cut the write short. The device heard it misframed with the next's start
    // and answered neither, and another repeat filled in: the region ended with two writes missing.
    {"AnAnswerTakenWhileTheWriteLeftCutsNothing",
     "KernelRegion",
     WriteReturns::AtOnce,
     {{0, FaultKind::RepeatLate, 3500}, {1, FaultKind::RepeatLate, 3100}, {2, FaultKind::Held, 2800}}},
    // The end record never heard (the kernel restarted silently), a record's "O" again just inside the end
    // record's wait, and noise in the listen after it: a late "O" beside noise may be an older one.
    {"NoiseAfterALateEndAnswer",
     "MemoryThenBoot",
     WriteReturns::WhenSent,
     {{3, FaultKind::RepeatLate, 3500}, {6, FaultKind::RepeatLate, 1000}, {7, FaultKind::ResetSilent}}},
};

class FaultRowsTest : public ::testing::TestWithParam<FaultRow> {};

TEST_P(FaultRowsTest, EndInTheImageOrNotProgrammed) {
    const FaultRow& c = GetParam();
    const std::vector<RoutineCase> routines = RoutineCases();
    const auto routine = std::find_if(routines.begin(), routines.end(),
                                      [&c](const RoutineCase& r) { return r.Name == c.Routine; });
    ASSERT_NE(routine, routines.end());

    const RunResult result = RunCase(*routine, c.Faults, c.Writes);

    EXPECT_FALSE(result.Succeeded && !result.ImageRight) << "success over a wrong image";
    const Verdict verdict = Judge(*routine, c.Faults, c.Writes, result);
    EXPECT_TRUE(verdict.Ok) << verdict.Why;
}

struct LimitRow {
    const char* Name;
    const char* Routine;
    FaultSet Faults;
    // The start of the twin the judge must find.
    const char* Twin;
};

void PrintTo(const LimitRow& c, std::ostream* out) {
    *out << c.Routine << ": " << Describe(c.Faults);
}

const LimitRow Limits[] = {
    // A record's answers just past its settle wait, and the copy's answers lost: the copy went in as the
    // next record. The program hears exactly what it hears when the record was lost on the way and its copy
    // answered late within its wait, over the right image.
    {"ALateAnswerAndTheCopysLostLookLikeTheRecordLost",
     "PlainRecords",
     {{3, FaultKind::Held, 2050}, {4, FaultKind::AnswerLost}},
     "frame 3 lost on the way, frame 4 answered at"},
    // The end record refused and the last record's answer repeated within the end record's waits, which at
    // 9600 end 1993 ms after it was heard whole: the end record answered late, as far as anyone can hear.
    {"ARepeatLooksLikeTheEndRecordAnsweredLate",
     "TypedRecords7",
     {{3, FaultKind::Held, 5}, {9, FaultKind::RepeatLate, 2100}, {10, FaultKind::Refused}},
     "frame 3 held 5 ms, frame 10 answered at"},
    // A block lost, and the answer before it repeated less than a millisecond before the block was whole:
    // on an adapter a little fast the device answers the block just then.
    {"ARepeatJustBeforeABlockCrossedLooksLikeAFastLine",
     "MemoryImage",
     {{6, FaultKind::RepeatLate, 90}, {7, FaultKind::LostOnWay}},
     "frame 7 answered on a fast line at"},
    // The same with the block's last byte lost: the next block's first byte completed it.
    {"ARepeatBeforeABlockCutShortLooksLikeAFastLine",
     "MemoryImage",
     {{7, FaultKind::RepeatLate, 90}, {8, FaultKind::LastByteLost}},
     "frame 8 answered on a fast line at"},
    // A kernel write lost, and an earlier answer repeated within the write's answer wait, which counts from
    // its crossing.
    {"ARepeatWithinAWritesWaitLooksLikeItsAnswer",
     "KernelRegion",
     {{5, FaultKind::RepeatLate, 3500}, {10, FaultKind::LostOnWay}},
     "frame 10 answered at"},
    // A kernel write's answer past its wait (the kernel writes every block again), then a record's answer
    // lost, so its copy went in as the next record: the program hears what it hears when that record was
    // lost on the way. The writes' retry is over before the records start.
    {"AWritesRetryThenARecordsLostAnswerLookLikeTheRecordLost",
     "MemoryThenBoot",
     {{2, FaultKind::Held, 3600}, {4, FaultKind::Held, 5}, {7, FaultKind::AnswerLost}},
     "frame 2 held 3600 ms, frame 4 held 5 ms, frame 7 lost on the way"},
    // A record's answer lost beside a command's answer cut in two within the program's wait for it: the run
    // with the record lost on the way has that answer cut alike.
    {"ACommandsAnswerCutWithinItsWaitIsTheTwinsToo",
     "MemoryThenBoot",
     {{4, FaultKind::AnswerLost}, {4, FaultKind::Split, 100, 0, {}, 0, true}},
     "command 4 answer split 100 ms, frame 4 lost on the way"},
    // The same after the memory protocol's start answered late, before any frame went.
    {"ALateStartAnswerIsTheTwinsToo",
     "MemoryThenBoot",
     {{4, FaultKind::AnswerLost}, {0, FaultKind::Held, 1600, 0, {}, 0, true}},
     "command 0 held 1600 ms, frame 4 lost on the way"},
    // The same after the baud command's answer came in its copy's wait: that is the kernel's one retry.
    {"ARateAnswerTakenInItsCopysWaitIsTheKernelsRetry",
     "MemoryThenBoot",
     {{5, FaultKind::AnswerLost}, {3, FaultKind::Held, 3600, 0, {}, 0, true}},
     "command 3 held 3600 ms, frame 5 lost on the way"},
    // A record's answer lost (its copy went in as a record), and the bench's prepare answered within its own
    // wait: the prepare's wait is not the records'.
    {"APrepareAnsweredWithinItsOwnWaitAfterACopy",
     "GasBenchExtra",
     {{2, FaultKind::AnswerLost}, {7, FaultKind::Held, 2050}},
     "frame 7 held 2050 ms, frame 2 lost on the way"},
    // The end record cut by a byte, so the kernel never took it, and a record's answer repeated within the
    // first copy's wait: the end record lost and its copy answered late, as far as anyone can hear.
    {"ARepeatInTheEndRecordsFirstCopyLooksLikeItsAnswer",
     "GasBench",
     {{5, FaultKind::RepeatLate, 3500}, {10, FaultKind::ByteLost, 0, 0, {}, 0}},
     "frame 10 lost on the way, frame 11 answered at"},
    // The same with a record's answer glued to the next, a couple of milliseconds late: no program hears
    // the difference from that answer a little late within its wait.
    {"AnAnswerGluedWithinItsWaitIsNoFault",
     "PlainRecords",
     {{5, FaultKind::Glued}, {7, FaultKind::RepeatLate, 3500}, {10, FaultKind::ByteLost, 0, 0, {}, 33}},
     "frame 5 answered with its next answer at 1220142 us, frame 10 lost on the way, frame 11 answered at"},
    // The same late answer and lost copy's answer, read late by a busy program: in the twin the late read is
    // the copy's answer's.
    {"ALateReadGoesWithTheAnswerThatCame",
     "PlainRecords",
     {{5, FaultKind::Held, 2050}, {5, FaultKind::ReadsLate, 20}, {6, FaultKind::AnswerLost}},
     "frame 5 lost on the way, frame 6 answered at 3268222 us, frame 6 answer read late 20 ms"},
    // A bench command refused, and the line turning that refusal into a good answer's shape: one answer,
    // the refusal's alone, whatever noise the run carried besides.
    {"ARefusalTurnedGoodIsTheFramesOnlyAnswer",
     "GasBenchExtra",
     {{6, FaultKind::Stray}, {7, FaultKind::Refused}, {7, FaultKind::RefusedAsGood}},
     "frame 6 stray byte"},
    // A record refused in silence sounds as the record lost on the way, and the bench's refusal turned good
    // after it tells nothing either.
    {"ASilentRefusalSoundsAsAFrameLost",
     "GasBenchExtra",
     {{3, FaultKind::RefusedAsGood}, {8, FaultKind::RefusedAsGood}, {9, FaultKind::Stray}},
     "frame 3 lost on the way, frame 9 stray byte"},
    // A write whose answer came cut in two past its wait makes the pass doubtful; in the next pass a write's
    // answer repeated so late that it comes in a lost write's wait: the one retry, then what no program tells
    // from a late answer.
    {"ADoubtfulPassIsTheRetryBeforeARepeatThatPassesForAnAnswer",
     "KernelSection",
     {{0, FaultKind::Split, 3500}, {3, FaultKind::RepeatLate, 1200}, {7, FaultKind::LostOnWay}},
     "frame 0 answer split 3500 ms, frame 7 answered at"},
    // The same after a write that lost a byte on the way: a copy to spare evens it.
    {"AWriteALostByteMisframedIsTheRetryBeforeIt",
     "KernelSection",
     {{1, FaultKind::LastByteLost}, {6, FaultKind::RepeatLate, 1200}, {7, FaultKind::LostOnWay}},
     "frame 1 last byte lost, frame 7 answered at"},
    // The last block refused, its refusal turned good and held behind a reply that never comes, while an
    // earlier answer repeated comes in its wait: the good answer at the refusal's moment tells nothing else.
    {"ARefusalTurnedGoodLeavesAtItsOwnMoment",
     "BlockImage",
     {{7, FaultKind::RepeatLate, 1200}, {9, FaultKind::Overtaken}, {9, FaultKind::RefusedAsGood}},
     "frame 7 repeated 1200 ms, frame 9 answered at"},
    // A block refused behind an adapter stalled past the pass's wait, then refused again in the next pass,
    // both refusals turned good: the stall still holds the line until the good answer leaves.
    {"ARefusalTurnedGoodBehindAStallLeavesWhenItDid",
     "BlockImage",
     {{4, FaultKind::Held, 6000}, {4, FaultKind::RefusedAsGood}, {9, FaultKind::RefusedAsGood}},
     "frame 4 held 6000 ms, frame 4 answered at 8960140 us, frame 9 answered at"},
    // The frame that starts the image, which nothing answers, lost on the way after the rate's answer came
    // late within its wait: the program hears what it hears when the device started.
    {"AnUnansweredStartLostTellsNothing",
     "BlockImage",
     {{3, FaultKind::Held, 190, 0, {}, 0, true}, {4, FaultKind::LostOnWay, 0, 0, {}, 0, true}},
     "command 3 held 190 ms"},
    // The first transfer's end record restarted the device into its firmware, and the last record's answer
    // came again within the end record's wait: the end record answered, and the firmware the second transfer
    // connects to is running either way.
    {"AnOlderAnswerLooksLikeTheFirstEndRecordsAnswer",
     "StagedRecordsTwice",
     {{2, FaultKind::RepeatLate, 100}, {3, FaultKind::ResetSilent}},
     "frame 3 answered at"},
    // The first transfer's end record restarted the device into its firmware, and the last record's answer
    // came again 2.1 s late, over the end record's first copy, which the restarted device never heard: a
    // device that heard that copy answers it then, and counts the second transfer's records after it.
    {"AnOlderAnswerLooksLikeTheAnswerToTheFirstEndRecordsCopy",
     "StagedRecordsTwice",
     {{2, FaultKind::RepeatLate, 2100}, {3, FaultKind::ResetSilent}},
     "frame 3 lost on the way, frame 4 answered at"},
    // The region's end answered, and that answer repeated just when the section's end, lost on the way, is
    // answered: the end command's answer carries no address, and that end answered late sounds the same.
    {"ARepeatedEndAnswerPassesForTheNextEndsOwn",
     "RegionThenSection5",
     {{3, FaultKind::RepeatLate, 3100, 0, {}, 0, true}, {7, FaultKind::LostOnWay, 0, 0, {}, 0, true}},
     "command 7 answered at"},
    // The last bank's end lost on the way, and the open's answer repeated within the second the program
    // waits for that end's answer: the end answered late, as far as anyone can hear.
    {"ARepeatInTheLastBanksSecondSoundsLikeItsEndAnsweredLate",
     "AckedBlocks",
     {{22, FaultKind::RepeatLate, 1000, 0, {}, 0, true}, {25, FaultKind::LostOnWay, 0, 0, {}, 0, true}},
     "command 25 answered at"},
    // The open lost on the way, so the kernel took nothing after its setup, but for a data byte it took for
    // the open and answered 3 s late, into the second the program waits for the last bank's end: a kernel
    // may answer nothing but its bank ends, and that end answered then sounds the same.
    {"AKernelThatTookNothingSoundsLikeOneThatAnswersOnlyItsBankEnd",
     "AckedBlocks",
     {{22, FaultKind::LostOnWay, 0, 0, {}, 0, true}, {23, FaultKind::Held, 3000, 0, {}, 0, true}},
     "command 22 goes silent, command 25 answered at"},
    // The loader's echo of the sync came late, well within the program's wait for it, and a record's answers
    // were lost: the copy went in as the next record. The same late echo, and the record lost on the way,
    // sound the same.
    {"ASyncEchoLateWithinItsWaitIsTheTwinsToo",
     "PlainRecords",
     {{3, FaultKind::AnswerLost}, {0, FaultKind::Held, 90, 0, {}, 0, true}},
     "command 0 held 90 ms, frame 3 lost on the way"},
    // A record lost a byte, and the kernel took the 0x55 that starts it over as that record's last byte; the
    // kernel's start announced again late came in the wait for its answer: the answer of a kernel that heard
    // the 0x55, late within its wait, after a record lost on the way.
    {"AStartAnnouncedAgainPassesForTheRestartsAnswer",
     "StagedRecords11",
     {{3, FaultKind::ByteLost, 0, 0, {}, 17}, {17, FaultKind::RepeatLate, 3500, 0, {}, 0, true}},
     "frame 3 lost on the way, command 18 answered at"},
    // The same after a block image and a kernel section, the start announced again 6 s later: more than 3 s
    // after the 0x55, well within the program's wait for its answer.
    {"AStartAnnouncedAgainPassesForALateAnswerToTheRestart",
     "BlockThenBoot",
     {{10, FaultKind::LastByteLost}, {30, FaultKind::RepeatLate, 6000, 0, {}, 0, true}},
     "frame 10 lost on the way, command 31 answered at"},
    // A staged kernel started over by its record's fault, then an answer repeated from a record into the end
    // record's wait while the end record was lost: the end record answered late, after one retry.
    {"AKernelThatSaysItStartedOverIsOneRetry",
     "StagedRecords11",
     {{0, FaultKind::ResetAnnounced},
      {2, FaultKind::RepeatLate, 2100},
      {11, FaultKind::ByteLost, 0, 0, {}, 1}},
     "frame 0 device restarts and says so, frame 11 answered at"},
    {"AnAnswerHeldIntoTheStartOverIsOneRetry",
     "StagedRecords11",
     {{0, FaultKind::Held, 10000}, {9, FaultKind::RepeatLate, 1200}, {11, FaultKind::LostOnWay}},
     "frame 0 held 10000 ms, frame 11 answered at"},
    {"ARecordAByteOutIsOneRetry",
     "StagedRecords12",
     {{0, FaultKind::ByteLost, 0, 0, {}, 17},
      {2, FaultKind::RepeatLate, 2100},
      {11, FaultKind::ByteLost, 0, 0, {}, 1}},
     "frame 0 lost its byte 17, frame 11 answered at"},
    // A block's answer repeated late with the stray byte that led it, while a later block was lost: that
    // block answered late, after a stray byte of its own, as far as anyone can hear.
    {"ARepeatCarriesWhatTheLineDidToItsAnswer",
     "MemoryImage",
     {{1, FaultKind::Stray}, {1, FaultKind::RepeatLate, 1000}, {5, FaultKind::LostOnWay}},
     "frame 1 stray byte, frame 5 answered at"},
    // A memory device restarted as a block came, and two earlier answers repeated just when the last blocks'
    // answers could come: the device it restarted to heard nothing more, and the twin's answers both.
    {"ARestartedDeviceAnsweredByTwoRepeats",
     "MemoryImage",
     {{2, FaultKind::RepeatLate, 1000}, {7, FaultKind::RepeatLate, 1000}, {8, FaultKind::ResetAnnounced}},
     "frame 8 answered at 4775011 us, frame 9 answered at"},
    // An answer glued to the next came within its wait: the twin keeps it where it left.
    {"AGluedAnswerWithinItsWaitIsKeptWhereItLeft",
     "StagedRecords12",
     {{1, FaultKind::Glued}, {9, FaultKind::RepeatLate, 2100}, {10, FaultKind::ByteLost, 0, 0, {}, 0}},
     "frame 1 answered with its next answer at"},
    // One section's block answer repeated into the next section's handshake, read past there, while another
    // came again just when a lost block's answer could: the twin keeps the first and answers the block late.
    {"ARepeatReadPastInTheNextHandshake",
     "AllSections",
     {{0, FaultKind::RepeatLate, 6000}, {1, FaultKind::RepeatLate, 3500}, {4, FaultKind::ResetSilent}},
     "frame 1 repeated 3500 ms, frame 4 answered at"},
    // A region's last write a byte out, written again, and a later section's write lost while an answer of
    // the region came again in its wait: the twin answers the write late, after the region's one retry.
    {"AKernelWriteAByteOutIsTheRetryBeforeIt",
     "RegionThenSection5",
     {{1, FaultKind::LastByteLost}, {3, FaultKind::RepeatLate, 3500}, {6, FaultKind::LostOnWay}},
     "frame 1 last byte lost, frame 6 answered at"},
    // The first transfer's device restarted into silence at its end record, a record's answer came again in
    // the wait of the end record's copy, and a record of the second transfer was lost: as far as anyone can
    // hear, the end record was lost and its copy answered late, and the second transfer had its own retry.
    // The first run's device took the second transfer as the part that restarted; the twin's its next part.
    {"ASilentRestartAtTheEndRecordLooksLikeItsCopyAnswered",
     "StagedRecordsTwice",
     {{2, FaultKind::RepeatLate, 3500}, {3, FaultKind::ResetSilent}, {5, FaultKind::LostOnWay}},
     "frame 6 lost on the way, frame 3 lost on the way, frame 4 answered at"},
    // The first end record answered 3.6 s late, over its copy's wait, and the second transfer's device
    // restarted into silence at its end record while a record's answer came again in that record's wait.
    {"AnEndRecordHeldIntoItsCopysWaitIsItsTransfersRetry",
     "StagedRecordsTwice",
     {{3, FaultKind::Held, 3600}, {6, FaultKind::RepeatLate, 1200}, {7, FaultKind::ResetSilent}},
     "frame 3 held 3600 ms, frame 7 answered at"},
    // The second transfer's first record answered 10 s late, in the start over's wait for the kernel, and
    // its end record lost while that answer came again in its wait.
    {"AStagedRecordHeldIntoTheStartOverIsItsTransfersRetry",
     "StagedRecordsTwice",
     {{4, FaultKind::Held, 10000}, {4, FaultKind::RepeatLate, 1200}, {7, FaultKind::LostOnWay}},
     "frame 4 held 10000 ms, frame 7 answered at"},
    // A kernel write's answer again after the kernel's end was answered, before the loader's sync: the
    // program drops it. The end record lost while a record's answer came again in its wait.
    {"AnAnswerAgainBetweenTheKernelAndTheLoaderIsDropped",
     "BlockThenBoot",
     {{5, FaultKind::RepeatLate, 3500}, {10, FaultKind::RepeatLate, 1200}, {12, FaultKind::LostOnWay}},
     "frame 5 repeated 3500 ms, frame 12 answered at"},
    // The last kernel write lost while the answer to the write before it came again in its wait, and a record
    // a byte out, which the staged writer starts over for as it does alone.
    {"ARecordAByteOutAfterTheKernelIsTheRecordsRetry",
     "BlockThenBoot",
     {{6, FaultKind::RepeatLate, 2600}, {7, FaultKind::LostOnWay}, {9, FaultKind::LastByteLost}},
     "frame 9 last byte lost, frame 7 answered at"},
    // A slow link across a write and its copy, the pass written again after a quiet line; then the new pass's
    // write 12 lost while an answer came again: the pass before is none of that one's business, the rest of
    // the run went on as a clean run does.
    {"APassWrittenAgainWholeIsNoneOfTheNextPasssRetry",
     "KernelRegion",
     {{0, FaultKind::Held, 3784},
      {1, FaultKind::Held, 3784},
      {4, FaultKind::RepeatLate, 1200},
      {12, FaultKind::LostOnWay}},
     "frame 0 held 3784 ms, frame 1 held 3784 ms, frame 12 answered at"},
    // Two kernel writes answered 3.3 s late, recovered by a pass written again; then a boot record's answer
    // lost, the records' own limit.
    {"AKernelPartRecoveredWholeIsNoneOfTheRecordsRetry",
     "MemoryThenBoot",
     {{2, FaultKind::Held, 3345}, {3, FaultKind::Held, 3345}, {6, FaultKind::AnswerLost}},
     "frame 2 held 3345 ms, frame 3 held 3345 ms, frame 6 lost on the way"},
    // The memory image's last answer short by a byte, made whole by the first block's answer again: no retry,
    // but the image went in and the run went on as a clean one. A boot record's answer lost after it.
    {"AMemoryPartRecoveredWholeIsNoneOfTheRecordsRetry",
     "MemoryThenBoot",
     {{0, FaultKind::RepeatLate, 1200}, {1, FaultKind::ShortByte}, {4, FaultKind::AnswerLost}},
     "frame 0 repeated 1200 ms, frame 1 answer short by a byte, frame 4 lost on the way"},
    // A kernel write refused in a good answer's shape, and the end record lost while a record's answer came
    // again in its wait: with the refusal taken, the records' own limit.
    {"ARefusalTakenLeavesTheRecordsLimit",
     "MemoryThenBoot",
     {{2, FaultKind::RefusedAsGood}, {5, FaultKind::RepeatLate, 3100}, {7, FaultKind::ResetSilent}},
     "frame 2 answered at"},
    // A record that lost its "S", which the staged writer starts over for; later the end record misframed
    // while a record's answer came again in its wait: the start over is none of the end record's business.
    {"AStartOverRecoveredWholeIsNoneOfTheEndRecordsRetry",
     "StagedRecords11",
     {{0, FaultKind::ByteLost, 0, 0, {}, 0},
      {8, FaultKind::RepeatLate, 2100},
      {11, FaultKind::ByteDoubled, 0, 0, {}, 1}},
     "frame 0 lost its byte 0, frame 11 answered at"},
    // The first block's answer again, taken for the second's; the second a byte short, answered only as the
    // third's first byte came, while the machine was too busy to read: the third's own answer at its usual
    // moment, read as late, brings the same.
    {"ABusyMachineReadsLateWhateverCameMeanwhile",
     "DualMemory",
     {{0, FaultKind::RepeatLate, 110}, {1, FaultKind::LastByteLost}, {1, FaultKind::ReadsLate, 250}},
     "line: program busy"},
    // The first transfer's device restarted into silence at its end record, a record's answer came again in
    // the copy's wait, and one of the second transfer's came again after the end: the end record lost and its
    // copy answered late, the repeat after the end counted as the twin counts its frames.
    {"ARepeatAfterTheEndIsCountedAsTheTwinCountsItsFrames",
     "StagedRecordsTwice",
     {{0, FaultKind::RepeatLate, 3500}, {3, FaultKind::ResetSilent}, {5, FaultKind::RepeatLate, 100}},
     "frame 3 lost on the way, frame 4 answered at"},
    // The first transfer's device restarted into silence at its end record while the first record's answer
    // came again in that end record's wait; then the second transfer's first record answered 3.2 to 3.7 s
    // late three times, past its wait, and started over each time. The restarted device took the second
    // transfer as its own; the twin's, whose end record was answered late, took it as its next part, where
    // the start overs are recovered whole.
    {"StartOversAfterASilentRestartAreTheNextPartsOwn",
     "StagedRecordsTwice",
     {{5, FaultKind::Held, 3204},
      {6, FaultKind::Held, 3204},
      {3, FaultKind::Held, 3653},
      {4, FaultKind::Held, 3653},
      {3, FaultKind::ResetSilent},
      {0, FaultKind::RepeatLate, 2100}},
     "frame 5 held 3204 ms, frame 6 held 3204 ms, frame 4 held 3653 ms, frame 3 answered at"},
    // A block lost while an earlier answer came again, the block image's own limit; then three boot records
    // answered 2.2 s late, which the staged writer waits out: they are none of the block's business.
    {"AKernelPartRecoveredWholeAfterALimitIsNoneOfIt",
     "BlockThenBoot",
     {{0, FaultKind::RepeatLate, 1200},
      {3, FaultKind::LostOnWay},
      {10, FaultKind::Held, 2181},
      {11, FaultKind::Held, 2181},
      {12, FaultKind::Held, 2181}},
     "frame 10 held 2181 ms, frame 11 held 2181 ms, frame 12 held 2181 ms, frame 3 answered at"},
    // The region's writes held past their wait and written again, then a write lost while an answer came
    // again,
    // then the section's writes held and written again: the limit between is judged alone.
    {"PassesRecoveredWholeBeforeAndAfterALimitAreNoneOfIt",
     "RegionThenSection5",
     {{1, FaultKind::Held, 5289},
      {2, FaultKind::Held, 5289},
      {3, FaultKind::RepeatLate, 1200},
      {5, FaultKind::LostOnWay},
      {6, FaultKind::Held, 3465},
      {7, FaultKind::Held, 3465}},
     "frame 1 held 5289 ms, frame 2 held 5289 ms, frame 6 held 3465 ms, frame 7 held 3465 ms, frame 5 "
     "answered at"},
};

class ProvedLimits : public ::testing::TestWithParam<LimitRow> {};

TEST_P(ProvedLimits, AreProvedByATwinTheProgramMustPass) {
    const LimitRow& c = GetParam();
    const std::vector<RoutineCase> routines = RoutineCases();
    const auto routine = std::find_if(routines.begin(), routines.end(),
                                      [&c](const RoutineCase& r) { return r.Name == c.Routine; });
    ASSERT_NE(routine, routines.end());

    const RunResult result = RunCase(*routine, c.Faults, WriteReturns::AtOnce);
    const Verdict verdict = Judge(*routine, c.Faults, WriteReturns::AtOnce, result);

    EXPECT_TRUE(verdict.Ok) << verdict.Why;
    EXPECT_EQ(verdict.Twin.rfind(c.Twin, 0), 0u) << verdict.Twin;
}

INSTANTIATE_TEST_SUITE_P(Limits, ProvedLimits, ::testing::ValuesIn(Limits),
                         [](const auto& info) { return std::string(info.param.Name); });

// The last block lost its last byte and what follows it completed it (the block image's start, the memory
// image's "E"), while an earlier answer passed for the block's; the device's answer to it was held past the
// listen after that last command: no program hears it. Held no longer than the routine listens, it is still
// to be heard.
struct EndListenRow {
    const char* Routine;
    FaultSet Faults;
};

TEST(EndListen, EndsTheLikenessAtAnAnswerHeldPastIt) {
    const EndListenRow rows[] = {
        {"BlockImage",
         {{4, FaultKind::RepeatLate, 1200}, {9, FaultKind::LastByteLost}, {9, FaultKind::Held, 2450}}},
        // The block before it answered on a line a little fast, and its own answer held as long.
        {"DualMemory",
         {{1, FaultKind::Held, 2027},
          {2, FaultKind::Held, 2027},
          {2, FaultKind::LastByteLost},
          {0, FaultKind::RepeatLate, 90}}}};
    const std::vector<RoutineCase> routines = RoutineCases();
    for (const EndListenRow& row : rows) {
        const auto found = std::find_if(routines.begin(), routines.end(),
                                        [&row](const RoutineCase& r) { return r.Name == row.Routine; });
        ASSERT_NE(found, routines.end());
        const RunResult result = RunCase(*found, row.Faults, WriteReturns::AtOnce);
        ASSERT_TRUE(result.Succeeded && !result.ImageRight) << row.Routine;
        for (const auto& [listenMs, limit] : {std::pair{2000, true}, std::pair{3000, false}}) {
            RoutineCase routine = *found;
            routine.EndListenMs = listenMs;
            EXPECT_EQ(Judge(routine, row.Faults, WriteReturns::AtOnce, result).Ok, limit)
                << row.Routine << " " << listenMs;
        }
    }
}

// A fault alone, and whether the program must pass it; one it must pass ends in the image.
struct AloneRow {
    const char* Routine;
    Fault Struck;
    bool Passes;
};

// Retry: judged as make check's retries are, on the frames as a clean run counts them. MustPass: judged on
// the run as the line left it (a frame's kind as its bytes were), an answer within its wait no fault.
enum class Judged { Retry, MustPass };

void ExpectAlone(Judged judged, std::initializer_list<AloneRow> rows) {
    const std::vector<RoutineCase> routines = RoutineCases();
    for (const AloneRow& c : rows) {
        const auto routine = std::find_if(routines.begin(), routines.end(),
                                          [&c](const RoutineCase& r) { return r.Name == c.Routine; });
        ASSERT_NE(routine, routines.end());
        const FaultSet faults{c.Struck};
        const RunResult result = RunCase(*routine, faults, WriteReturns::AtOnce);
        const bool passes = judged == Judged::Retry
                                ? OneRetryAlone(*routine, faults, RunCase(*routine, {}, WriteReturns::AtOnce))
                                : MustPass(*routine, faults, result);
        EXPECT_EQ(passes, c.Passes) << c.Routine << ": " << Describe(faults);
        if (c.Passes) {
            EXPECT_TRUE(result.Succeeded && result.ImageRight) << c.Routine << ": " << Describe(faults);
        }
    }
}

// A 9400 kernel that answers nothing but its bank ends, from any step before its blocks on (its setup, 21;
// its write command, 23; its bank header, 24), is written: each of those answers may be nothing. One that
// goes silent among its blocks is not programmed: a block's answer names no block, so blocks answered and
// blocks met by silence leave a block missing unseen.
TEST(SilentKernel, IsWrittenWhenSilentBeforeItsBlocks) {
    const std::vector<RoutineCase> routines = RoutineCases();
    const auto routine = std::find_if(routines.begin(), routines.end(),
                                      [](const RoutineCase& r) { return r.Name == "AckedBlocks"; });
    ASSERT_NE(routine, routines.end());
    const auto command = [](int command) {
        Fault silent{command, FaultKind::Silent};
        silent.Command = true;
        return silent;
    };
    const struct {
        Fault From;
        bool Written;
    } rows[] = {{command(21), true},
                {command(23), true},
                {command(24), true},
                {{0, FaultKind::Silent}, true},
                {{1, FaultKind::Silent}, false},
                {{11, FaultKind::Silent}, false}};
    for (const auto& c : rows)
        for (const WriteReturns writes : {WriteReturns::AtOnce, WriteReturns::WhenSent}) {
            const RunResult result = RunCase(*routine, {c.From}, writes);
            EXPECT_EQ(result.Succeeded, c.Written) << Describe({c.From});
            EXPECT_TRUE(result.Succeeded ? result.ImageRight : !result.Messages.empty())
                << Describe({c.From});
        }
}

// A routine that goes on from blocks to the kernel's writes and the staged kernel's records writes a stage
// again after any doubt (another pass, or the records from the first): an answer lost, or late by up to two
// copies' waits (a record's up to the start over's wait for the kernel), on any frame is one retry; the end
// record's answer only as late as its first copy is listened for. Two staged transfers in a row are judged
// as the staged writer alone is.
TEST(StagedWaits, AFaultIsARetryByItsOwnFramesWaits) {
    ExpectAlone(Judged::Retry, {{"StagedRecordsTwice", {4, FaultKind::Held, 10000}, true},
                                {"StagedRecordsTwice", {4, FaultKind::LastByteLost}, true},
                                {"StagedRecordsTwice", {3, FaultKind::Held, 3600}, true},
                                {"StagedRecordsTwice", {6, FaultKind::Held, 4500}, false},
                                {"BlockThenBoot", {8, FaultKind::Held, 10000}, true},
                                {"BlockThenBoot", {12, FaultKind::Held, 3600}, true},
                                {"BlockThenBoot", {4, FaultKind::Held, 2450}, true},
                                {"BlockThenBoot", {4, FaultKind::Held, 10000}, false},
                                {"BlockThenBoot", {5, FaultKind::Held, 2800}, true},
                                {"BlockThenBoot", {7, FaultKind::Held, 4600}, true},
                                {"BlockThenBoot", {8, FaultKind::Held, 2300}, true},
                                {"BlockThenBoot", {12, FaultKind::Held, 1950}, true},
                                {"BlockThenBoot", {12, FaultKind::Held, 4600}, false},
                                {"BlockThenBoot", {7, FaultKind::AnswerLost}, true},
                                {"BlockThenBoot", {8, FaultKind::AnswerLost}, true},
                                {"RegionThenBoot", {3, FaultKind::Held, 2450}, true},
                                {"RegionThenBoot", {4, FaultKind::Held, 2800}, true},
                                {"RegionThenBoot", {13, FaultKind::Held, 2300}, true},
                                {"RegionThenBoot", {13, FaultKind::Held, 6000}, false},
                                {"RegionThenBoot", {9, FaultKind::Held, 1950}, true}});
}

// A run that goes from the memory image to the kernel's writes and the records retries each kind as its
// routine alone does (two memory blocks, two writes, three records and the end record): a memory block goes
// out once and a noise byte beside its answer is the line's; a write or a record refused or lost goes again,
// and a noise byte beside a record's answer is a fault.
TEST(ChainedStages, AFaultIsARetryByItsOwnStagesRules) {
    ExpectAlone(Judged::Retry, {{"MemoryThenBoot", {0, FaultKind::Refused}, false},
                                {"MemoryThenBoot", {1, FaultKind::LostOnWay}, false},
                                {"MemoryThenBoot", {1, FaultKind::Stray}, true},
                                {"MemoryThenBoot", {2, FaultKind::Refused}, true},
                                {"MemoryThenBoot", {3, FaultKind::LostOnWay}, true},
                                {"MemoryThenBoot", {5, FaultKind::Refused}, true},
                                {"MemoryThenBoot", {5, FaultKind::LostOnWay}, true},
                                {"MemoryThenBoot", {5, FaultKind::Stray}, false}});
}

// A finished transfer's retry is none of the next one's: one retry in the kernel's writes or commands and one
// in the records make a run the program must pass; two in the same transfer, or a fault a stage does not
// retry, do not.
TEST(ChainedStages, EachTransferHasItsOwnRetry) {
    const auto command = [](int command, FaultKind kind, int ms = 0) {
        Fault fault{command, kind, ms};
        fault.Command = true;
        return fault;
    };
    const std::vector<RoutineCase> routines = RoutineCases();
    const auto routine = std::find_if(routines.begin(), routines.end(),
                                      [](const RoutineCase& r) { return r.Name == "MemoryThenBoot"; });
    ASSERT_NE(routine, routines.end());
    const RunResult clean = RunCase(*routine, {}, WriteReturns::AtOnce);
    const struct {
        FaultSet Faults;
        bool MustPass;
    } rows[] = {{{{2, FaultKind::Held, 3600}, {5, FaultKind::LostOnWay}}, true},
                {{{1, FaultKind::Stray}, {3, FaultKind::Refused}, {7, FaultKind::AnswerLost}}, false},
                {{{1, FaultKind::Stray}, {3, FaultKind::Refused}, {7, FaultKind::LostOnWay}}, true},
                {{{2, FaultKind::Held, 3600}, {3, FaultKind::LostOnWay}}, false},
                {{{4, FaultKind::LostOnWay}, {6, FaultKind::Refused}}, false},
                {{{1, FaultKind::Refused}, {2, FaultKind::Refused}}, false},
                // A kernel command sent again is its transfer's retry; so is an answer again that makes the
                // program write the kernel's pass again.
                {{command(4, FaultKind::AnswerLost), {4, FaultKind::LostOnWay}}, true},
                {{command(7, FaultKind::RepeatLate, 100), {5, FaultKind::LostOnWay}}, true},
                {{command(7, FaultKind::RepeatLate, 100), {3, FaultKind::LostOnWay}}, false},
                {{command(4, FaultKind::AnswerLost), {3, FaultKind::LostOnWay}}, false},
                {{command(4, FaultKind::AnswerLost), command(6, FaultKind::Stray)}, false}};
    for (const auto& c : rows)
        EXPECT_EQ(MustPass(*routine, c.Faults, clean), c.MustPass) << Describe(c.Faults);
}

// Over numbered frames, an answer cut in two or held behind the next is doubt in its own wait, and an answer
// repeated is doubt while the frames of its kind are still answered (the pass's last listen included), not
// after; a frame misframed by a lost byte is one retry only where a send is to spare for it.
TEST(LateBytes, AreARetryWhereTheRoutineStillHearsThem) {
    ExpectAlone(Judged::Retry,
                {{"BlockImage", {0, FaultKind::RepeatLate, 1200}, true},
                 {"BlockImage", {8, FaultKind::RepeatLate, 100}, true},
                 {"BlockImage", {0, FaultKind::RepeatLate, 2600}, false},
                 {"BlockImage", {9, FaultKind::RepeatLate, 1200}, false},
                 {"BlockImage", {9, FaultKind::Overtaken}, true},
                 {"BlockImage", {4, FaultKind::Split, 3500}, true},
                 {"BlockImage", {4, FaultKind::Split, 10000}, false},
                 {"BlockImage", {3, FaultKind::LastByteLost}, false},
                 {"KernelSection", {1, FaultKind::LastByteLost}, true},
                 {"RegionThenSection5", {1, FaultKind::LastByteLost}, true},
                 {"BlockThenBoot", {5, FaultKind::LastByteLost}, true},
                 // Its kernel's first block holds a frame's start that swallows the copy after the next;
                 // its others do not.
                 {"RegionThenBoot", {4, FaultKind::LastByteLost}, false},
                 {"RegionThenBoot", {7, FaultKind::LastByteLost}, true},
                 {"KernelSection", {9, FaultKind::RepeatLate, 100}, true},
                 {"StagedRecords11", {6, FaultKind::RepeatLate, 5}, true},
                 {"StagedRecords11", {9, FaultKind::RepeatLate, 5}, false},
                 // The last record's "O" behind its "W": still on its way when the end record would go.
                 {"StagedRecords11", {9, FaultKind::Overtaken}, true},
                 {"StagedRecords12", {9, FaultKind::Glued}, true}});
}

// A staged kernel's records start over after a record it did not answer, a record a byte out (the start
// over's 0x55s end it), an answer held into the start over's wait for the kernel, or the kernel saying it
// started over: each is one retry. Not a record that lost its "S" (read as noise between records, any "S" or
// 0x55 in it starts something else), nor the end record, after which nothing starts over, whatever the line
// did to its bytes.
TEST(StagedRestarts, AreOneRetryOfTheRecordsNotOfTheEnd) {
    const auto byte = [](int frame, FaultKind kind, int place) {
        return Fault{frame, kind, 0, 0, {}, place};
    };
    ExpectAlone(Judged::MustPass, {{"StagedRecords11", {3, FaultKind::ResetAnnounced}, true},
                                   {"StagedRecords11", {3, FaultKind::Held, 10000}, true},
                                   {"StagedRecords11", byte(3, FaultKind::ByteLost, 17), true},
                                   {"StagedRecords12", byte(5, FaultKind::ByteDoubled, 1), true},
                                   {"StagedRecords11", byte(3, FaultKind::ByteLost, 0), false},
                                   {"StagedRecords11", {10, FaultKind::ResetAnnounced}, false},
                                   {"StagedRecords11", byte(10, FaultKind::ByteLost, 1), false},
                                   {"StagedRecords11", byte(10, FaultKind::ByteDoubled, 17), false},
                                   {"PlainRecords", byte(3, FaultKind::ByteLost, 17), false},
                                   {"BlockImage", {3, FaultKind::ResetAnnounced}, false}});
}

// The loader's exchanges read for their byte past whatever else comes: a byte added, or the byte within the
// program's wait for it (10 s for the sync, 2.5 s for the kernel's length, 1 s for each of its bytes) is no
// fault; a byte kept from coming or altered is none only for the sync, which goes again until it is echoed,
// and for the bench's long layout, which no answer, or any but the short one's, names as well. The plain
// writer's commands: the sync (0), the download's 0x55 (1), the length (2, 3), the kernel's bytes (4 to 15)
// and its start (16); the bench's layout (17) comes after its start. The 9400 family's loader waits 2.5 s for
// the sync's echo, the 0x55's answer and each length byte's echo, 1 s for each kernel byte's (4 to 19), and
// looks for the kernel's start (20) in ten passes of 100 ms, a byte each.
TEST(ByteExchanges, AreGonePastOnlyWhereTheProgramReadsOnForTheirByte) {
    const auto command = [](int command, FaultKind kind, int ms = 0, int byte = 0) {
        Fault fault{command, kind, ms, 0, {}, byte};
        fault.Command = true;
        return fault;
    };
    ExpectAlone(Judged::MustPass,
                {{"PlainRecords", command(0, FaultKind::LostOnWay), true},
                 {"PlainRecords", command(0, FaultKind::AnswerLost), true},
                 {"PlainRecords", command(0, FaultKind::Held, 1400), true},
                 {"PlainRecords", command(1, FaultKind::AnswerLost), false},
                 {"PlainRecords", command(1, FaultKind::Overtaken), true},
                 {"PlainRecords", command(2, FaultKind::Held, 2300), true},
                 {"PlainRecords", command(2, FaultKind::Held, 3600), false},
                 // Its echo again among the kernel's bytes, or among the records.
                 {"PlainRecords", command(2, FaultKind::RepeatLate, 5), true},
                 {"PlainRecords", command(2, FaultKind::RepeatLate, 2100), false},
                 {"PlainRecords", command(5, FaultKind::RepeatAtOnce), true},
                 {"PlainRecords", command(5, FaultKind::Stray), true},
                 {"PlainRecords", command(5, FaultKind::Altered), false},
                 {"PlainRecords", command(5, FaultKind::Glued), false},
                 {"PlainRecords", command(15, FaultKind::Glued), true},
                 {"PlainRecords", command(16, FaultKind::Held, 1950), true},
                 {"PlainRecords", command(16, FaultKind::AnswerLost), false},
                 {"GasBench", command(17, FaultKind::Held, 4500), true},
                 {"GasBench", command(17, FaultKind::AnswerLost), false},
                 {"GasBench", command(17, FaultKind::Stray), false},
                 {"GasBenchExtra", command(17, FaultKind::AnswerLost), true},
                 {"GasBenchExtra", command(17, FaultKind::Altered), true},
                 {"GasBench", command(17, FaultKind::Altered), false},
                 {"AckedBlocks", command(0, FaultKind::LostOnWay), true},
                 {"AckedBlocks", command(0, FaultKind::Altered), true},
                 {"AckedBlocks", command(1, FaultKind::AnswerLost), false},
                 {"AckedBlocks", command(1, FaultKind::Held, 2300), true},
                 {"AckedBlocks", command(2, FaultKind::Held, 3000), false},
                 {"AckedBlocks", command(5, FaultKind::Held, 950), true},
                 {"AckedBlocks", command(5, FaultKind::Held, 1010), false},
                 {"AckedBlocks", command(5, FaultKind::Stray), true},
                 {"AckedBlocks", command(5, FaultKind::Altered), false},
                 {"AckedBlocks", command(20, FaultKind::Held, 790), true},
                 {"AckedBlocks", command(20, FaultKind::Held, 990), false},
                 {"AckedBlocks", command(20, FaultKind::AnswerLost), false},
                 // The memory protocol's start, answered within 40 s; from its first byte 0x06 on, past a
                 // noise byte before it; what follows it is dropped.
                 {"MemoryThenBoot", command(0, FaultKind::Held, 10000), true},
                 {"MemoryThenBoot", command(0, FaultKind::Stray), true},
                 {"MemoryThenBoot", command(0, FaultKind::LongByte), true},
                 {"MemoryThenBoot", command(0, FaultKind::RepeatAtOnce), true},
                 {"MemoryThenBoot", command(0, FaultKind::StrayLead), false},
                 {"MemoryThenBoot", command(0, FaultKind::NoiseInside), false},
                 // The kernel's open, sent again on silence or a garbled answer (one retry) as long as a copy
                 // is left, its connect over ten tries; its baud command, whose copy goes at the rate the
                 // kernel has left, and its end, which goes again after another pass to what the kernel
                 // handed the device to, unless they never reached it.
                 {"MemoryThenBoot", command(4, FaultKind::Held, 2900), true},
                 {"MemoryThenBoot", command(4, FaultKind::Held, 3600), true},
                 {"MemoryThenBoot", command(4, FaultKind::Held, 6000), true},
                 {"MemoryThenBoot", command(4, FaultKind::Held, 6100), false},
                 {"MemoryThenBoot", command(2, FaultKind::Held, 10000), true},
                 // The erase answers once it is done, 0.4 s on: of the program's wait, what is left.
                 {"MemoryThenBoot", command(6, FaultKind::Held, 2500), true},
                 {"MemoryThenBoot", command(6, FaultKind::Held, 4400), true},
                 {"MemoryThenBoot", command(6, FaultKind::Held, 6000), false},
                 {"MemoryThenBoot", command(4, FaultKind::ReadsLate, 250), true},
                 {"MemoryThenBoot", command(4, FaultKind::AnswerLost), true},
                 {"MemoryThenBoot", command(4, FaultKind::Stray), true},
                 // Its answer again before the card check, which the program sends again too; the connect's
                 // glued to its answer, and so sent again, or right behind the baud command's answer, which
                 // the purge after its pause drops, but not just before it; the baud command's after its
                 // answer came whole, before the open. The end's among the loader's bytes, which it reads
                 // past, but not among the records.
                 {"MemoryThenBoot", command(4, FaultKind::RepeatLate, 100), true},
                 {"MemoryThenBoot", command(2, FaultKind::RepeatLate, 5), true},
                 {"MemoryThenBoot", command(2, FaultKind::RepeatLate, 27), true},
                 {"MemoryThenBoot", command(2, FaultKind::RepeatLate, 20), false},
                 {"MemoryThenBoot", command(8, FaultKind::RepeatLate, 100), true},
                 {"MemoryThenBoot", command(8, FaultKind::RepeatLate, 1200), false},
                 {"MemoryThenBoot", command(3, FaultKind::RepeatLate, 1000), true},
                 // The erase's and the status poll's answers again before the first write, or among the
                 // writes: the program doubts the pass and writes it again.
                 {"MemoryThenBoot", command(7, FaultKind::RepeatLate, 100), true},
                 {"MemoryThenBoot", command(6, FaultKind::RepeatLate, 1200), true},
                 {"MemoryThenBoot", command(7, FaultKind::RepeatLate, 1200), true},
                 // A memory block's answer again among the kernel's commands, once the memory protocol no
                 // longer listens; and while it still does.
                 {"MemoryThenBoot", {0, FaultKind::RepeatLate, 3100}, true},
                 {"MemoryThenBoot", {0, FaultKind::RepeatLate, 1400}, false},
                 {"MemoryThenBoot", command(3, FaultKind::Held, 2900), true},
                 {"MemoryThenBoot", command(3, FaultKind::LostOnWay), true},
                 {"MemoryThenBoot", command(3, FaultKind::AnswerLost), false},
                 {"MemoryThenBoot", command(3, FaultKind::Stray), false},
                 // A kernel write's answer again after the kernel's end was answered whole, before the
                 // loader's sync: the program drops it; not where it garbles the end's answer.
                 {"BlockThenBoot", {5, FaultKind::RepeatLate, 2600}, true},
                 {"BlockThenBoot", {7, FaultKind::RepeatLate, 200}, true},
                 {"BlockThenBoot", {7, FaultKind::RepeatLate, 170}, false},
                 {"MemoryThenBoot", command(8, FaultKind::Split, 2900), true},
                 {"MemoryThenBoot", command(8, FaultKind::LostOnWay), true},
                 {"MemoryThenBoot", command(8, FaultKind::AnswerLost), false},
                 // The baud command's answer held into its copy's wait is taken there, and the copy's own
                 // answer, if the kernel heard the copy before it left its rate, is dropped: one retry; not
                 // one still coming as that wait ends.
                 {"MemoryThenBoot", command(3, FaultKind::Held, 4600), true},
                 {"MemoryThenBoot", command(3, FaultKind::Held, 6000), false},
                 // A byte of its answer's data altered, or of the end's, the program never reads; not its
                 // status.
                 {"MemoryThenBoot", command(3, FaultKind::Altered), true},
                 {"MemoryThenBoot", command(8, FaultKind::Altered), true},
                 {"MemoryThenBoot", command(3, FaultKind::AlteredByte, 0, 3), false},
                 // Bytes behind its answer, which it takes by its length, go with the purge after its pause,
                 // and noise among its data with them; not an answer a byte short, nor bytes behind the
                 // end's.
                 {"MemoryThenBoot", command(3, FaultKind::LongByte), true},
                 {"MemoryThenBoot", command(3, FaultKind::RepeatLate, 5), true},
                 {"MemoryThenBoot", command(3, FaultKind::NoiseInside), true},
                 {"MemoryThenBoot", command(3, FaultKind::ShortByte), false},
                 {"MemoryThenBoot", command(8, FaultKind::LongByte), false}});
}

INSTANTIATE_TEST_SUITE_P(Combinations, FaultRowsTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace kvsimtime
