// The parts of a spanned archive joined into one archive that a reader without multi-part support takes:
// the parts one after the other, unchanged, with the central directory's offsets made relative to the
// start of the joined file and every disk number 0. The members' bytes stay exactly as packed.
#pragma once

#include <string>
#include <vector>

// Throws std::runtime_error when the last part holds no end record or the directory is malformed.
std::string JoinSpannedParts(const std::vector<std::string>& Parts);
