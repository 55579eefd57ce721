/*
 * Draws a framed numeric display in two stages. Draw sizes the box from the format string, paints
 * caption, frame and the format string itself, and leaves the inner area in FIndRect. DrawValue
 * then replaces the content of that area with the formatted number. Draw has to run first and
 * again after a change of layout, because DrawValue relies on its FIndRect and FTextMargin.
 */
#include "controls/GaValInd.h"

#include "controls/GaBevelPainter.h"
#include "framework/Bitmap.h"
#include "rtl/FormatFloat.h"

TGaValInd::TGaValInd()
    : FBevel(std::make_unique<TGaBevelSettings>()), FCaption(std::make_unique<TGaText>()),
      FFont(std::make_unique<TFont>()), FTxtSpacing(std::make_unique<TGaOffset>()) {
    FBevel->SwapColors();
    FFont->SetName("Arial");
    FFont->SetStyle(TFontStyles{fsBold});
    FFont->SetSize(10);
    FFont->SetColor(clLime);
    // The handlers are attached last, so setting the defaults above reports no changes from a
    // half-built object.
    FBevel->OnChange = ChangeObjectHandler();
    FCaption->OnChange = ChangeObjectHandler();
    FTxtSpacing->OnChange = ChangeObjectHandler();
    FFont->OnChange = ChangeObjectHandler();
}

TGaValInd::~TGaValInd() = default;

void TGaValInd::Draw(TCanvas* Canvas, TPoint Point, toPos Pos) {
    if (!FVisible)
        return;
    const TGaOffset& S = *FTxtSpacing;
    const int BevelWidth = GaBoundedPixels(FBevel->Width());
    Canvas->SetFont(FFont.get());
    // Measuring the format rather than a value keeps the box the same size for all values; a wider
    // number loses its leading part in DrawValue.
    const TSize Text = Canvas->TextExtent(FFormatStr);
    FTextMargin = Text.cy / 7;
    // A text of 40 x 16 with a bevel of 2 and no spacing has a margin of 16 / 7 = 2, so the box is
    // 48 wide and 20 high.
    const int W = Text.cx + 2 * BevelWidth + 2 * FTextMargin + S.Left() + S.Right();
    const int H = 2 * BevelWidth + Text.cy + S.Top() + S.Bottom();
    const int AX = Point.X + FOffsetX + 1;
    const int AY = Point.Y + FOffsetY;
    const int Column = int(Pos) % 3;
    const int Row = int(Pos) / 3;
    // Pos names the point of the box that lies at the reference point; a value beyond toBotRight
    // puts the box at 0, 0 instead.
    const int X = Pos > toBotRight ? 0 : Column == 0 ? AX : Column == 1 ? AX - W / 2 : AX - W;
    const int Y = Pos > toBotRight ? 0 : Row == 0 ? AY : Row == 1 ? AY - H / 2 : AY - H;
    FIndRect = Rect(X, Y, X + W, Y + H);
    // Drawn before the box is filled, so the box covers any part of the caption that its offsets
    // push inside.
    if (FCaption->Visible())
        DrawCaption(Canvas);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(FColor);
    Canvas->FillRect(FIndRect);
    GaPaintGradFrames(Canvas, FIndRect, true, false, FColor, BevelWidth,
                      {FBevel->ColorFrom(), FBevel->ColorFrom(), FBevel->ColorTo(), FBevel->ColorTo()});
    Canvas->Brush()->SetStyle(bsClear);
    GaTextOut(Canvas, FIndRect.Right - FTextMargin - S.Right() + 1, FIndRect.Top + S.Top(), FFormatStr,
              toTopRight);
    Canvas->Brush()->SetStyle(bsSolid);
    FIndRect = S.SetOffset(FIndRect);
}

// The caption sits outside the box on the side its position names: above for the top positions, below for
// the bottom ones, beside it (one pixel off) for the middle ones, centred on it for toMidCenter.
void TGaValInd::DrawCaption(TCanvas* Canvas) {
    const TGaText& C = *FCaption;
    const int Column = int(C.Pos()) % 3;
    const int Row = int(C.Pos()) / 3;
    const int Gap = Row == 1 ? 1 : 0;
    const int X = Column == 0   ? FIndRect.Left - Gap
                  : Column == 1 ? (FIndRect.Left + FIndRect.Right) / 2
                                : FIndRect.Right + Gap;
    const int Y = Row == 0 ? FIndRect.Top : Row == 1 ? (FIndRect.Top + FIndRect.Bottom) / 2 : FIndRect.Bottom;
    const int AnchorColumn = Row == 1 ? 2 - Column : Column;
    // The anchor is mirrored so that the text grows away from the box. toTopLeft (0) becomes
    // toBotLeft (6) at the upper left corner, and toMidLeft (3) becomes toMidRight (5) at the left
    // edge.
    const auto Anchor = toPos((2 - Row) * 3 + AnchorColumn);
    Canvas->SetFont(C.Font());
    Canvas->Brush()->SetStyle(bsClear);
    GaTextOut(Canvas, X + C.OffsetX(), Y + C.OffsetY(), C.Text(), Anchor);
    // Draw still has to write the format string in the indicator's own font.
    Canvas->SetFont(FFont.get());
}

void TGaValInd::DrawValue(TCanvas* Canvas, double Value) {
    if (!FVisible)
        return;
    const int W = FIndRect.Right - FIndRect.Left;
    const int H = FIndRect.Bottom - FIndRect.Top;
    if (W <= 0 || H <= 0)
        return;
    // The number is composed off screen and copied in one step, which also wipes the previous
    // digits.
    TBitmap Face;
    Face.SetSize(W, H);
    TCanvas* F = Face.Canvas();
    F->Brush()->SetColor(FColor);
    F->FillRect(Rect(0, 0, W, H));
    F->SetFont(FFont.get());
    F->Brush()->SetStyle(bsClear);
    // Uses the same right margin as Draw, so the text stays right-aligned and its last digit keeps
    // its place as the number grows.
    GaTextOut(F, W - FTextMargin + 1, 0, FormatFloat(FFormatStr, Value), toTopRight);
    Canvas->Draw(FIndRect.Left, FIndRect.Top, &Face);
}

KV_PUBLISHED(TGaValInd) {
    KV_PROPERTY(FormatStr);
    KV_PROPERTY(Bevel);
    KV_PROPERTY(Caption);
    KV_PROPERTY(Color);
    KV_PROPERTY(Font);
    KV_PROPERTY(OffsetX);
    KV_PROPERTY(OffsetY);
    KV_PROPERTY(Visible);
    KV_PROPERTY(TxtSpacing);
}
