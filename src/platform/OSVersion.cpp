/*
 * Reports a fixed version without asking the system.
 */
#include "platform/OSVersion.h"

namespace platform {

TOSVersion OSVersion() {
    return {osWindowsNT, 6, 2};
}

} // namespace platform
