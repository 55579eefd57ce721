// What a simulated instrument or module does with the bytes it receives.
#pragma once

#include <string>
#include <vector>

namespace kvsim {

class SimPort;

class DeviceModel {
public:
    virtual ~DeviceModel() = default;
    // Takes bytes as they arrive (in any pieces) and returns the reply to send now, possibly none.
    virtual std::string Receive(const std::string& bytes) = 0;
    // The same, as separate replies: each one is a unit of its own for the faults on the way back (an
    // acknowledgement and a completion, say). One reply by default.
    virtual std::vector<std::string> Respond(const std::string& bytes) {
        std::string reply = Receive(bytes);
        return reply.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::move(reply)};
    }
    // Called when the line has been quiet for a moment, for devices that tell frames apart by a pause.
    virtual std::vector<std::string> Quiet() { return {}; }
    // The port the model is served on: its line settings, and a way to vanish.
    virtual void Attach(SimPort&) {}
    // In a deliberate pause before its replies (a late answer): deaf to the line meanwhile, and no part of
    // the line's traffic; may be asked from any thread.
    virtual bool Holding() const { return false; }
};

// Sends back every byte it receives.
class EchoModel : public DeviceModel {
public:
    std::string Receive(const std::string& bytes) override { return bytes; }
};

} // namespace kvsim
