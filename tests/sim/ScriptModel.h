// A device model that answers byte patterns, read from a small script. Each rule is one line
//     pattern => reply
// where both sides are sequences of quoted texts ("AT\r", with the escapes \r \n \t \\ \" \xHH) and
// two-digit hexadecimal bytes (05 32 30). Lines starting with # are comments. Received bytes collect until
// some rule's pattern appears; the earliest match answers and the bytes up to its end are consumed.
#pragma once

#include "sim/DeviceModel.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace kvsim {

class ScriptModel : public DeviceModel {
public:
    // Raises std::runtime_error naming the line of a malformed rule.
    explicit ScriptModel(const std::string& script);
    static ScriptModel FromFile(const std::string& path);

    std::string Receive(const std::string& bytes) override;

    struct Rule {
        std::string Pattern;
        std::string Reply;
    };
    const std::vector<Rule>& Rules() const { return FRules; }

private:
    std::vector<Rule> FRules;
    std::string FPending;
};

} // namespace kvsim
