/*
 * Turns a strip of glyph images into one ready-made picture per button state, and places and
 * paints that picture with the caption. Drawing first computes the layout, then fetches the state
 * image, building it if the cache has none, and paints the caption last. The cached images all
 * belong to one face colour and are dropped together when the glyph, the image count or the face
 * changes. Direct edits of the bitmap are reported through the callback, while assigning a glyph
 * or a count is not, so those callers repaint themselves.
 */
#include "controls/ColorButtonGlyph.h"

#include "framework/ExtCtrls.h"

namespace colorbutton {

namespace {

// Decides which pixels get embossed: white counts as background along with the transparent colour.
bool IsInk(TColor Pixel, TColor Transparent) {
    return Pixel != Transparent && Pixel != clWhite;
}

} // namespace

TButtonGlyph::TButtonGlyph(std::function<void()> Changed)
    : FGlyph(std::make_unique<TBitmap>()), FChanged(std::move(Changed)) {
    // The handler holds this object's address, so the object must not be moved while the bitmap
    // lives.
    FGlyph->OnChange = [this](TObject*) {
        GlyphChanged();
    };
}

void TButtonGlyph::GlyphChanged() {
    // AssignGlyph releases the images and reads the transparent colour itself, so changes reported
    // during its copy are ignored.
    if (FAssigning)
        return;
    // An empty bitmap has no pixels to take a colour from, so the previous transparent colour
    // stays. The mask keeps the three colour bytes, which makes the value comparable with pixels.
    if (!FGlyph->Empty())
        FTransparentColor = FGlyph->TransparentColor() & 0xFFFFFF;
    ReleaseImages();
    if (FChanged)
        FChanged();
}

void TButtonGlyph::AssignGlyph(TBitmap* Bitmap) {
    ReleaseImages();
    FAssigning = true;
    FGlyph->Assign(Bitmap);
    FAssigning = false;
    if (Bitmap && Bitmap->Height() > 0) {
        FTransparentColor = FGlyph->TransparentColor() & 0xFFFFFF;
        // A 36 by 18 strip counts as 2 images and a 72 by 18 strip as 4. At 90 by 18 the result
        // would be 5, which is taken as one wide image. A width that is no multiple of the height
        // leaves the count alone.
        if (Bitmap->Width() % Bitmap->Height() == 0) {
            const int Count = Bitmap->Width() / Bitmap->Height();
            FNumGlyphs = Count > 4 ? 1 : Count;
        }
    }
}

void TButtonGlyph::SetGlyphCount(int Value) {
    // The count divides the strip's width, so zero and negative values are refused.
    if (Value == FNumGlyphs || Value <= 0)
        return;
    ReleaseImages();
    FNumGlyphs = Value;
}

void TButtonGlyph::ReleaseImages() {
    for (auto& Image : FImages)
        Image.reset();
    FImagesFace = clNone;
}

// Images are built on demand, one per state. The returned bitmap stays owned by the cache and is
// gone after the next ReleaseImages, so callers must not keep it.
TBitmap* TButtonGlyph::StateImage(TButtonState State, TColor Face) {
    // Done before the cache lookup, so that a strip without a down image shares the up image's
    // slot.
    if (State == bsDown && FNumGlyphs < 3)
        State = bsUp;
    if (FGlyph->Empty())
        return nullptr;
    if (Face != FImagesFace)
        ReleaseImages();
    FImagesFace = Face;
    std::unique_ptr<TBitmap>& Image = FImages[State];
    if (Image)
        return Image.get();
    const int W = FGlyph->Width() / FNumGlyphs;
    const int H = FGlyph->Height();
    // A strip with fewer pixels across than images has nothing to show; the caption is still
    // drawn.
    if (W <= 0)
        return nullptr;
    // States beyond the strip's end fall back to the first image: with 2 images, disabled uses
    // cell 1 and exclusive cell 0.
    const int Cell = int(State) < FNumGlyphs ? int(State) : 0;
    const TRect Source = Rect(Cell * W, 0, (Cell + 1) * W, H);
    Image = std::make_unique<TBitmap>();
    Image->SetSize(W, H);
    TCanvas* C = Image->Canvas();
    C->Brush()->SetColor(Face);
    C->FillRect(Rect(0, 0, W, H));
    TCanvas* G = FGlyph->Canvas();
    // The exclusive image is copied with its background and made transparent at drawing time, so
    // whatever lies under it shows through. The other images have the face colour painted in.
    if (State == bsExclusive) {
        C->CopyRect(Rect(0, 0, W, H), G, Source);
        Image->SetTransparentColor(FTransparentColor);
    } else if (State != bsDisabled) {
        C->CopyRectTransparent(Rect(0, 0, W, H), G, Source, FTransparentColor);
    } else if (FNumGlyphs > 1) {
        // A drawn disabled image: white becomes the highlight, grey the shadow, the background the face.
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X) {
                // The transparent colour is tested first, so in a strip whose background is white
                // or grey those pixels become face, not highlight or shadow.
                const TColor P = G->Pixels(Source.Left + X, Y);
                C->SetPixels(X, Y,
                             P == FTransparentColor ? ColorToRGB(Face)
                             : P == clWhite         ? ColorToRGB(clBtnHighlight)
                             : P == clGray          ? ColorToRGB(clBtnShadow)
                                                    : P);
            }
    } else {
        // One image only: embossed, its ink in the highlight colour one pixel down-right, then in the shadow.
        for (const auto& [Offset, Colour] : {std::pair{1, clBtnHighlight}, std::pair{0, clBtnShadow}})
            for (int Y = 0; Y < H; ++Y)
                for (int X = 0; X < W; ++X)
                    if (IsInk(G->Pixels(Source.Left + X, Y), FTransparentColor) && X + Offset < W &&
                        Y + Offset < H)
                        C->SetPixels(X + Offset, Y + Offset, ColorToRGB(Colour));
    }
    return Image.get();
}

