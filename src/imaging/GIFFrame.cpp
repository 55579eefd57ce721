#include "imaging/GIFFrame.h"

#include "imaging/GIFImage.h"

#include <algorithm>

TGIFFrame::TGIFFrame(TGIFImage* Owner) : FOwner(Owner), FItem(std::make_shared<TGIFItem>()) {}

void TGIFFrame::Reset() {
    FItem = std::make_shared<TGIFItem>();
    FGrayscale = false;
    FCorrupted = false;
    FTransparentColor = clNone;
    FTransparentIndex = -1;
    FTopLeft = {};
    FInterlaced = false;
    FLocalColorTable = false;
    FAnimateInterval = 0;
    FDisposal = dmUndefined;
}

void TGIFFrame::OwnerChanged() {
    if (FOwner)
        FOwner->Changed();
}

void TGIFFrame::SetTopLeft(TGIFPoint Value) {
    FTopLeft = Value;
    if (FOwner) {
        FOwner->FScreenWidth = std::max(FOwner->FScreenWidth, FItem->Width + Value.X);
        FOwner->FScreenHeight = std::max(FOwner->FScreenHeight, FItem->Height + Value.Y);
    }
    OwnerChanged();
}

void TGIFFrame::SetTransparentColor(TColor Value) {
    if (Value == FTransparentColor)
        return;
    FTransparentColor = Value;
    FTransparentIndex = -1;
    if (FOwner && Value != clNone)
        FOwner->FVersion = gv89a;
    OwnerChanged();
}

int TGIFFrame::TransparentIndex() const {
    const TGIFColorTable& table = FItem->ColorTable;
    if (FTransparentIndex >= 0 && FTransparentIndex < table.Count &&
        GIFItemToColor(table.Colors[FTransparentIndex]) == FTransparentColor)
        return FTransparentIndex;
    return table.IndexOf(FTransparentColor);
}

void TGIFFrame::SetAnimateInterval(uint16_t Value) {
    if (Value == FAnimateInterval)
        return;
    FAnimateInterval = Value;
    if (FOwner && Value != 0)
        FOwner->FVersion = gv89a;
    OwnerChanged();
}

void TGIFFrame::SetDisposalMethod(TDisposalMethod Value) {
    if (Value == FDisposal)
        return;
    FDisposal = Value;
    if (FOwner && Value != dmUndefined)
        FOwner->FVersion = gv89a;
    OwnerChanged();
}

int TGIFFrame::GetColorCount() const {
    return FItem->ColorTable.Count;
}

TGIFRaster TGIFFrame::DecodeRaster() {
    const TGIFItem& item = *FItem;
    TGIFRaster raster = DecodeGIFRaster(item.RasterData.data(), item.RasterData.size(), item.Width,
                                        item.Height, item.ColorBits, FInterlaced);
    FCorrupted = FCorrupted || raster.Corrupted;
    return raster;
}

std::vector<AnsiString>& TGIFFrame::GetComment() {
    for (auto it = FExtensions.rbegin(); it != FExtensions.rend(); ++it)
        if ((*it)->Kind == ekComment)
            return (*it)->Strings;
    FExtensions.push_back(std::make_unique<TExtension>(ekComment));
    return FExtensions.back()->Strings;
}

void TGIFFrame::SetComment(const std::vector<AnsiString>& Lines) {
    GetComment() = Lines;
}
