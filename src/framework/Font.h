// Fonts at a fixed 96 pixels per inch; the forms' face names map onto installed metric-compatible faces.
#pragma once

#include "framework/Color.h"
#include "framework/Persistent.h"

#include <cstdint>
#include <memory>

class QFont;

KV_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TSet<TFontStyle>;

KV_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed)

using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset OEM_CHARSET = 255;

class TFont : public TPersistent {
    KV_CLASS(TFont, TPersistent)
public:
    static constexpr int PixelsPerInch = 96;

    TFont();
    ~TFont() override;

    void Assign(TPersistent* Source) override;

    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& Value);
    // Points; the font keeps its size as Height, so Size is derived (rounded) from it.
    int Size() const;
    void SetSize(int Value);
    // Pixels: negative is the character height, positive the cell height with the internal leading.
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    // Tenths of a degree counter-clockwise that text written in this font is turned by, about the point it
    // is written at.
    int Orientation() const { return FOrientation; }
    void SetOrientation(int Value);

    TNotifyEvent OnChange;

    // The Qt font that paints this one: the substituted face, pixel sized, without antialiasing.
    const QFont& Handle() const;

protected:
    virtual void Changed();

private:
    AnsiString FName = "MS Sans Serif";
    int FHeight = -11;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = fpDefault;
    int FOrientation = 0;
    mutable std::unique_ptr<QFont> FHandle;
};

// The installed family that paints a face name: the forms' Windows faces map onto Liberation
// (metric-compatible) or DejaVu faces; an installed family stands for itself; anything else falls back by
// pitch.
AnsiString SubstituteFontFamily(const AnsiString& Name, TFontPitch Pitch);
