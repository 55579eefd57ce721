// A programming run against a simulated instrument: the test host's real port opened on the instrument's
// pseudo-terminal through the serial map, a firmware file of the test's sections, and the procedure.
#pragma once

#include "ComFunWin/SerialPort.h"
#include "platform/SerialPorts.h"
#include "programming/FirmwareFixture.h"
#include "programming/ProgrammingProcedure.h"
#include "programming/TestHost.h"
#include "sim/SimPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

class InstrumentFixture : public ::testing::Test {
protected:
    void OpenPort() {
        SetSerialMapEntry(Device.Path(), "COM9");
        Host.Port->SetPort("COM9");
        Host.Port->Open();
    }
    void UseFirmware(const std::vector<FirmwareSection>& sections) {
        const std::string path = Folder.Path("fw.pro");
        WriteFile(path, FirmwareBytes(sections));
        Host.LoadFirmware(path);
    }
    void UseKernel(const std::string& name, const Bytes& bytes) {
        Host.KernelFolder = Folder.Root();
        WriteFile(Folder.Path(name), bytes);
    }
    // The whole run through Execute, as the main window starts it; its length in milliseconds.
    long long Run() {
        const auto start = std::chrono::steady_clock::now();
        Procedure.Execute();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    }
    // The run succeeded and said nothing, or failed and said why.
    void ExpectHonestEnd() const {
        if (Procedure.Succeeded)
            EXPECT_TRUE(Host.Messages.empty());
        else
            EXPECT_FALSE(Host.Messages.empty()) << "a failed run must say why";
    }

    TempDir Folder;
    TestHost Host;
    ScopedHost Installed{Host};
    kvsim::SimPort Device;
    ProgrammingProcedure Procedure{true};
};

inline Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
    return Bytes(bytes.begin() + std::ptrdiff_t(from),
                 bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), from + count)));
}

} // namespace kvtest
