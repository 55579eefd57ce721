// The Bluetooth modules and service-data instruments by the names kv-sim knows them.
#pragma once

#include "sim/DeviceModel.h"

#include <memory>
#include <string>

namespace kvsim {

// kind "module": free2move, ezurio; kind "instrument": vuxlema560, zqg5740, zaq, kxw, kh9400, pf9700, vavi.
// Nil for a name that is not one of them.
std::unique_ptr<DeviceModel> MakeServiceModel(const std::string& kind, const std::string& name);

} // namespace kvsim