// Works along one axis for all four layouts. In a 75 by 25 client with an 18 by 18 glyph on the
// left, a 30 by 13 caption and spacing 4, a margin of -1 becomes (75 - 52 + 1) / 2 = 12. The glyph
// then starts at 12,4 and the caption at 34,6.
TButtonGlyph::TLayout TButtonGlyph::ComputeLayout(TCanvas* Canvas, const TRect& Client,
                                                  const AnsiString& Caption, TButtonLayout Layout, int Margin,
                                                  int Spacing) const {
    const TPoint ClientSize = Point(Client.Width(), Client.Height());
    const TPoint GlyphSize =
        FGlyph->Empty() ? Point(0, 0) : Point(FGlyph->Width() / FNumGlyphs, FGlyph->Height());
    TRect TextBounds;
    if (!Caption.empty()) {
        TextBounds = Rect(0, 0, Client.Width(), 0);
        // DT_CALCRECT only measures: it adjusts the rectangle to the text and paints nothing.
        Canvas->DrawText(Caption, TextBounds, DT_CALCRECT);
    }
    const TPoint TextSize = Point(TextBounds.Width(), TextBounds.Height());
    const bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    // Along the layout axis (Main) and across it (Cross).
    auto Main = [Horizontal](const TPoint& P) -> int {
        return Horizontal ? P.X : P.Y;
    };
    auto Cross = [Horizontal](const TPoint& P) -> int {
        return Horizontal ? P.Y : P.X;
    };
    const int GlyphCross = (Cross(ClientSize) - Cross(GlyphSize) + 1) / 2;
    const int TextCross = (Cross(ClientSize) - Cross(TextSize) + 1) / 2;
    // With only one of the two present there is no gap. This also turns a spacing of -1 into 0, so
    // a lone caption or glyph with margin -1 is centred.
    if (TextSize.X == 0 || GlyphSize.X == 0)
        Spacing = 0;
    // Both automatic: the free room is split into three equal parts. With 75 across, glyph 18 and
    // caption 30, margin and spacing are 9 each.
    if (Margin == -1 && Spacing == -1) {
        const int Total = Main(GlyphSize) + Main(TextSize);
        Margin = (Main(ClientSize) - Total) / 3;
        Spacing = Margin;
    } else if (Margin == -1) {
        const int Total = Main(GlyphSize) + Spacing + Main(TextSize);
        Margin = (Main(ClientSize) - Total + 1) / 2;
    } else if (Spacing == -1) {
        // Fixed margin, automatic spacing: the caption is centred in the room beyond the glyph.
        // With 75 across and margin 5, 52 remain, and a caption of 30 gets a spacing of 11.
        const int Total = Main(ClientSize) - (Margin + Main(GlyphSize));
        Spacing = (Total - Main(TextSize)) / 2;
    }
    int GlyphMain = 0, TextMain = 0;
    switch (Layout) {
    case blGlyphLeft:
    case blGlyphTop:
        GlyphMain = Margin;
        TextMain = GlyphMain + Main(GlyphSize) + Spacing;
        break;
    case blGlyphRight:
    case blGlyphBottom:
        GlyphMain = Main(ClientSize) - Margin - Main(GlyphSize);
        TextMain = GlyphMain - Spacing - Main(TextSize);
        break;
    }
    TLayout Result;
    const TPoint GlyphPos = Horizontal ? Point(GlyphMain, GlyphCross) : Point(GlyphCross, GlyphMain);
    const TPoint TextPos = Horizontal ? Point(TextMain, TextCross) : Point(TextCross, TextMain);
    // Positions so far count from the client's corner; here they become canvas coordinates.
    Result.GlyphPos = Point(GlyphPos.X + Client.Left, GlyphPos.Y + Client.Top);
    Result.TextBounds =
        Rect(TextBounds.Left + Client.Left + TextPos.X, TextBounds.Top + Client.Top + TextPos.Y,
             TextBounds.Right + Client.Left + TextPos.X, TextBounds.Bottom + Client.Top + TextPos.Y);
    return Result;
}

TRect TButtonGlyph::DrawGlyphAndCaption(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption,
                                        TButtonLayout Layout, int Margin, int Spacing, TButtonState State,
                                        TColor Face) {
    const TLayout L = ComputeLayout(Canvas, Client, Caption, Layout, Margin, Spacing);
    if (TBitmap* Image = StateImage(State, Face)) {
        Image->SetTransparent(State == bsExclusive);
        Canvas->Draw(L.GlyphPos.X, L.GlyphPos.Y, Image);
    }
    DrawCaptionText(Canvas, Caption, L.TextBounds, State);
    return L.TextBounds;
}

void TButtonGlyph::DrawCaptionText(TCanvas* Canvas, const AnsiString& Caption, TRect TextBounds,
                                   TButtonState State) {
    // A clear brush keeps the text from painting a box over the face.
    Canvas->Brush()->SetStyle(bsClear);
    if (State == bsDisabled) {
        TRect Shadow =
            Rect(TextBounds.Left + 1, TextBounds.Top + 1, TextBounds.Right + 1, TextBounds.Bottom + 1);
        // The white copy must go first, so that the grey text covers it and leaves only a lit rim.
        // The font stays grey afterwards, so the caller has to set its colour before the next
        // enabled caption.
        Canvas->Font()->SetColor(clWhite);
        Canvas->DrawText(Caption, Shadow, 0);
        Canvas->Font()->SetColor(clGray);
        Canvas->DrawText(Caption, TextBounds, 0);
    } else {
        Canvas->DrawText(Caption, TextBounds, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

} // namespace colorbutton
