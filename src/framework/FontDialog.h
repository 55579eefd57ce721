// The font-choice dialog.
#pragma once

#include "framework/CommonDialogs.h"
#include "framework/Font.h"

#include <memory>

KV_ENUM(TFontDialogOption, fdFixedPitchOnly)
using TFontDialogOptions = TSet<TFontDialogOption>;

class TFontDialog : public TCommonDialog {
    KV_CLASS(TFontDialog, TCommonDialog)
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;

    // The font shown first, and the one chosen once the dialog was accepted.
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    // fdFixedPitchOnly offers only fonts whose characters are all of one width.
    TFontDialogOptions Options() const { return FOptions; }
    void SetOptions(TFontDialogOptions Value) { FOptions = Value; }

    bool Execute() override;

private:
    std::unique_ptr<TFont> FFont;
    TFontDialogOptions FOptions;
};
