#include "sim/BootDevice.h"

#include <chrono>
#include <cstring>

namespace kvsim {

Bytes BootDevice::Kernel() const {
    std::lock_guard lock(Mutex);
    return FKernel;
}

Bytes BootDevice::RecordData() const {
    std::lock_guard lock(Mutex);
    return FRecords;
}

bool BootDevice::EndRecordSeen() const {
    std::lock_guard lock(Mutex);
    return FEndSeen;
}

bool BootDevice::BootDownload(int idleMs) {
    DeviceRate = BootRate;
    for (;;) {
        const int byte = ReadByte(idleMs);
        if (byte < 0)
            return false;
        if (byte == 0x00)
            Answer(std::string(1, '\0'));
        else if (byte == 0x55 && Answer("\xAA") != Outcome::Refused)
            break;
    }
    int length = 0;
    for (int half = 0; half < 2; ++half) {
        const int byte = ReadByte(idleMs);
        if (byte < 0)
            return false;
        Answer(std::string(1, char(byte)));
        length = length << 8 | byte;
    }
    {
        std::lock_guard lock(Mutex);
        FKernel.clear();
    }
    for (int i = 0; i < length; ++i) {
        const int byte = ReadByte(idleMs);
        if (byte < 0)
            return false;
        Answer(std::string(1, char(byte)));
        std::lock_guard lock(Mutex);
        FKernel.push_back(std::uint8_t(byte));
    }
    // The kernel starts and announces itself.
    Idle(20);
    Answer("\xAA");
    return true;
}

bool BootDevice::Records(std::size_t n, int idleMs) {
    for (;;) {
        const int start = ReadByte(idleMs);
        if (start < 0)
            return false;
        if (start == 0x55) {
            // The writer starts the transfer over.
            Answer("\xAA");
            std::lock_guard lock(Mutex);
            FRecords.clear();
            continue;
        }
        if (start != 'S')
            continue; // a late sync byte or noise between records
        const std::string record = Read(n + 1, 1000);
        if (record.size() != n + 1) {
            Violation("record of " + std::to_string(record.size()) + " bytes");
            continue;
        }
        if (Sum(record, 0, n) != std::uint8_t(record[n])) {
            Violation("record checksum");
            continue;
        }
        if (record.compare(0, std::strlen(EndRecordText), EndRecordText) == 0) {
            Answer("O");
            std::lock_guard lock(Mutex);
            FEndSeen = true;
            return true;
        }
        // A record whose "O" did not arrive clean comes again: only a clean one is written.
        const Outcome taken = Answer("O");
        if (taken != Outcome::Clean && taken != Outcome::Delayed)
            continue;
        {
            std::lock_guard lock(Mutex);
            FRecords.insert(FRecords.end(), record.begin(), record.begin() + std::ptrdiff_t(n));
        }
        Answer("W");
    }
}

} // namespace kvsim
