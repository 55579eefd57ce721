/*
 * Keeps a frame in two forms, compressed raster data in a shared item and a bitmap of its own, and
 * converts one into the other on demand. GetBitmap decodes through DecodeBitmap and DecodeRaster
 * and keeps the result; EncodeRasterData goes the other way through IndexedBitmap and
 * EncodeIndexed. The item may belong to several frames at once, so code that changes its contents
 * must first give this frame a new one. Setters pass their effects on to the owner, which may be
 * null: screen size, file version and change notice.
 */
#include "imaging/GIFFrame.h"

#include "framework/Canvas.h"
#include "imaging/BitmapConversion.h"
#include "imaging/GIFImage.h"

#include <algorithm>

KV_PUBLISHED(TGIFFrame) {}

TGIFFrame::TGIFFrame(TGIFImage* Owner) : FOwner(Owner), FItem(std::make_shared<TGIFItem>()) {}

TGIFFrame::~TGIFFrame() = default;

void TGIFFrame::Reset() {
    // A new item instead of clearing the old one, which other frames may still share. The bitmap
    // and the extensions are left to the caller.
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
        FOwner->Changed(FOwner);
}

void TGIFFrame::Assign(TPersistent* Source) {
    if (Source == this)
        return;
    if (Source == nullptr) {
        Reset();
        FBitmap.reset();
    } else if (auto* frame = dynamic_cast<TGIFFrame*>(Source)) {
        FItem = frame->FItem;
        // A frame from another picture cannot count on this picture's global table, so its
        // colours, which come along in the shared item, are marked as a local table.
        FLocalColorTable = frame->FOwner == FOwner ? frame->FLocalColorTable : true;
        FTopLeft = frame->FTopLeft;
        FInterlaced = frame->FInterlaced;
        // Unlike the item, the bitmap is copied, so that drawing on one frame's bitmap does not
        // alter the other's.
        FBitmap.reset();
        if (frame->FBitmap) {
            FBitmap = std::make_unique<TBitmap>();
            FBitmap->Assign(frame->FBitmap.get());
        }
        FTransparentColor = frame->FTransparentColor;
        FTransparentIndex = frame->FTransparentIndex;
        FAnimateInterval = frame->FAnimateInterval;
        FDisposal = frame->FDisposal;
        FGrayscale = frame->FGrayscale;
        FCorrupted = frame->FCorrupted;
        FExtensions.clear();
        // Walks backwards because only the last comment extension is carried over, the same one
        // that GetComment would return. Other extensions of the source are not copied.
        for (auto it = frame->FExtensions.rbegin(); it != frame->FExtensions.rend(); ++it)
            if ((*it)->Kind == ekComment) {
                // Calling SetComment with no lines would append an empty comment extension for
                // nothing.
                if (!(*it)->Strings.empty())
                    SetComment((*it)->Strings);
                break;
            }
    } else if (auto* image = dynamic_cast<TGIFImage*>(Source)) {
        // The nested call updates the screen size itself, hence the return.
        Assign(image->CurrentFrame());
        return;
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        if (graphic->Empty()) {
            Assign(nullptr);
            return;
        }
        Reset();
        FExtensions.clear();
        FBitmap = std::make_unique<TBitmap>();
        try {
            FBitmap->Assign(graphic);
        } catch (const EConvertError&) {
            // A graphic that is no bitmap is painted on one, over a colour that then stands for its holes.
            FBitmap->Canvas()->Brush()->SetColor(clFuchsia);
            FBitmap->SetSize(graphic->Width(), graphic->Height());
            FBitmap->Canvas()->FillRect(TRect{0, 0, graphic->Width(), graphic->Height()});
            FBitmap->Canvas()->Draw(0, 0, graphic);
        }
        if (graphic->Transparent()) {
            auto* bitmap = dynamic_cast<TBitmap*>(graphic);
            // The bitmap's colour carries its palette-relative flag, which a GIF colour does not.
            FTransparentColor = bitmap ? bitmap->TransparentColor() & 0xFFFFFF : clFuchsia;
        }
    } else {
        TPersistent::Assign(Source);
        return;
    }
    if (FOwner)
        FOwner->UpdateScreenSize();
}

