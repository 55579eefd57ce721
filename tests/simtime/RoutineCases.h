// The routines whose answers carry no frame number, each with the instrument that takes its frames, the
// host it runs in and the limits of its single retries; and the property every simulated run must keep.
#pragma once

#include "simtime/FaultSpace.h"
#include "simtime/SimulatedRun.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvsimtime {

// The latest answer that counts as late, not lost, on a numbered frame: two copies' waits.
constexpr int LateAnswerRetriedMs = 6000;
// How long a pass still listens after its last answer: the block images' before the device is started, the
// kernel's before its end command (twice the pass's latest answer, and 100 ms, past a clean line's few ms).
constexpr int BlockLastListenMs = 500;
constexpr int KernelLastListenMs = 100;
// How long the block image still listens once it started the device, and the memory image after its "E".
constexpr int BlockEndListenMs = 2000;
constexpr int MemoryEndListenMs = 2000;

// A function a case holds: copied with the case (a test framework copies its cases many times) without
// copying the images its lambda holds.
template <typename Signature>
class SharedFunction;

template <typename Result, typename... Args>
class SharedFunction<Result(Args...)> {
public:
    SharedFunction() = default;
    template <typename Callable>
    SharedFunction(Callable callable)
        : FFunction(std::make_shared<const std::function<Result(Args...)>>(std::move(callable))) {}
    Result operator()(Args... args) const { return (*FFunction)(std::forward<Args>(args)...); }

private:
    std::shared_ptr<const std::function<Result(Args...)>> FFunction;
};

struct RoutineCase {
    std::string Name;
    SharedFunction<std::unique_ptr<SimInstrument>(const FaultSet&)> MakeInstrument;
    SharedFunction<void(kvtest::TestHost&)> Setup;
    SharedFunction<bool(ProgrammingProcedure&)> Run;
    FaultGrid Grid;
    // A radio link in the line, the program's end to the instrument's.
    RadioLink Radio;
    // make check runs one combination of faults in this many; the campaign runs them all.
    std::int64_t CheckStride = 19997;
    // A held answer that still comes within the routine's answer wait and settle wait is one retry.
    int LateWithinSettleMs = 0;
    // How long the routine still listens after the last answer of its frames before it goes on: an answer
    // repeated by then makes the pass doubtful, one repeated later comes into what follows.
    int LastListenMs = 0;
    // Frames that carry their number or address, or a transfer that starts over from its first frame after
    // any doubt: one lost answer is one retry, too, and so is one late or noisy answer (held up to
    // LateAnswerRetriedMs).
    bool NumberedFrames = false;
    // Frames of another kind (as the instrument tells each frame's kind) whose answers the routine waits for
    // as long as that kind does, and knows by their number only if they carry one; a routine that goes on to
    // another protocol retries each kind's frames as that protocol does.
    struct StageWait {
        FrameStage Stage;
        int LateWithinSettleMs;
        bool NumberedFrames;
        // An answer held up to this long is one retry, where the frames are numbered: an end record carries
        // no data and its copy moves nothing, but its copies are listened for only so long.
        int LateRetriedMs = LateAnswerRetriedMs;
        int LastListenMs = 0;
        bool MisframeRetried = false;
        bool RefusalRetried = true;
        bool SendsAgain = true;
        bool NoiseBesideAnswersDropped = false;
    };
    std::vector<StageWait> StageWaits = {};
    // A numbered frame that loses or gains a byte on the way leaves the device a byte out until a frame after
    // it evens the count: the frame and the one whose first byte it took are lost. One alone is one retry
    // where the routine has a send to spare for that (the kernel section's copies of a write, the staged
    // writer's start over); not where its one connect or its one copy is what is taken in.
    bool MisframeRetried = false;
    // A refused frame is sent again, or the transfer starts over; otherwise a refusal ends the run.
    bool RefusalRetried = true;
    // A frame altered or lost on the way goes again: one of them alone is one retry.
    bool SendsAgain = true;
    // A noise byte just before or just after an answer is dropped as the line's: no fault at all.
    bool NoiseBesideAnswersDropped = false;
    // Every answer but some commands' may be nothing: a step fails only on a wrong byte. A device that goes
    // silent before its first data frame, answering only what the routine requires, is then no fault (one
    // that answers some data frames and not others is: an answer names no frame).
    bool AnswersMayBeNothing = false;
    // How long the routine waits for its last command's answer, where that wait is its own (0: as long as
    // for the other commands, LateWithinSettleMs).
    int LastAnswerWaitMs = 0;
    // How long the routine still listens after its last command, which nothing answers (the block image's
    // after it starts the device, the memory image's after its "E"); 0 where it does not. An answer the line
    // held longer that leaves after the end no program hears: no listen lasts for ever.
    int EndListenMs = 0;
    // Frames, counted as in a run without faults, whose copy could go in as data: one of them lost on the
    // way or answered altered ends the run.
    std::vector<int> FramesNotSentAgain = {};
};

