/*
 * Stores equally sized images as separate ARGB pictures. Add and Replace, with their masked forms,
 * first let Split cut a bitmap into pieces and turn masked pixels transparent; Append then adds
 * all the pieces, while Put uses only the first. Changes to the list end in Changed, which raises
 * OnChange. Drawing ignores a bad index, whereas Put and Delete raise an exception for it.
 */
#include "framework/ImageList.h"

#include "framework/QtGraphics.h"

#include <QImage>

#include <algorithm>

KV_PUBLISHED(TImageList) {
    KV_PROPERTY(Height).Default(16);
    KV_PROPERTY(Width).Default(16);
}

TImageList::TImageList(TComponent* AOwner) : TImageList(AOwner, 16, 16) {}

TImageList::TImageList(TComponent* AOwner, int Width, int Height)
    : TComponent(AOwner), FWidth(std::max(Width, 1)), FHeight(std::max(Height, 1)) {}

TImageList::~TImageList() = default;

void TImageList::SetWidth(int Value) {
    // Sizes below 1 are ignored, and setting the present width again keeps the images.
    if (Value < 1 || Value == FWidth)
        return;
    FWidth = Value;
    Clear();
}

void TImageList::SetHeight(int Value) {
    if (Value < 1 || Value == FHeight)
        return;
    FHeight = Value;
    Clear();
}

// Cuts Image from left to right into pieces of the list's size. A MaskColor other than clNone
// decides transparency alone; with clNone the Mask bitmap decides. A null or empty Image gives no
// pieces.
std::vector<std::unique_ptr<QImage>> TImageList::Split(TBitmap* Image, TBitmap* Mask, TColor MaskColor) {
    std::vector<std::unique_ptr<QImage>> Parts;
    if (Image == nullptr || Image->Empty())
        return Parts;
    const QImage& Pixels = Image->Image();
    const QImage MaskPixels = Mask != nullptr && !Mask->Empty() ? Mask->Image() : QImage();
    const QRgb Key =
        MaskColor == clNone ? 0 : ToQRgb(MaskColor == clDefault ? Image->TransparentColor() : MaskColor);
    // Columns left over are dropped: with 16-pixel images a strip 70 wide gives 4 pieces and loses
    // 6 columns. A strip 10 wide still gives one piece.
    const int Pieces = std::max(1, Image->Width() / FWidth);
    for (int Piece = 0; Piece < Pieces; ++Piece) {
        auto Part = std::make_unique<QImage>(FWidth, FHeight, QImage::Format_ARGB32);
        // Pixels the source does not reach, to the right or below, are never written by the loops
        // and so stay transparent.
        Part->fill(Qt::transparent);
        for (int Y = 0; Y < std::min(FHeight, Pixels.height()); ++Y) {
            auto* Out = reinterpret_cast<QRgb*>(Part->scanLine(Y));
            for (int X = 0; X < FWidth; ++X) {
                const int SourceX = Piece * FWidth + X;
                if (SourceX >= Pixels.width())
                    break;
                // The source's alpha is overridden: a pixel becomes either fully opaque or, when
                // masked, fully transparent.
                const QRgb Color = Pixels.pixel(SourceX, Y) | 0xFF000000u;
                // Colours are compared without their alpha. Outside the mask bitmap, or without
                // one, valid() is false and the pixel is kept.
                const bool Masked = MaskColor != clNone ? (Color & RGB_MASK) == (Key & RGB_MASK)
                                                        : MaskPixels.valid(SourceX, Y) &&
                                                              (MaskPixels.pixel(SourceX, Y) & RGB_MASK) != 0;
                Out[X] = Masked ? 0 : Color;
            }
        }
        Parts.push_back(std::move(Part));
    }
    return Parts;
}

int TImageList::Append(std::vector<std::unique_ptr<QImage>> Parts) {
    if (Parts.empty())
        return -1;
    // Taken before the images are added, this is the index of the first new one: 3 images plus a
    // strip of 2 returns 3.
    const int First = Count();
    for (auto& Part : Parts)
        FImages.push_back(std::move(Part));
    Changed();
    return First;
}

int TImageList::Add(TBitmap* Image, TBitmap* Mask) {
    return Append(Split(Image, Mask, clNone));
}

int TImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
    return Append(Split(Image, nullptr, MaskColor));
}

void TImageList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EInvalidOperation("Invalid image list index");
}

void TImageList::Put(int Index, std::vector<std::unique_ptr<QImage>> Parts) {
    CheckIndex(Index);
    // Without any pieces the old image stays, but OnChange is still raised.
    if (!Parts.empty())
        FImages[size_t(Index)] = std::move(Parts.front());
    Changed();
}

void TImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
    Put(Index, Split(Image, Mask, clNone));
}

void TImageList::ReplaceMasked(int Index, TBitmap* Image, TColor MaskColor) {
    Put(Index, Split(Image, nullptr, MaskColor));
}

void TImageList::Delete(int Index) {
    CheckIndex(Index);
    FImages.erase(FImages.begin() + Index);
    Changed();
}

void TImageList::Clear() {
    FImages.clear();
    Changed();
}

void TImageList::Draw(TCanvas* Canvas, int X, int Y, int Index) {
    if (Canvas == nullptr || Index < 0 || Index >= Count())
        return;
    Canvas->DrawImage(Bounds(X, Y, FWidth, FHeight), *FImages[size_t(Index)], TRect{0, 0, FWidth, FHeight},
                      clNone);
}

void TImageList::GetBitmap(int Index, TBitmap* Image) {
    if (Image == nullptr || Index < 0 || Index >= Count())
        return;
    Image->SetSize(FWidth, FHeight);
    Draw(Image->Canvas(), 0, 0, Index);
}

void TImageList::Changed() {
    if (OnChange)
        OnChange(this);
}
