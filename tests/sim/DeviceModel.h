// What a simulated instrument or module does with the bytes it receives.
#pragma once

#include <string>

namespace kvsim {

class DeviceModel {
public:
    virtual ~DeviceModel() = default;
    // Takes bytes as they arrive (in any pieces) and returns the reply to send now, possibly none.
    virtual std::string Receive(const std::string& bytes) = 0;
};

// Sends back every byte it receives.
class EchoModel : public DeviceModel {
public:
    std::string Receive(const std::string& bytes) override { return bytes; }
};

} // namespace kvsim
