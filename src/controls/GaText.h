// Measuring texts and writing them anchored at a point.
#pragma once

#include "framework/Canvas.h"

// Where the reference point lies on the text: vertically (top, middle, bottom), then horizontally.
KV_ENUM(toPos, toTopLeft, toTopCenter, toTopRight, toMidLeft, toMidCenter, toMidRight, toBotLeft, toBotCenter,
        toBotRight)

// Size of the text in the canvas font; Half is half of it (truncated).
void GaGetTextSize(TCanvas* Canvas, int& Width, int& Height, TPoint& Half, const AnsiString& Text);
// Height of the whole text; width of its widest ";"-separated token (empty tokens count 0).
void GaGetMaxTokenSize(TCanvas* Canvas, int& Width, int& Height, const AnsiString& Text);
// The same with another separator.
void GaGetMaxTokenSize2(TCanvas* Canvas, int& Width, int& Height, const AnsiString& Text, char Separator);
// How often Character occurs in Text.
int GaCharCount(const AnsiString& Text, char Character);
void GaTextOut(TCanvas* Canvas, int X, int Y, const AnsiString& Text, toPos Anchor);
// The text turned Angle degrees clockwise about Point, anchored there as the unturned text would be; a bottom
// left anchor lies on the baseline.
void GaRotTextOut(TCanvas* Canvas, TPoint Point, float Angle, const AnsiString& Text, toPos Anchor);
// With Raised the text in Shadow one pixel down-right and in Highlight one pixel up-left first; then in
// Color, which the canvas font keeps.
void GaTextOut3D(TCanvas* Canvas, int X, int Y, TColor Color, TColor Highlight, TColor Shadow,
                 const AnsiString& Text, toPos Anchor, bool Raised);
// Lines separated by "|", one below the other LineSpacing pixels apart, the block anchored at (X, Y): its
// height counts one line per "|", so a middle anchor centres the lines' reference points on Y.
void GaTextOutMultiLine(TCanvas* Canvas, int X, int Y, int LineSpacing, const AnsiString& Text, toPos Anchor);
// The same, each line written as GaTextOut3D writes it.
void GaTextOutMultiLine3D(TCanvas* Canvas, int X, int Y, int LineSpacing, TColor Color, TColor Highlight,
                          TColor Shadow, const AnsiString& Text, toPos Anchor, bool Raised);
// The text before the first Separator; Text keeps what follows it (empty without a separator).
AnsiString GaStrToken(AnsiString& Text, char Separator);
