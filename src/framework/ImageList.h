// A list of equally sized images with transparency, drawn by index.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Component.h"

#include <memory>
#include <vector>

class QImage;

class TImageList : public TComponent {
    KV_CLASS(TImageList, TComponent)
public:
    // 16 x 16 images.
    explicit TImageList(TComponent* AOwner);
    TImageList(TComponent* AOwner, int Width, int Height);
    ~TImageList() override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A new size empties the list.
    void SetWidth(int Value);
    void SetHeight(int Value);
    int Count() const { return int(FImages.size()); }

    // Adds Image (a strip of Image->Width() / Width() images, at least one) and returns the first new index.
    // Mask pixels that are not black make the image's pixels transparent; no mask keeps them all.
    int Add(TBitmap* Image, TBitmap* Mask);
    // As Add, with the pixels of MaskColor transparent (clDefault: the image's transparent colour).
    int AddMasked(TBitmap* Image, TColor MaskColor);
    void Replace(int Index, TBitmap* Image, TBitmap* Mask);
    void ReplaceMasked(int Index, TBitmap* Image, TColor MaskColor);
    void Delete(int Index);
    void Clear();

    // Draws image Index with its top-left corner at (X, Y), its transparent pixels leaving the canvas as it
    // was. An index outside the list draws nothing.
    void Draw(TCanvas* Canvas, int X, int Y, int Index);
    // Sizes Image to the list's images and draws image Index on it.
    void GetBitmap(int Index, TBitmap* Image);

    TNotifyEvent OnChange;

private:
    std::vector<std::unique_ptr<QImage>> Split(TBitmap* Image, TBitmap* Mask, TColor MaskColor);
    void CheckIndex(int Index) const;
    // Appends the images, returning the first one's index or -1 when there are none.
    int Append(std::vector<std::unique_ptr<QImage>> Parts);
    // Replaces image Index by the first of Parts.
    void Put(int Index, std::vector<std::unique_ptr<QImage>> Parts);
    void Changed();

    int FWidth;
    int FHeight;
    std::vector<std::unique_ptr<QImage>> FImages;
};
