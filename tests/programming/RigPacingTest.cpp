// The rig's line keeps the line's rate whatever model serves it, as the hardware does: a program that times
// answers against the rate must meet a module or a scripted device as it meets an instrument.
#include "platform/SerialPorts.h"
#include "programming/EngineRig.h"
#include "sim/CableModel.h"
#include "sim/ScriptModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace kvtest {
namespace {

struct PacedModel {
    const char* Name;
    // Serves the model as its own type, as the tests do.
    std::function<void(EngineRig&)> Serve;
    std::string Request;
    std::size_t AnswerSize;
};

const std::string LongAnswer(96, 'a'); // 96 characters of 10 bits: 100 ms at 9600 baud

const PacedModel Models[] = {
    {"Echo", [](EngineRig& rig) { rig.Serve(std::make_unique<kvsim::EchoModel>()); }, std::string(96, 'p'),
     96},
    {"Script",
     [](EngineRig& rig) {
         rig.Serve(std::make_unique<kvsim::ScriptModel>("\"ping\" => \"" + LongAnswer + "\""));
     },
     "ping", 96},
    // The cable's module, asked for the modules in range: three entries of 15 to 18 bytes and the list's end.
    {"Cable", [](EngineRig& rig) { rig.Serve(std::make_unique<kvsim::CableModel>()); },
     std::string{char(0x60), char(0)}, 50},
};

void PrintTo(const PacedModel& model, std::ostream* out) {
    *out << model.Name;
}

class RigPacing : public ::testing::TestWithParam<PacedModel> {};

// A lower bound only: a busy machine may deliver later, never sooner.
TEST_P(RigPacing, AnswersTakeTheLinesTimeAtNineThousandSixHundredBaud) {
    EngineRig rig;
    GetParam().Serve(rig);
    int error = 0;
    const auto device = OpenSerialDevice(rig.Line().Path(), error);
    ASSERT_EQ(error, 0);
    SerialControlBlock block;
    block.BaudRate = 9600;
    ASSERT_EQ(device->SetControlBlock(block), 0);

    const auto start = std::chrono::steady_clock::now();
    const std::string& request = GetParam().Request;
    device->Wait(*device->StartWrite(request.data(), request.size()));
    device->SetTimeouts({0, 0, 5000, 0, 0});
    std::string answer(GetParam().AnswerSize, '\0');
    answer.resize(device->Wait(*device->StartRead(answer.data(), answer.size())));
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(answer.size(), GetParam().AnswerSize);
    // Ten bits a character, less a tenth as margin.
    const auto lineTime = std::chrono::microseconds(GetParam().AnswerSize * 10 * 1'000'000 / 9600 * 9 / 10);
    EXPECT_GE(took, lineTime) << "the answer crossed faster than the line carries it";
}

INSTANTIATE_TEST_SUITE_P(Models, RigPacing, ::testing::ValuesIn(Models),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace kvtest