void TGIFFrame::AssignTo(TPersistent* Dest) {
    if (dynamic_cast<TGIFFrame*>(Dest) || dynamic_cast<TGIFImage*>(Dest)) {
        Dest->Assign(this);
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Dest)) {
        // GetBitmap decodes the frame first if necessary, so the destination gets pixels even from
        // a frame that has only raster data.
        graphic->Assign(GetBitmap());
        if (auto* bitmap = dynamic_cast<TBitmap*>(graphic); bitmap && FTransparentColor != clNone) {
            bitmap->SetTransparentColor(FTransparentColor);
            bitmap->SetTransparent(true);
        }
    } else {
        TPersistent::AssignTo(Dest);
    }
}

void TGIFFrame::SetTopLeft(TPoint Value) {
    FTopLeft = Value;
    if (FOwner) {
        // The screen only grows here: a frame 50 wide moved to X 30 needs at least 80, and moving
        // it back to 0 leaves the 80.
        FOwner->FScreenWidth = std::max(FOwner->FScreenWidth, FItem->Width + Value.X);
        FOwner->FScreenHeight = std::max(FOwner->FScreenHeight, FItem->Height + Value.Y);
    }
    OwnerChanged();
}

void TGIFFrame::SetTransparentColor(TColor Value) {
    if (Value == FTransparentColor)
        return;
    FTransparentColor = Value;
    // The remembered index belonged to the old colour; without it TransparentIndex searches the
    // table for the new one.
    FTransparentIndex = -1;
    // Transparency is stored in a graphic control extension, which the GIF format has only since
    // version 89a. The same holds for the delay and the disposal method below.
    if (FOwner && Value != clNone)
        FOwner->FVersion = gv89a;
    OwnerChanged();
}

int TGIFFrame::TransparentIndex() const {
    const TGIFColorTable& table = FItem->ColorTable;
    // The remembered index wins while its entry still has the transparent colour, because a table
    // may hold a colour twice. With black at 3 and 7 and index 7 remembered, the answer is 7,
    // whereas a search by colour could find 3.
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
    if (FItem->ColorTable.Count != 0)
        return FItem->ColorTable.Count;
    return FBitmap ? int(FBitmap->Palette().size()) : 0;
}

int TGIFFrame::GetWidth() const {
    // Raster data answers from the item, so asking for the size does not trigger decoding. The
    // bitmap counts only for a frame without raster data.
    if (!FItem->RasterData.empty())
        return FItem->Width;
    return FBitmap ? FBitmap->Width() : 0;
}

int TGIFFrame::GetHeight() const {
    if (!FItem->RasterData.empty())
        return FItem->Height;
    return FBitmap ? FBitmap->Height() : 0;
}

std::function<void(int)> TGIFFrame::RunningProgress() {
    if (!FOwner)
        return {};
    // The callback holds this frame's address and must not be kept beyond the frame's life.
    return [this](int percent) {
        FOwner->DoProgress(psRunning, percent);
    };
}

void TGIFFrame::WithProgress(const std::function<void()>& Step) {
    if (FOwner)
        FOwner->DoProgress(psStarting, 0);
    try {
        Step();
    } catch (const Exception& e) {
        if (FOwner)
            FOwner->DoProgress(psEnding, 0, e.Message);
        // The owner is told about the end first, then the caller still receives the original
        // error.
        throw;
    }
    if (FOwner)
        FOwner->DoProgress(psEnding, 100);
}

TGIFRaster TGIFFrame::DecodeRaster() {
    const TGIFItem& item = *FItem;
    TGIFRaster raster = DecodeGIFRaster(item.RasterData.data(), item.RasterData.size(), item.Width,
                                        item.Height, item.ColorBits, FInterlaced, RunningProgress());
    // The mark is sticky: a later decoding that reports no damage does not remove it.
    FCorrupted = FCorrupted || raster.Corrupted;
    return raster;
}

