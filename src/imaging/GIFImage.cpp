#include "imaging/GIFImage.h"

#include <algorithm>

TGIFImage::TGIFImage() {
    NewImage();
}

TGIFImage::~TGIFImage() = default;

void TGIFImage::NewImage() {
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

void TGIFImage::Changed() {
    if (OnChange)
        OnChange(this);
}

void TGIFImage::UniqueData() {
    if (FData.use_count() > 1)
        FData = std::make_shared<TGIFData>(*FData);
}

void TGIFImage::LoadFromStream(TStream& Stream) {
    ReadStream(Stream.Remaining(), Stream, true);
}

void TGIFImage::ReadData(TStream& Stream) {
    uint8_t count[4];
    Stream.ReadBuffer(count, 4);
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
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FFrames[Index].get();
}

void TGIFImage::SetFrameIndex(int Index) {
    Index = std::clamp(Index, -1, Count() - 1);
    if (Index == FFrameIndex)
        return;
    FFrameIndex = Index;
    Changed();
}

void TGIFImage::DeleteFrame(int Index) {
    GetFrame(Index);
    FFrames.erase(FFrames.begin() + Index);
    UpdateScreenSize();
    if (FFrameIndex >= Count())
        --FFrameIndex;
    Changed();
}

void TGIFImage::MoveFrame(int CurIndex, int NewIndex) {
    GetFrame(CurIndex);
    GetFrame(NewIndex);
    auto frame = std::move(FFrames[CurIndex]);
    FFrames.erase(FFrames.begin() + CurIndex);
    FFrames.insert(FFrames.begin() + NewIndex, std::move(frame));
    FFrameIndex = NewIndex;
    Changed();
}

int TGIFImage::GetScreenWidth() const {
    return GetEmpty() ? 0 : FScreenWidth;
}

int TGIFImage::GetScreenHeight() const {
    return GetEmpty() ? 0 : FScreenHeight;
}

void TGIFImage::SetBackgroundColor(TColor Value) {
    if (Value == FBackgroundColor)
        return;
    FBackgroundColor = Value;
    Changed();
}

void TGIFImage::SetLooping(bool Value) {
    if (Value == FLooping)
        return;
    FLooping = Value;
    Changed();
}

void TGIFImage::SetRepeatCount(int Value) {
    Value = std::clamp(Value, 0, 30000);
    if (Value == FRepeatCount)
        return;
    FRepeatCount = Value;
    Changed();
}

bool TGIFImage::GetCorrupted() const {
    return FCorrupted ||
           std::any_of(FFrames.begin(), FFrames.end(), [](auto& f) { return f->IsCorrupted(); });
}

void TGIFImage::SetComment(const std::vector<AnsiString>& Lines) {
    UniqueData();
    FData->Comment = Lines;
}

void TGIFImage::UpdateScreenSize() {
    FScreenWidth = 0;
    FScreenHeight = 0;
    for (const auto& frame : FFrames) {
        FScreenWidth = std::max(FScreenWidth, frame->Item().Width + frame->TopLeft().X);
        FScreenHeight = std::max(FScreenHeight, frame->Item().Height + frame->TopLeft().Y);
    }
}

bool TGIFImage::GetEmpty() const {
    if (FFrames.empty())
        return true;
    const TGIFFrame& current = *FFrames[FFrameIndex < 0 ? 0 : std::min(FFrameIndex, Count() - 1)];
    return current.Item().RasterData.empty();
}
