/*
 * Keeps a picture as a list of owned frames, a current-frame index and a block of global data that
 * several pictures can point to at once. Loading and assigning start from the blank state that
 * NewImage sets up, and size and drawing go to the frame at FFrameIndex. An index of -1 means that
 * no frame is current; some queries then fall back to frame 0 through CurrentFrame, others answer
 * 0 or clNone. Code that changes the global data of a picture in use must call UniqueData first,
 * or the change reaches the pictures that share it.
 */
#include "imaging/GIFImage.h"

#include "framework/Canvas.h"
#include "framework/Resources.h"
#include "imaging/BitmapConversion.h"

#include <algorithm>

KV_PUBLISHED(TGIFImage) {}

TGIFImage::TGIFImage() {
    NewImage();
    SetTransparent(true);
}

TGIFImage::~TGIFImage() {
    // Detached first, so that nothing torn down after this line can call the handler.
    OnChange = nullptr;
}

void TGIFImage::NewImage() {
    // A new block rather than a cleared one: pictures that share the old data keep it unchanged.
    FData = std::make_shared<TGIFData>();
    FFrames.clear();
    FCorrupted = false;
    FFrameIndex = -1;
    FBackgroundColor = clNone;
    FRepeatCount = 1;
    FLooping = false;
    FVersion = gvUnknown;
    FScreenWidth = 0;
    FScreenHeight = 0;
}

void TGIFImage::UniqueData() {
    // A sole holder changes its data in place; with a second holder the copy leaves the old block
    // to the other picture.
    if (FData.use_count() > 1)
        FData = std::make_shared<TGIFData>(*FData);
}

void TGIFImage::DoProgress(TProgressStage Stage, int PercentDone, const AnsiString& Message) {
    Progress(this, Stage, uint8_t(PercentDone), false, TRect{}, Message);
}

void TGIFImage::Assign(TPersistent* Source) {
    // Without this exit the frame list would be cleared before it is copied from.
    if (Source == this)
        return;
    if (Source == nullptr) {
        NewImage();
        Changed(this);
    } else if (auto* image = dynamic_cast<TGIFImage*>(Source)) {
        // Only the pointer is copied; UniqueData separates the two pictures at the first change.
        FData = image->FData;
        FVersion = image->FVersion;
        FBackgroundColor = image->FBackgroundColor;
        FRepeatCount = image->FRepeatCount;
        FLooping = image->FLooping;
        FCorrupted = image->FCorrupted;
        FFrames.clear();
        for (const auto& source : image->FFrames) {
            // Frame objects are made anew because each one is tied to its owning picture.
            auto frame = std::make_unique<TGIFFrame>(this);
            frame->Assign(source.get());
            frame->FLocalColorTable = source->FLocalColorTable;
            FFrames.push_back(std::move(frame));
        }
        FScreenWidth = image->FScreenWidth;
        FScreenHeight = image->FScreenHeight;
        FFrameIndex = image->FFrameIndex;
        Changed(this);
    } else if (auto* frame = dynamic_cast<TGIFFrame*>(Source)) {
        NewImage();
        // The frame may rely on its picture's global colours, so they come along; the comment and
        // the loop settings do not.
        if (const TGIFImage* owner = frame->OwnerImage()) {
            FData->AspectByte = owner->FData->AspectByte;
            FData->ColorBits = owner->FData->ColorBits;
            FData->ColorResolution = owner->FData->ColorResolution;
            FData->ColorTable = owner->FData->ColorTable;
        }
        auto copy = std::make_unique<TGIFFrame>(this);
        copy->Assign(frame);
        FFrames.push_back(std::move(copy));
        FFrameIndex = 0;
        if (FVersion == gvUnknown)
            FVersion = gv87a;
        Changed(this);
    } else if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        NewImage();
        AddFrame(bitmap);
        Changed(this);
    } else {
        TGraphic::Assign(Source);
    }
}

void TGIFImage::AssignTo(TPersistent* Dest) {
    if (auto* image = dynamic_cast<TGIFImage*>(Dest)) {
        image->Assign(this);
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Dest)) {
        // An index of -1 hands over frame 0's bitmap by way of GetBitmap; otherwise the current
        // frame does the transfer itself.
        if (Empty())
            graphic->Assign(nullptr);
        else if (FFrameIndex < 0)
            graphic->Assign(GetBitmap());
        else
            CurrentFrame()->AssignTo(graphic);
    } else {
        TGraphic::AssignTo(Dest);
    }
}