std::vector<RoutineCase> RoutineCases();
// The boot-mode record writers, among the cases.
std::vector<RoutineCase> RecordRoutineCases();
// The gas bench: records, then for one bench kind the bench protocol and an extra section.
std::vector<RoutineCase> GasBenchCases();
// The routines that end in a block image, each through its own handshake, some with more after it.
std::vector<RoutineCase> BlockRoutineCases();
// The routines that write several sections, block images and kernel sections, as the run starts them.
std::vector<RoutineCase> SectionRoutineCases();
// The runs that chain routines on one device, and the dual protocol's memory side.
std::vector<RoutineCase> ChainRoutineCases();

// Runs the case under the faults in one kind of port; with expected arrivals, only as long as the program
// hears them.
RunResult RunCase(const RoutineCase& routine, const FaultSet& faults, WriteReturns writes,
                  const std::vector<std::pair<std::int64_t, std::uint8_t>>* expected = nullptr);
// The frames and commands of the routine's transfer, as a run without faults counts them.
Transfer TransferOf(const RoutineCase& routine, WriteReturns writes);

// The judge reads a fault against the run it struck: a fault names its frame by the run's count, the frame's
// kind is the one its instrument heard (RunResult::FrameStages), and where a late byte lands follows from
// when the frames were heard.

// Whether the routine retries the fault when it strikes alone: a frame lost or refused that goes again, an
// answer lost on a numbered frame, an answer that comes late but within the routine's waits.
bool IsRetry(const RoutineCase& routine, const Fault& fault, const RunResult& run);
// How long an answer to the frame may leave late and still come within the routine's waits for it.
int LateWithinSettleMs(const RoutineCase& routine, int frame, const RunResult& run);
// Whether the frame carries its number or address.
bool NumberedFrame(const RoutineCase& routine, int frame, const RunResult& run);
// An answer that leaves later (or sooner) than the instrument's own time but within the routine's answer and
// settle waits: no fault at all.
bool WithinWait(const RoutineCase& routine, const Fault& fault, const RunResult& run);
bool OneRetryAlone(const RoutineCase& routine, const FaultSet& faults, const RunResult& run);
// A run the program must pass: answers within their waits on any frames, and at most one retry in each
// transfer (each part of the device that hears frames: a finished transfer's retry is none of the next
// one's).
bool MustPass(const RoutineCase& routine, const FaultSet& faults, const RunResult& run);

// What a run must end in: never success over a wrong image, and success with no fault or one retry alone.
// A success over a wrong image is a limit no program can pass when a twin run, with no fault or one the
// routine retries, brings the program exactly the same bytes at the same moments and ends over the right
// image: the program cannot tell the two apart, and must succeed in the twin.
struct Verdict {
    bool Ok = true;
    std::string Why;
    // The twin's faults, for a wrong image that is such a limit.
    std::string Twin;
};
// The twin of a success over a wrong image: a run the program must pass that brings it exactly the same
// bytes at the same moments and ends over the right image; none when no such run is found.
std::optional<FaultSet> FindTwin(const RoutineCase& routine, const FaultSet& faults, WriteReturns writes,
                                 const RunResult& result);
Verdict Judge(const RoutineCase& routine, const FaultSet& faults, WriteReturns writes,
              const RunResult& result);

} // namespace kvsimtime
