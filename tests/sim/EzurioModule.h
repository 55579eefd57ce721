// A simulated Ezurio serial Bluetooth module: AT commands with echo, S-registers, the escape into command
// mode, a setup the tests can read and preset, and "ERROR nn" answers on demand.
#pragma once

#include "sim/DeviceModel.h"
#include "sim/Guarded.h"
#include "sim/Radio.h"

#include <map>
#include <string>
#include <vector>

namespace kvsim {

struct EzurioSetup {
    bool Echo = true;
    bool CommandMode = false;
    std::map<int, std::string> Registers{{512, "4"}, {520, "9600"}, {517, "2"}};
    std::string Version = "11.4.2";
    std::string Address = "0016A4001122";
    std::string Remote;
    std::string Name = "NK160";
    std::string FriendlyName = "NK160";
    std::string Service = "Serial_BISM2";
    std::string Pin;
    std::vector<RemoteModule> InRange;
    RadioLink Radio; // a master (S512=1) links when ATZ ends command mode
    // Commands starting with this text answer "ERROR " + ErrorNumber; so does the escape, when it starts with
    // it, which still brings the module into command mode.
    std::string FailPrefix;
    std::string ErrorNumber = "05";
    int Stores = 0;
    int Resets = 0;
    std::vector<std::string> Commands; // received, without the CR
};

class EzurioModule : public DeviceModel {
public:
    std::string Receive(const std::string& bytes) override;

    EzurioSetup Setup() const;
    void Preset(const EzurioSetup& setup);
    // The link drops; the module waits for the escape again.
    void EndLink();

private:
    std::string Answer(const std::string& command, EzurioSetup& s);
    std::string Command(const std::string& command, EzurioSetup& s);

    Guarded<EzurioSetup> FState;
    std::string FPending;
    int FEscapes = 0;
};

// A quoted AT argument, with inner quotes doubled.
std::string AtQuote(const std::string& text);

} // namespace kvsim