TGIFFrame* TGIFImage::CurrentFrame() const {
    if (FFrames.empty())
        return nullptr;
    // An index of -1, or one past the end, selects frame 0 here.
    return FFrames[FFrameIndex >= 0 && FFrameIndex < Count() ? FFrameIndex : 0].get();
}

bool TGIFImage::Empty() const {
    const TGIFFrame* current = CurrentFrame();
    if (!current)
        return true;
    // Raster data counts even before it is decoded, so a frame just read from a file is not empty.
    return !(current->FBitmap && !current->FBitmap->Empty()) && current->FItem->RasterData.empty();
}

int TGIFImage::Width() const {
    // Stricter than CurrentFrame: an index of -1 gives 0 even when frame 0 exists and has content.
    if (Empty() || FFrameIndex < 0 || FFrameIndex >= Count())
        return 0;
    return FFrames[FFrameIndex]->GetWidth();
}

int TGIFImage::Height() const {
    if (Empty() || FFrameIndex < 0 || FFrameIndex >= Count())
        return 0;
    return FFrames[FFrameIndex]->GetHeight();
}

void TGIFImage::SetWidth(int) {
    throw EInvalidGraphicOperation(GIFMessages::CannotResize);
}

void TGIFImage::SetHeight(int) {
    throw EInvalidGraphicOperation(GIFMessages::CannotResize);
}

bool TGIFImage::Transparent() const {
    return TGraphic::Transparent() && std::any_of(FFrames.begin(), FFrames.end(),
                                                  [](auto& f) { return f->TransparentColor() != clNone; });
}

void TGIFImage::Draw(TCanvas* Canvas, const TRect& R) {
    if (FFrameIndex >= 0 && FFrameIndex < Count())
        FFrames[FFrameIndex]->Draw(Canvas, R, Transparent());
}

bool TGIFImage::Equals(TGraphic* Graphic) {
    auto* image = dynamic_cast<TGIFImage*>(Graphic);
    // Compares the pointers, not the contents: two loads of the same file are unequal, and
    // SetComment on one of two sharing pictures separates them.
    return image && image->FData == FData;
}

void TGIFImage::LoadFromStream(TStream& Stream) {
    ReadStream(Stream.Remaining(), Stream, true);
}

void TGIFImage::LoadFromResourceName(uintptr_t, const AnsiString& ResName, const AnsiString& ResType) {
    TResourceStream stream(ResName, ResType);
    LoadFromStream(stream);
}

void TGIFImage::LoadFromResourceID(uintptr_t Instance, int ResID, const AnsiString& ResType) {
    LoadFromResourceName(Instance, std::to_string(ResID), ResType);
}

void TGIFImage::ReadData(TStream& Stream) {
    uint8_t count[4];
    Stream.ReadBuffer(count, 4);
    // Built byte by byte, so the host's byte order does not matter. FF FF FF FF gives -1, which
    // ReadStream treats as 0.
    const int32_t size = int32_t(uint32_t(count[0]) | uint32_t(count[1]) << 8 | uint32_t(count[2]) << 16 |
                                 uint32_t(count[3]) << 24);
    ReadStream(size, Stream, true);
}

void TGIFImage::WriteData(TStream& Stream) {
    WriteStream(Stream, true);
}

void TGIFImage::SaveToStream(TStream& Stream) {
    WriteStream(Stream, false);
}

TGIFFrame* TGIFImage::GetFrame(int Index) const {
    // DeleteFrame and MoveFrame call this as their range check, so a bad index throws before they
    // change anything.
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FFrames[Index].get();
}

int TGIFImage::AddFrame(TGraphic* Graphic) {
    FFrames.push_back(std::make_unique<TGIFFrame>(this));
    const int index = Count() - 1;
    FFrameIndex = index;
    try {
        FFrames.back()->Assign(Graphic);
    } catch (...) {
        // The unfinished frame is taken out again and the last remaining one becomes current, or
        // -1 when none is left.
        FFrames.pop_back();
        FFrameIndex = Count() - 1;
        throw;
    }
    if (FVersion == gvUnknown)
        FVersion = gv87a;
    // A second frame marks the picture as 89a, even when it was read as 87a.
    if (Count() > 1)
        FVersion = gv89a;
    return index;
}

void TGIFImage::SetFrameIndex(int Index) {
    // With three frames, 7 becomes 2 and -5 becomes -1; without frames the range is just -1.
    Index = std::clamp(Index, -1, Count() - 1);
    if (Index == FFrameIndex)
        return;
    FFrameIndex = Index;
    SetPaletteModified(true);
    Changed(this);
}

