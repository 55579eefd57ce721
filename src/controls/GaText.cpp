/*
 * Measures and writes text relative to an anchor, whose number encodes a column (value modulo 3)
 * and a row (value divided by 3). The plain, raised and multi-line writers all end in GaTextOut,
 * while rotated text goes to RotatedTextOut. Lists and multi-line texts are taken apart by
 * GaStrToken, which consumes its argument, so the loops work on a copy.
 */
#include "controls/GaText.h"

#include "controls/GaGeometry.h"
#include "framework/CanvasShapes.h"

#include <algorithm>

void GaGetTextSize(TCanvas* Canvas, int& Width, int& Height, TPoint& Half, const AnsiString& Text) {
    const TSize Size = Canvas->TextExtent(Text);
    Width = Size.cx;
    Height = Size.cy;
    Half = Point(Width / 2, Height / 2);
}

void GaGetMaxTokenSize(TCanvas* Canvas, int& Width, int& Height, const AnsiString& Text) {
    GaGetMaxTokenSize2(Canvas, Width, Height, Text, ';');
}

void GaGetMaxTokenSize2(TCanvas* Canvas, int& Width, int& Height, const AnsiString& Text, char Separator) {
    Height = Canvas->TextHeight(Text);
    Width = 0;
    AnsiString Rest = Text;
    bool More = true;
    while (More) {
        // Tested before the token is taken, because GaStrToken removes the separator and an empty
        // rest does not tell whether a token is still due. "a;" thus gives "a" and then one empty
        // token.
        More = Rest.find(Separator) != AnsiString::npos;
        const AnsiString Token = GaStrToken(Rest, Separator);
        if (!Token.empty())
            Width = std::max(Width, Canvas->TextWidth(Token));
    }
}

int GaCharCount(const AnsiString& Text, char Character) {
    return int(std::count(Text.begin(), Text.end(), Character));
}

void GaTextOut(TCanvas* Canvas, int X, int Y, const AnsiString& Text, toPos Anchor) {
    const TSize Size = Canvas->TextExtent(Text);
    // toMidRight is 5, so Column is 2 and Row is 1: the text starts a full width left of X and
    // half its height above Y.
    const int Column = int(Anchor) % 3;
    const int Row = int(Anchor) / 3;
    X -= Column == 0 ? 0 : Column == 1 ? Size.cx / 2 : Size.cx;
    Y -= Row == 0 ? 0 : Row == 1 ? Size.cy / 2 : Size.cy;
    Canvas->TextOut(X, Y, Text);
}

void GaRotTextOut(TCanvas* Canvas, TPoint Point, float Angle, const AnsiString& Text, toPos Anchor) {
    const int Column = int(Anchor) % 3;
    const int Row = int(Anchor) / 3;
    TPoint At = Point;
    TTextAnchorY AnchorY = tayTop;
    // The middle row has no vertical anchor of its own here, so the top point is moved up by half
    // the height and then turned about Point. For the other rows At equals Point and the rotation
    // leaves it in place.
    if (Row == 1)
        At.Y -= Canvas->TextHeight(Text) / 2;
    else if (Row == 2)
        AnchorY = Anchor == toBotLeft ? tayBaseline : tayBottom;
    At = GaRotate(At, Point, Angle, true);
    RotatedTextOut(Canvas, At.X, At.Y, Text, Angle, TTextAnchorX(Column), AnchorY);
}

void GaTextOut3D(TCanvas* Canvas, int X, int Y, TColor Color, TColor Highlight, TColor Shadow,
                 const AnsiString& Text, toPos Anchor, bool Raised) {
    if (Raised) {
        Canvas->Font()->SetColor(Shadow);
        GaTextOut(Canvas, X + 1, Y + 1, Text, Anchor);
        Canvas->Font()->SetColor(Highlight);
        GaTextOut(Canvas, X - 1, Y - 1, Text, Anchor);
    }
    // Written last so that it lies over the two shifted copies.
    Canvas->Font()->SetColor(Color);
    GaTextOut(Canvas, X, Y, Text, Anchor);
}

namespace {

// Calls WriteLine with each line's reference point.
template <class TWriteLine>
void ForEachLine(TCanvas* Canvas, int Y, int LineSpacing, const AnsiString& Text, toPos Anchor,
                 TWriteLine&& WriteLine) {
    // The block shift and each line's own anchoring add up. With three lines, a LineHeight of 20
    // and Y 100, a middle anchor gives reference points 80, 100 and 120, and a bottom anchor gives
    // 60, 80 and 100, so the last line ends at Y.
    const int LineHeight = Canvas->TextHeight("X") + LineSpacing;
    const int BlockHeight = GaCharCount(Text, '|') * LineHeight;
    const int Row = int(Anchor) / 3;
    Y -= Row == 0 ? 0 : Row == 1 ? BlockHeight / 2 : BlockHeight;
    AnsiString Rest = Text;
    bool More = true;
    while (More) {
        More = Rest.find('|') != AnsiString::npos;
        WriteLine(Y, GaStrToken(Rest, '|'));
        Y += LineHeight;
    }
}

} // namespace

void GaTextOutMultiLine(TCanvas* Canvas, int X, int Y, int LineSpacing, const AnsiString& Text,
                        toPos Anchor) {
    ForEachLine(Canvas, Y, LineSpacing, Text, Anchor,
                [&](int LineY, const AnsiString& Line) { GaTextOut(Canvas, X, LineY, Line, Anchor); });
}

void GaTextOutMultiLine3D(TCanvas* Canvas, int X, int Y, int LineSpacing, TColor Color, TColor Highlight,
                          TColor Shadow, const AnsiString& Text, toPos Anchor, bool Raised) {
    ForEachLine(Canvas, Y, LineSpacing, Text, Anchor, [&](int LineY, const AnsiString& Line) {
        GaTextOut3D(Canvas, X, LineY, Color, Highlight, Shadow, Line, Anchor, Raised);
    });
}

AnsiString GaStrToken(AnsiString& Text, char Separator) {
    const auto At = Text.find(Separator);
    if (At == AnsiString::npos) {
        AnsiString Token = std::move(Text);
        // A moved-from string has an unspecified value, so it is cleared to give callers the
        // promised empty rest.
        Text.clear();
        return Token;
    }
    AnsiString Token = Text.substr(0, At);
    Text.erase(0, At + 1);
    return Token;
}
