/*
 * Maps a kind and a name to a newly made device model, which the caller owns. Two of the
 * instrument names give the same Vuxlema family and differ in the address they answer at, "85" or
 * "70".
 */
#include "sim/ServiceModels.h"

#include "sim/EzurioModule.h"
#include "sim/Free2MoveModule.h"
#include "sim/ServiceDataInstrument.h"
#include "sim/ToolInstrument.h"

namespace kvsim {

std::unique_ptr<DeviceModel> MakeServiceModel(const std::string& kind, const std::string& name) {
    if (kind == "module") {
        if (name == "free2move")
            return std::make_unique<Free2MoveModule>();
        if (name == "ezurio")
            return std::make_unique<EzurioModule>();
    } else if (kind == "instrument") {
        if (name == "vuxlema560")
            return std::make_unique<ServiceDataInstrument>(ServiceFamily::Vuxlema, "85");
        if (name == "zqg5740")
            return std::make_unique<ServiceDataInstrument>(ServiceFamily::Vuxlema, "70");
        // No address is passed here or for kxw, as these families compare against fixed addresses
        // and not FAddress.
        if (name == "zaq")
            return std::make_unique<ServiceDataInstrument>(ServiceFamily::Zaq);
        if (name == "kxw")
            return std::make_unique<ServiceDataInstrument>(ServiceFamily::Kxw);
        if (name == "kh9400")
            return std::make_unique<ToolInstrument>(ToolKind::Kh9400);
        if (name == "pf9700")
            return std::make_unique<ToolInstrument>(ToolKind::Pf9700);
        if (name == "vavi")
            return std::make_unique<ToolInstrument>(ToolKind::Vavi);
    }
    // Reached for an unknown kind as well as for a known kind with a name from the other list.
    return nullptr;
}

} // namespace kvsim
