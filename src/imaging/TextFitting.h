// Text helpers of the window library: shortening text to a width, average character size, text written into
// a rectangle or a grid cell, and small string functions.
#pragma once

#include "framework/Canvas.h"
#include "framework/Controls.h"
#include "framework/Graphic.h"

namespace Imutils {

enum TVertAlignment { vaTopJustify, vaCenter, vaBottomJustify };

// The text when it fits MaxWidth; else its longest start, at most two characters shorter, that fits with
// "..." after it (only "..." when none does).
AnsiString MinimizeText(const AnsiString& Text, TCanvas* Canvas, int MaxWidth);
// The average width of the letters A to Z and a to z, and the text height.
TPoint GetAveCharSize(TCanvas* Canvas);
// Text in R on the canvas's brush, Dx and Dy in from its top-left, aligned and clipped to R. Wrapped text and
// text of several lines is laid out in the rectangle (Dx, Dy) to the right and bottom edges, in right-to-left
// reading order when RightToLeft is set. While the windows are laid out right to left, left and right
// alignment swap: always for laid-out text, and for a single line unless RightToLeft is set.
void WriteText(TCanvas* Canvas, const TRect& R, int Dx, int Dy, const AnsiString& Text, TAlignment Alignment,
               bool WordWrap, bool RightToLeft = false);
// A grid cell's text, 2 pixels in from the left and placed vertically as asked.
void DrawCellTextEx(TCanvas* Canvas, const TRect& R, const AnsiString& Text, TAlignment Alignment,
                    TVertAlignment VertAlignment, bool WordWrap, bool RightToLeft = false);
// The same, wrapping words exactly when centred.
void DrawCellText(TCanvas* Canvas, const TRect& R, const AnsiString& Text, TAlignment Alignment,
                  TVertAlignment VertAlignment, bool RightToLeft = false);
// The graphic centred in the cell.
void DrawCellBitmap(TCanvas* Canvas, const TRect& R, TGraphic* Graphic);

// The text in lower case with its first letter in upper case.
AnsiString AnsiUpperFirstChar(const AnsiString& Text);
// Without a leading "T" or "t", unless the text is that letter alone.
AnsiString DropT(const AnsiString& Text);
// The environment variable's value, empty when it is not set.
AnsiString GetEnvVar(const AnsiString& Name);

} // namespace Imutils
