// One extension block of a GIF file, kept as read so that it can be written back.
#pragma once

#include "framework/Persistent.h"
#include "imaging/GIFTypes.h"

#include <vector>

class TExtension : public TPersistent {
public:
    explicit TExtension(TGIFExtensionKind Kind) : Kind(Kind) {}

    void Assign(TPersistent* Source) override;

    // The extension's label byte in the file.
    uint8_t Label() const;

    TGIFExtensionKind Kind;
    // The fixed block: its size byte followed by that many bytes (empty for a comment).
    std::vector<uint8_t> Header;
    // The data sub-blocks, one string each.
    std::vector<AnsiString> Strings;
};

// The graphic control block's fields; a block shorter than the standard 4 bytes reads 0 for what it lacks.
struct TGIFGraphicControl {
    uint8_t Flags = 0;
    uint16_t Delay = 0; // hundredths of a second
    uint8_t TransparentIndex = 0;

    static TGIFGraphicControl From(const TExtension& Extension);
    void StoreIn(TExtension& Extension) const;
};
