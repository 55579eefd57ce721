/*
 * Copies extension blocks and translates a graphic control block between raw bytes and fields.
 * Both directions use one layout: size at 0, flags at 1, delay at 2 and 3, transparent index at 4.
 */
#include "imaging/GIFExtension.h"

#include <algorithm>

void TExtension::Assign(TPersistent* Source) {
    if (auto* other = dynamic_cast<TExtension*>(Source)) {
        Kind = other->Kind;
        Header = other->Header;
        Strings = other->Strings;
        return;
    }
    TPersistent::Assign(Source);
}

uint8_t TExtension::Label() const {
    // Indexed by Kind, so the order must follow the values of TGIFExtensionKind.
    static constexpr uint8_t labels[] = {0xF9, 0x01, 0xFF, 0xFE};
    return labels[Kind];
}

TGIFGraphicControl TGIFGraphicControl::From(const TExtension& Extension) {
    auto byte = [&](size_t at) -> uint8_t {
        return at < Extension.Header.size() ? Extension.Header[at] : 0;
    };
    TGIFGraphicControl control;
    control.Flags = byte(1);
    control.Delay = uint16_t(byte(2) | byte(3) << 8);
    control.TransparentIndex = byte(4);
    return control;
}

void TGIFGraphicControl::StoreIn(TExtension& Extension) const {
    if (Extension.Header.size() < 5)
        Extension.Header.resize(5, 0);
    // A larger size byte is kept, since bytes after the four known ones stay in Header.
    Extension.Header[0] = std::max<uint8_t>(Extension.Header[0], 4);
    Extension.Header[1] = Flags;
    // Low byte first: a delay of 300 (0x012C) is stored as 0x2C, 0x01.
    Extension.Header[2] = uint8_t(Delay);
    Extension.Header[3] = uint8_t(Delay >> 8);
    Extension.Header[4] = TransparentIndex;
}
