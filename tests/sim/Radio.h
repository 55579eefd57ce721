// What simulated Bluetooth modules share about the radio around them: the modules an inquiry finds, and the
// devices a master module can link to.
#pragma once

#include "sim/DeviceModel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvsim {

using ModuleAddress = std::array<std::uint8_t, 6>;

// A module in radio range.
struct RemoteModule {
    ModuleAddress Address{};
    std::string Name;
};

// A device behind a module at that address (an instrument with its own module, another cable).
struct RadioPeer {
    ModuleAddress Address{};
    std::shared_ptr<DeviceModel> Device;
};

// A master module set to a peer's address links to it when it leaves command mode: from then on what the
// program sends goes to the peer's device and its replies come back, until the link ends. OnLink tells of
// the link going up and down, for a test to show on the module's CTS line.
struct RadioLink {
    std::vector<RadioPeer> Peers;
    std::function<void(bool up)> OnLink;
    std::shared_ptr<DeviceModel> Linked;

    // Links to the peer at Address, if there is one.
    void Connect(const ModuleAddress& address) {
        for (const RadioPeer& peer : Peers)
            if (peer.Address == address && peer.Device) {
                Linked = peer.Device;
                if (OnLink)
                    OnLink(true);
            }
    }
    void Disconnect() {
        if (Linked && OnLink)
            OnLink(false);
        Linked.reset();
    }
};

} // namespace kvsim
