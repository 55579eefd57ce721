#include "sim/BootDevice.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

namespace kvsim {

BootDevice::BootDevice(std::vector<ByteString> kernels) : FLoader(std::move(kernels)) {}

ByteString BootDevice::Kernel() const {
    std::lock_guard lock(FMutex);
    return FKernel;
}

bool BootDevice::EndRecordSeen() const {
    std::lock_guard lock(FMutex);
    return FEndSeen;
}

std::vector<ByteString> BootDevice::Sessions() const {
    std::lock_guard lock(FMutex);
    return FSessions;
}

void BootDevice::EnterLoader() {
    FLoader.Reset();
    FPhase = Phase::Loader;
    if (ListensAtItsRate)
        DeviceRate = BootRate;
}

void BootDevice::EnterRecords(Phase phase) {
    FPhase = phase;
    FAddress = 0;
    FEndSeenInSession = false;
    FFrame.clear();
    FCut = false;
    if (ListensAtItsRate)
        DeviceRate = RecordRate;
}

void BootDevice::KernelStarted(int kernel) {
    if (kernel < 0)
        return; // a kernel it does not know: nothing runs
    Answer("\xAA");
    FFlash.clear();
    EnterRecords(Phase::Records);
}

void BootDevice::Heard(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A record or a firmware frame answered late: what came after it is heard once its answers are on
        // their way.
        if ((FPhase == Phase::Records || (FPhase == Phase::Firmware && FirmwareFramesInTurn)) &&
            AnswersHeld()) {
            HearAfterHold(bytes.substr(i));
            return;
        }
        const auto byte = std::uint8_t(bytes[i]);
        switch (FPhase) {
        case Phase::Firmware:
            FirmwareByte(byte);
            break;
        case Phase::Loader: {
            const BootLoader::Step step = FLoader.Feed(byte, Baud(BootRate), BootRate);
            if (!step.Error.empty())
                Error(step.Error);
            if (!step.Reply.empty())
                Answer(step.Reply);
            if (FLoader.Started()) {
                FKernel = FLoader.Body();
                KernelStarted(FLoader.Kernel());
            }
            break;
        }
        case Phase::AwaitStart:
        case Phase::Records:
            RecordByte(byte);
            break;
        }
    }
}

void BootDevice::RecordByte(std::uint8_t byte) {
    if (FFrame.empty()) {
        if (byte == 0x55 && RestartOn55) {
            if (!LineAt(RecordRate)) {
                Error("kernel started at " + std::to_string(Baud(0)) + " baud");
                return;
            }
            Answer("\xAA");
            EnterRecords(Phase::Records);
            return;
        }
        // A late sync byte or noise between records.
        if (byte != 'S' || FPhase != Phase::Records)
            return;
    }
    // The last byte of a data record, lost on the way.
    if (FFrame.size() == RecordSize + 1 && !FCut && std::memcmp(FFrame.data() + 1, EndRecordText, 32) != 0 &&
        CutsFrame()) {
        FCut = true;
        return;
    }
    FFrame.push_back(byte);
    if (FFrame.size() == RecordSize + 2)
        Record();
}

void BootDevice::Record() {
    ByteString frame;
    frame.swap(FFrame);
    const bool cut = std::exchange(FCut, false);
    if (!LineAt(RecordRate)) {
        Error("record heard at " + std::to_string(Baud(0)) + " baud");
        return;
    }
    const std::uint8_t sum = std::uint8_t(std::accumulate(frame.begin() + 1, frame.end() - 1, 0u));
    // A kernel that finds a wrong sum drops the record without a word.
    if (sum != frame.back()) {
        if (!cut)
            Error("record with a wrong sum");
        return;
    }
    if (std::memcmp(frame.data() + 1, EndRecordText, 32) == 0) {
        if (RecordSize > 32 && frame[33] != 0)
            Error("end record without its zero byte");
        if (FramesSilent())
            return;
        // An end record heard again is no fault of its own.
        if (!FEndSeenInSession)
            EndFrame();
        FEndSeenInSession = true;
        Answer("O");
        FEndSeen = true;
        FSessions.push_back(FFlash);
        RecordsEnded();
        return;
    }
    switch (NextFrame()) {
    case FrameFate::Ignore:
    case FrameFate::Nak:
        return;
    case FrameFate::FailWrite:
        Answer("O");
        Answer("P");
        if (AnnounceAfterFailedWrite) {
            Answer("\xAA");
            FAddress = 0;
        }
        return;
    case FrameFate::Accept:
        break;
    }
    // A record whose "O" did not arrive clean comes again: only one taken is written.
    const Outcome taken = Answer("O");
    if (taken == Outcome::Lost || taken == Outcome::Corrupted)
        return;
    if (FFlash.size() < FAddress + RecordSize)
        FFlash.resize(FAddress + RecordSize, 0xFF);
    std::copy(frame.begin() + 1, frame.end() - 1, FFlash.begin() + std::ptrdiff_t(FAddress));
    FAddress += RecordSize;
    Answer("W");
}

} // namespace kvsim
