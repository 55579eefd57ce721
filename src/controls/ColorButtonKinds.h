// What each kind of colour bitmap button brings: Default, Cancel, modal result, caption and glyph.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Buttons.h"

using TColorBitBtnKind = TBitBtnKind;

struct TColorBitBtnKindInfo {
    bool Default;
    bool Cancel;
    int ModalResult;
    const char* Caption;
};

TColorBitBtnKindInfo ColorBitBtnKindInfo(TColorBitBtnKind Kind);
// The kind's glyph strip (up and disabled, 18 pixels each), drawn once on first use; nil for bkCustom.
TBitmap* ColorBitBtnKindGlyph(TColorBitBtnKind Kind);