TBitmap* TGIFFrame::GetBitmap() {
    // An empty bitmap counts as not yet decoded, so raster data is tried again.
    if ((!FBitmap || FBitmap->Empty()) && !FItem->RasterData.empty())
        DecodeBitmap();
    if (!FBitmap)
        FBitmap = std::make_unique<TBitmap>();
    return FBitmap.get();
}

void TGIFFrame::DecodeBitmap() {
    const TGIFItem& item = *FItem;
    if (item.ColorBits < 1 || item.ColorBits > 8)
        throw EInvalidGraphicOperation(GIFMessages::WrongColorCount);
    // Rounds up to a depth that the bitmap formats offer: 3 bits per pixel become 4, so the
    // palette has 16 entries of which the table fills at most 8.
    const int depth = item.ColorBits == 1 ? 1 : item.ColorBits <= 4 ? 4 : 8;
    // Entries that the table does not fill stay mid-grey, so a pixel index beyond the table's
    // count still has a defined colour.
    std::vector<TColor> palette(size_t(1) << depth, RGB(128, 128, 128));
    for (int i = 0; i < item.ColorTable.Count && i < int(palette.size()); ++i)
        palette[i] = GIFItemToColor(item.ColorTable.Colors[i]);

    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(depth == 1 ? pf1bit : depth == 4 ? pf4bit : pf8bit);
    bitmap->SetPalette(palette);
    // The bitmap refuses sizes beyond its limits before it allocates anything.
    bitmap->SetSize(item.Width, item.Height);

    WithProgress([&] {
        const TGIFRaster raster = DecodeRaster();
        for (int y = 0; y < item.Height; ++y)
            PackRow(&raster.Pixels[size_t(y) * item.Width], item.Width, depth, bitmap->ScanLine(y));
        // Handed over only after all rows are packed; if decoding raises, FBitmap remains as it
        // was.
        FBitmap = std::move(bitmap);
    });
}

void TGIFFrame::Draw(TCanvas* Canvas, const TRect& Rect, bool Transparent) {
    TBitmap* bitmap = GetBitmap();
    if (FTransparentColor != clNone && Transparent)
        Canvas->CopyRectTransparent(Rect, bitmap->Canvas(), TRect{0, 0, bitmap->Width(), bitmap->Height()},
                                    FTransparentColor);
    else
        Canvas->StretchDraw(Rect, bitmap);
}

TIndexedImage TGIFFrame::IndexedBitmap() {
    // Needs an existing bitmap, which EncodeRasterData checks before it calls.
    TBitmap& bitmap = *FBitmap;
    const TPixelFormat format = bitmap.PixelFormat();
    if (format == pf1bit || format == pf4bit || format == pf8bit)
        return BitmapIndices(bitmap);
    const TMappingMethod method = FGrayscale ? mmGrayscale : DefaultMappingMethod;
    const std::vector<uint8_t> rgb = BitmapRgb(bitmap);
    // The default method may be greyscale as well, so the frame is marked even if it was not grey
    // before.
    if (method == mmGrayscale)
        FGrayscale = true;
    return ReduceColors(rgb.data(), bitmap.Width(), bitmap.Height(), method);
}

void TGIFFrame::EncodeRasterData() {
    if (!FBitmap || FBitmap->Empty())
        throw EInvalidGraphicOperation(GIFMessages::NoDataToWrite);
    EncodeIndexed(IndexedBitmap());
}

std::vector<AnsiString>& TGIFFrame::GetComment() {
    for (auto it = FExtensions.rbegin(); it != FExtensions.rend(); ++it)
        if ((*it)->Kind == ekComment)
            return (*it)->Strings;
    // Even a mere query adds an extension here, since the caller receives a reference that it can
    // fill. The reference is valid as long as that extension stays in the list.
    FExtensions.push_back(std::make_unique<TExtension>(ekComment));
    return FExtensions.back()->Strings;
}

void TGIFFrame::SetComment(const std::vector<AnsiString>& Lines) {
    GetComment() = Lines;
}
