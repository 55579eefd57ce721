// A firmware file may hold sections of either header type ("B" 27 bytes, "A" 32 bytes), whatever type a
// device's files usually have: every routine must find its section's data after that section's own header,
// or the instrument gets header bytes as its first data and the rest shifted. Each routine runs end to end
// with its sections of each type, in files that alternate the two types.
#include "programming/Families.h"
#include "programming/ScaledClock.h"
#include "sim/FirmwareInstrument.h"
#include "sim/GasBenchInstrument.h"
#include "sim/MemoryInstrument.h"

#include <gtest/gtest.h>

#include <cctype>
#include <tuple>

namespace kvtest {
namespace {

// Shortens only the pauses of the family runs. The routine cases further down install no scaled
// clock and keep real time.
constexpr int ClockFactor = 4;

char OtherType(char type) {
    return type == 'A' ? 'B' : 'A';
}

// Section 0 gets the type given, section 1 the other, and so on.
std::vector<FirmwareSection> Alternating(char type, std::vector<FirmwareSection> sections) {
    // With type 'A' and three sections the types become A, B, A, and with 'B' they become B, A, B.
    // Running both start types therefore puts each section behind each kind of header once. The
    // list is taken by value, so the caller's sections keep their types.
    for (std::size_t n = 0; n < sections.size(); ++n)
        sections[n].Type = n % 2 ? OtherType(type) : type;
    return sections;
}

// The calls to front() are reached only when their check has failed, because GoogleTest evaluates
// the streamed text on failure alone, so an empty list is never read. The checks are not fatal:
// the caller goes on to compare the flash even after a failed run.
void ExpectClean(const RunOutcome& outcome, const std::vector<std::string>& violations) {
    EXPECT_TRUE(outcome.Succeeded) << outcome.Error.value_or("");
    EXPECT_TRUE(outcome.Messages.empty()) << int(outcome.Messages.front());
    EXPECT_TRUE(violations.empty()) << violations.front();
}

using FamilyType = std::tuple<std::string, char>;

class FamilySectionTypes : public ::testing::TestWithParam<FamilyType> {};

// The clock is installed before the family is built, so the whole run is timed by it. The locals
// are destroyed in reverse order, which ends the run before the clock it uses goes away.
TEST_P(FamilySectionTypes, TheFlashHoldsTheSection) {
    const auto& [family, type] = GetParam();
    ScaledClock fast(ClockFactor);
    platform::ScopedClock installed(fast);
    auto run = MakeFamily(family, 1500, 3, type);
    ExpectClean(run->Rig.Run(), run->ModelErrors());
    EXPECT_TRUE(run->FlashHoldsExpected());
}

// GoogleTest accepts only letters, digits and underscores in a case name, so every other character
// becomes an underscore: "a-b" with 'A' gives "a_b_TypeA". Names that differ only in punctuation
// would become equal, and GoogleTest demands unique ones.
std::string TypedName(const std::string& name, char type) {
    std::string typed;
    for (char ch : name)
        typed += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return typed + "_Type" + type;
}

INSTANTIATE_TEST_SUITE_P(Families, FamilySectionTypes,
                         ::testing::Combine(::testing::ValuesIn(FamilyNames()), ::testing::Values('A', 'B')),
                         [](const auto& info) {
                             return TypedName(std::get<0>(info.param), std::get<1>(info.param));
                         });

// The routines outside the families, each with its instrument; type is section 0's.
struct RoutineCase {
    const char* Name;
    // A plain function pointer, so a routine that needs a further argument gets a small wrapper
    // that fixes it, as MemoryWriter and MemoryStage do.
    void (*Run)(char type);
};

// GoogleTest finds this through the argument's namespace and prints the name instead of the
// struct's raw bytes.
void PrintTo(const RoutineCase& c, std::ostream* out) {
    *out << c.Name;
}

void GasBenchRecordsAndExtraSection(char type) {
    EngineRig rig;
    // The rig takes over the model and hands back a reference, which is used after the run to read
    // what the instrument received. It must not be used once the rig is gone.
    auto& bench = rig.Serve(std::make_unique<kvsim::GasBenchInstrument>(
        kvsim::GasBenchOptions{.KernelAnswer = 'I', .Kind = 'B'}));
    rig.AddKernel("WOTNK380.dll", SeededBytes(60, 2));
    rig.OpenKernel("WOTNK380.dll");
    rig.UseFirmware(Alternating(
        type,
        {{"ZAQ_270", SeededBytes(400, 10)}, {"I", SeededBytes(330, 11)}, {"extra", SeededBytes(150, 12)}}));
    ExpectClean(rig.Run(), bench.Errors());
    // Only the first 330 bytes, the length of section 1, are compared, so whatever the record data
    // holds beyond them does not matter. The extra section is compared whole.
    EXPECT_TRUE(Slice(bench.RecordData(), 0, 330) == rig.SectionData(1));
    EXPECT_TRUE(bench.Extra() == rig.SectionData(2));
}

// Both callers use the same instrument and the same 1000 data bytes and differ only in the
// section's code, so the code alone separates the two routines.
void MemoryImage(const char* code, char type) {
    EngineRig rig;
    auto& device = rig.Serve(std::make_unique<kvsim::MemoryInstrument>());
    rig.UseFirmware(Alternating(type, {{code, SeededBytes(1000, 7)}}));
    ExpectClean(rig.Run(), device.Errors());
    EXPECT_TRUE(Slice(device.Flash(), 0, 1000) == rig.SectionData(0));
}

void MemoryWriter(char type) {
    MemoryImage("vuxlEMA-590", type);
}

void MemoryStage(char type) {
    MemoryImage("vuxlEMA", type);
}

void BlockImage(char type) {
    EngineRig rig;
    auto& device = rig.Serve(std::make_unique<kvsim::FirmwareInstrument>());
    rig.UseFirmware(Alternating(type, {{"JX-4600", ErasedBlocksImage(5)}}));
    ExpectClean(rig.Run(), device.Errors());
    // A fatal check, because the next line indexes the list. It leaves only this function, which
    // is why the routines return void.
    ASSERT_EQ(device.Images().size(), 1u);
    EXPECT_TRUE(device.Images()[0] == rig.SectionData(0));
}

void EverySectionAsABlockImage(char type) {
    EngineRig rig;
    auto& device = rig.Serve(std::make_unique<kvsim::FirmwareInstrument>());
    // Both images are expected in file order. The second one proves that the search for a later
    // section steps over the first section's header and data, although the two headers differ in
    // length.
    rig.UseFirmware(Alternating(type, {{"3860", ErasedBlocksImage(6)}, {"second", ErasedBlocksImage(7)}}));
    rig.Host.BaudItem = 3;
    ExpectClean(rig.Run(), device.Errors());
    ASSERT_EQ(device.Images().size(), 2u);
    EXPECT_TRUE(device.Images()[0] == rig.SectionData(0));
    EXPECT_TRUE(device.Images()[1] == rig.SectionData(1));
}

void DualDeviceBlockImageAndKernelSection(char type) {
    EngineRig rig;
    auto& device = rig.Serve(std::make_unique<kvsim::FirmwareInstrument>());
    // Each section has its own destination to check: section 1 must arrive as the block image and
    // section 2 in the memory from address 0. With type 'A' the image follows a 27-byte header and
    // the kernel a 32-byte one.
    rig.UseFirmware(Alternating(type, {{"vuxlEMA--590", SeededBytes(100, 1)},
                                       {"image", ErasedBlocksImage(8)},
                                       {"kernel", SeededBytes(2500, 9)}}));
    rig.Host.BaudItem = 2;
    ExpectClean(rig.Run(), device.Errors());
    ASSERT_EQ(device.Images().size(), 1u);
    EXPECT_TRUE(device.Images()[0] == rig.SectionData(1));
    EXPECT_TRUE(device.Memory(0, 2500) == rig.SectionData(2));
}

void RegionByBlocks(char type) {
    EngineRig rig;
    auto& device = rig.Serve(std::make_unique<kvsim::FirmwareInstrument>());
    const Bytes section = RegionSection(6, 2048, 2048 + 7000, 20000, 21000);
    rig.UseFirmware(Alternating(type, {{"JX4600", section}}));
    ExpectClean(rig.Run([](ProgrammingProcedure& p) { return p.ProgramRegion(true, 0, 1); }),
                device.Errors());
    ASSERT_EQ(device.Images().size(), 1u);
    // The region starts at offset 2048 of the section but at offset 0 of the image: section bytes
    // 2048 to 9047 land at 0 to 6999, and the rest of the image must stay erased, 0xFF.
    Bytes expected(kvsim::FirmwareInstrument::ImageSize, 0xFF);
    std::copy(section.begin() + 2048, section.begin() + 2048 + 7000, expected.begin());
    EXPECT_TRUE(device.Images()[0] == expected);
}

void RegionByKernelFrames(char type) {
    EngineRig rig;
    auto& device = rig.Serve(std::make_unique<kvsim::FirmwareInstrument>(
        kvsim::FirmwareOptions{.Rate = 115200, .AnswersEnquiry = false, .AnswersKernelSync = true}));
    const Bytes section = RegionSection(7, 4096, 4096 + 5000, 4096 + 5000 + 3072, 20000);
    const Bytes next = SeededBytes(300, 8);
    rig.UseFirmware(Alternating(type, {{"JX3500", section}, {"next", next}}));
    ExpectClean(rig.Run([](ProgrammingProcedure& p) { return p.ProgramRegion(true, 0, 3); }),
                device.Errors());
    // Section bytes 4096 to 9095 are expected from address 0 on. Counting from a header of the
    // wrong length would shift them by five bytes, the difference between 27 and 32.
    EXPECT_TRUE(device.Memory(0, 5000) == Slice(section, 4096, 5000));
    const Bytes trailer = device.Memory(0x3F9C00, 1024);
    // The last 64 of the trailer's 1024 bytes, at 0x3F9FC0 to 0x3F9FFF, are the first data bytes
    // of the following section. Since that section has the other header type, this also checks
    // that its data is found behind its own header.
    EXPECT_TRUE(Bytes(trailer.begin() + 960, trailer.end()) == Slice(next, 0, 64));
}

using RoutineType = std::tuple<RoutineCase, char>;

class RoutineSectionTypes : public ::testing::TestWithParam<RoutineType> {};

TEST_P(RoutineSectionTypes, TheInstrumentHoldsTheSection) {
    const auto& [routine, type] = GetParam();
    // A fatal failure inside the routine returns here and still fails the test. Nothing may be
    // added after this call that relies on the routine having finished.
    routine.Run(type);
}

// A new routine joins the suite by an entry here. Its name becomes part of the case name, such as
// "GasBench_TypeA", so it must differ from the others.
INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineSectionTypes,
    ::testing::Combine(::testing::Values(RoutineCase{"GasBench", GasBenchRecordsAndExtraSection},
                                         RoutineCase{"MemoryWriter", MemoryWriter},
                                         RoutineCase{"MemoryStage", MemoryStage},
                                         RoutineCase{"BlockImage", BlockImage},
                                         RoutineCase{"AllSections", EverySectionAsABlockImage},
                                         RoutineCase{"DualDevice", DualDeviceBlockImageAndKernelSection},
                                         RoutineCase{"RegionByBlocks", RegionByBlocks},
                                         RoutineCase{"RegionByKernelFrames", RegionByKernelFrames}),
                       ::testing::Values('A', 'B')),
    [](const auto& info) { return TypedName(std::get<0>(info.param).Name, std::get<1>(info.param)); });

} // namespace
} // namespace kvtest