void TGIFImage::DeleteFrame(int Index) {
    GetFrame(Index);
    FFrames.erase(FFrames.begin() + Index);
    UpdateScreenSize();
    // The index moves only when it now lies past the end: deleting the last of three while it is
    // current gives 1, and deleting the sole current frame gives -1.
    if (FFrameIndex >= Count())
        --FFrameIndex;
    Changed(this);
}

void TGIFImage::MoveFrame(int CurIndex, int NewIndex) {
    GetFrame(CurIndex);
    GetFrame(NewIndex);
    auto frame = std::move(FFrames[CurIndex]);
    // NewIndex counts in the list without the moved frame, so the frame ends up at exactly that
    // place: moving 0 to 2 in A, B, C leaves B, C and then gives B, C, A.
    FFrames.erase(FFrames.begin() + CurIndex);
    FFrames.insert(FFrames.begin() + NewIndex, std::move(frame));
    FFrameIndex = NewIndex;
    Changed(this);
}

TBitmap* TGIFImage::GetBitmap() {
    if (FFrames.empty()) {
        FFrameIndex = 0;
        TBitmap empty;
        // The bitmap branch of Assign adds one frame and calls Changed, so asking an empty picture
        // for its bitmap alters it.
        Assign(&empty);
    }
    return CurrentFrame()->GetBitmap();
}

std::vector<TColor> TGIFImage::GetPalette() {
    // Answered here because GetBitmap would add a frame to an empty picture.
    if (FFrames.empty())
        return {};
    return GetBitmap()->Palette();
}

TColor TGIFImage::GetTransparentColor() const {
    if (FFrames.empty() || FFrameIndex < 0)
        return clNone;
    return CurrentFrame()->TransparentColor();
}

TPixelFormat TGIFImage::GetPixelFormat() {
    if (Empty())
        return pfDevice;
    // The global table sets the starting format. Compressed frames that use it add nothing; those
    // with a local table, and frames that have only a bitmap, can raise the result.
    TPixelFormat format = PixelFormatForColors(FData->ColorTable.Count);
    for (const auto& frame : FFrames) {
        if (frame->FItem->RasterData.empty()) {
            if (frame->FBitmap)
                format = std::max(format, frame->FBitmap->PixelFormat());
        } else if (frame->FLocalColorTable) {
            format = std::max(format, PixelFormatForColors(frame->FItem->ColorTable.Count));
        }
    }
    return format;
}

int TGIFImage::GetScreenWidth() const {
    return Empty() ? 0 : FScreenWidth;
}

int TGIFImage::GetScreenHeight() const {
    return Empty() ? 0 : FScreenHeight;
}

void TGIFImage::SetBackgroundColor(TColor Value) {
    if (Value == FBackgroundColor)
        return;
    FBackgroundColor = Value;
    Changed(this);
}

void TGIFImage::SetLooping(bool Value) {
    if (Value == FLooping)
        return;
    FLooping = Value;
    Changed(this);
}

void TGIFImage::SetRepeatCount(int Value) {
    // ReadStream applies the same ceiling of 30000 to a count taken from a file.
    Value = std::clamp(Value, 0, 30000);
    if (Value == FRepeatCount)
        return;
    FRepeatCount = Value;
    Changed(this);
}

bool TGIFImage::GetCorrupted() const {
    return FCorrupted ||
           std::any_of(FFrames.begin(), FFrames.end(), [](auto& f) { return f->IsCorrupted(); });
}

void TGIFImage::SetComment(const std::vector<AnsiString>& Lines) {
    // Pictures sharing the data would otherwise receive the new comment too.
    UniqueData();
    FData->Comment = Lines;
}

// Finds the smallest screen, measured from the origin, that holds every frame: one 20 wide at left
// 15 needs 35. Without frames the result is 0 by 0.
void TGIFImage::UpdateScreenSize() {
    FScreenWidth = 0;
    FScreenHeight = 0;
    for (const auto& frame : FFrames) {
        FScreenWidth = std::max(FScreenWidth, frame->GetWidth() + frame->TopLeft().X);
        FScreenHeight = std::max(FScreenHeight, frame->GetHeight() + frame->TopLeft().Y);
    }
}

void TGIFImage::DecodeAllFrames() {
    for (int i = 0; i < Count(); ++i) {
        try {
            FFrames[i]->GetBitmap();
        } catch (const EAbort&) {
            // Frames before i stay; the index is pulled back to the last of them, or to -1 when
            // the first frame was aborted. Exceptions other than EAbort pass through.
            FFrames.erase(FFrames.begin() + i, FFrames.end());
            FFrameIndex = std::min(FFrameIndex, Count() - 1);
            FCorrupted = true;
            return;
        }
    }
}

void TGIFImage::EncodeAllFrames() {
    EncodeFrames(true);
}
