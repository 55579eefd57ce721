// Simulated instruments that keep service data (serial number, customer rows, examiner, expiry date) and
// answer it in the framed request/reply protocol, at their own addresses: the vuxlEMA family (one address,
// codes 000-021), the ZAQ gas analysers ("20" serial, "90" customer data) and the KXW opacimeters ("10").
#pragma once

#include "sim/DeviceModel.h"
#include "sim/Guarded.h"

#include <array>
#include <string>
#include <vector>

namespace kvsim {

enum class ServiceFamily { Vuxlema, Zaq, Kxw };

struct ServiceData {
    std::string Serial = "050614123456";
    std::array<std::string, 6> Rows{}; // 0 the examiner, 1 to 5 the customer rows
    std::string Expiry = "00:0014.06.2007";
    // Faults on coming requests: busy (first data byte 0x7F), refused (NAK), answered from another
    // address, answered with a wrong checksum.
    int BusyReplies = 0;
    int RefusedReplies = 0;
    int StrangerReplies = 0;
    int BadChecksumReplies = 0;
    int RepliesLeft = -1; // replies still given before the instrument falls silent; -1 without end
    std::vector<std::string> Requests; // bodies received, in order
    std::vector<std::string> Frames;   // whole requests received, ENQ to EOT, in order
};

class ServiceDataInstrument : public DeviceModel {
public:
    // Vuxlema answers at Address ("85" or "70"); the other families at their fixed addresses.
    explicit ServiceDataInstrument(ServiceFamily family, std::string address = "85");
    std::string Receive(const std::string& bytes) override;

    ServiceData Data() const;
    void Preset(const ServiceData& data);

    // A reply frame: ACK or NAK, address, STX, code, data, ETX, checksum, EOT.
    static std::string Frame(char lead, const std::string& address, const std::string& code,
                             const std::string& data);

private:
    std::string Answer(const std::string& frame, const std::string& address, const std::string& body,
                       ServiceData& d);
    std::string Answer(const std::string& address, const std::string& body, ServiceData& d);

    ServiceFamily FFamily;
    std::string FAddress;
    Guarded<ServiceData> FState;
    std::string FPending;
};

} // namespace kvsim
