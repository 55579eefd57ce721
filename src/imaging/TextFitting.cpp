/*
 * Measures text with the canvas's current font and places it in rectangles. The cell functions
 * only work out the vertical offset and pass the rest to WriteText. That has two paths: DrawText
 * lays out wrapped or multi-line text, while a single line gets its X computed here and is drawn
 * with TextRect.
 */
#include "imaging/TextFitting.h"

#include "framework/BiDiMode.h"
#include "framework/TextAlignment.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstdlib>

namespace Imutils {

AnsiString MinimizeText(const AnsiString& Text, TCanvas* Canvas, int MaxWidth) {
    if (Canvas->TextWidth(Text) <= MaxWidth)
        return Text;
    AnsiString Shortened = "...";
    // For "Hello" this tries "Hel...", "He..." and so on down to "...". The min keeps the count
    // within the text, so a single letter goes straight to "...", which is returned even if it is
    // too wide.
    for (size_t Dropped = 2; Dropped <= Text.size() + 1; ++Dropped) {
        Shortened = Text.substr(0, Text.size() - std::min(Dropped, Text.size())) + "...";
        if (Canvas->TextWidth(Shortened) <= MaxWidth)
            break;
    }
    return Shortened;
}

TPoint GetAveCharSize(TCanvas* Canvas) {
    AnsiString Letters;
    for (char C = 'A'; C <= 'Z'; ++C)
        Letters += C;
    for (char C = 'a'; C <= 'z'; ++C)
        Letters += C;
    const TSize Extent = Canvas->TextExtent(Letters);
    // Divides by the 26 capitals plus 26 small letters; the fraction is dropped.
    return TPoint{Extent.cx / 52, Extent.cy};
}

namespace {

bool WindowsRightToLeft() {
    return ApplicationBiDiMode() == bdRightToLeft;
}

TAlignment Mirrored(TAlignment Alignment) {
    return Alignment == taLeftJustify    ? taRightJustify
           : Alignment == taRightJustify ? taLeftJustify
                                         : Alignment;
}

} // namespace

void WriteText(TCanvas* Canvas, const TRect& R, int Dx, int Dy, const AnsiString& Text, TAlignment Alignment,
               bool WordWrap, bool RightToLeft) {
    // A carriage return sends text here even without WordWrap.
    if (WordWrap || Text.find('\r') != AnsiString::npos) {
        if (WindowsRightToLeft())
            Alignment = Mirrored(Alignment);
        // The background is filled while the brush still has its own style. The style is then
        // cleared so that the text is drawn without a background, and put back afterwards because
        // the brush belongs to the caller.
        Canvas->FillRect(R);
        const TBrushStyle Style = Canvas->Brush()->Style();
        Canvas->Brush()->SetStyle(bsClear);
        TRect TextArea{R.Left + Dx, R.Top + Dy, R.Right - 1, R.Bottom - 1};
        Canvas->DrawText(Text, TextArea,
                         DrawTextAlignment(Alignment) | DT_EXPANDTABS | DT_NOPREFIX |
                             (WordWrap ? DT_WORDBREAK : 0) | (RightToLeft ? DT_RTLREADING : 0));
        Canvas->Brush()->SetStyle(Style);
        return;
    }
    if (WindowsRightToLeft() && !RightToLeft)
        Alignment = Mirrored(Alignment);
    const int Width = Canvas->TextWidth(Text);
    int X = R.Left + Dx;
    // Right alignment ignores Dx and keeps 3 pixels free: with edges 0 and 100 and a text 40 wide,
    // X is 57. Centring ignores Dx too and gives 30 there.
    if (Alignment == taRightJustify)
        X = R.Right - Width - 3;
    else if (Alignment == taCenter)
        X = R.Left + R.Width() / 2 - Width / 2;
    Canvas->TextRect(R, X, R.Top + Dy, Text);
}

void DrawCellTextEx(TCanvas* Canvas, const TRect& R, const AnsiString& Text, TAlignment Alignment,
                    TVertAlignment VertAlignment, bool WordWrap, bool RightToLeft) {
    int Dy = 2;
    // Uses the height of one line, also for wrapped text. A cell 20 high with a line of 13 gives
    // 3; the lower bound of 1 keeps a line taller than the cell from starting above it.
    if (VertAlignment == vaCenter)
        Dy = std::max(1, (R.Height() - Canvas->TextHeight("W")) / 2);
    else if (VertAlignment == vaBottomJustify)
        Dy = std::max(2, R.Height() - Canvas->TextHeight("W"));
    WriteText(Canvas, R, 2, Dy, Text, Alignment, WordWrap, RightToLeft);
}

void DrawCellText(TCanvas* Canvas, const TRect& R, const AnsiString& Text, TAlignment Alignment,
                  TVertAlignment VertAlignment, bool RightToLeft) {
    DrawCellTextEx(Canvas, R, Text, Alignment, VertAlignment, Alignment == taCenter, RightToLeft);
}

void DrawCellBitmap(TCanvas* Canvas, const TRect& R, TGraphic* Graphic) {
    if (Graphic == nullptr || Graphic->Empty())
        return;
    // A graphic larger than the cell sticks out on both sides: 20 wide in a cell of 16 starts 2
    // pixels left of it.
    Canvas->Draw(R.Left + (R.Width() - Graphic->Width()) / 2, R.Top + (R.Height() - Graphic->Height()) / 2,
                 Graphic);
}

AnsiString AnsiUpperFirstChar(const AnsiString& Text) {
    // Everything is lowered first, so capitals later in the text are lost: "hELLO" becomes
    // "Hello".
    AnsiString Result = AnsiLowerCase(Text);
    if (!Result.empty())
        Result = AnsiUpperCase(Result.substr(0, 1)) + Result.substr(1);
    return Result;
}

AnsiString DropT(const AnsiString& Text) {
    return Text.size() > 1 && (Text[0] == 'T' || Text[0] == 't') ? Text.substr(1) : Text;
}

AnsiString GetEnvVar(const AnsiString& Name) {
    const char* Value = std::getenv(Name.c_str());
    return Value ? AnsiString(Value) : AnsiString();
}

} // namespace Imutils
