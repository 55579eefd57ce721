// The stop for operations that the library does not offer.
#pragma once

namespace Imutils {

// Puts the default cursor back, says "Function not yet implemented" in an information box, and ends the
// current operation with the silent EAbort.
[[noreturn]] void NotImplemented();

} // namespace Imutils
