/*
 * Parses RIFF animated cursors into frames and passes those on as icons, bitmap strips, icon lists
 * or GIF frames. Loading ends in ReadData: the header chunk creates one frame per step, rate and
 * sequence chunks adjust those frames, and each image is then attached to the steps that name its
 * number. A step's number therefore has to be set before the images arrive. ReadData empties the
 * old contents first and leaves nothing behind when it raises a read error.
 */
#include "imaging/AnimatedCursorImage.h"

#include "framework/Canvas.h"
#include "framework/FilerExceptions.h"
#include "imaging/BitmapConversion.h"
#include "imaging/CursorFile.h"
#include "imaging/GIFImage.h"
#include "imaging/IconList.h"
#include "imaging/NotImplemented.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

KV_PUBLISHED(TIconFrame) {}
KV_PUBLISHED(TAnimatedCursorImage) {}

namespace {

constexpr const char* ReadError = "Stream read error";
constexpr uint32_t IconFramesFlag = 1;
constexpr size_t HeaderBytes = 36;
constexpr size_t MaxInfoText = 255;

[[noreturn]] void Fail() {
    throw EReadError(ReadError);
}

// Assembles the value byte by byte, lowest first, so P needs no alignment and the host's byte
// order does not matter. The caller guarantees four bytes.
uint32_t Le32(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

// One chunk: its 4-letter identifier, and its data, which lies wholly inside the file.
struct TChunk {
    const uint8_t* Tag;
    const uint8_t* Data;
    size_t Size;
    bool Is(const char* Id) const { return std::memcmp(Tag, Id, 4) == 0; }
};

// Walks the chunks of [Begin, End): each chunk's declared size is checked against what is left, and the
// next chunk starts after the data padded to an even length.
class TChunkReader {
public:
    TChunkReader(const uint8_t* Begin, const uint8_t* End) : FAt(Begin), FEnd(End) {}
    // A chunk head takes 8 bytes, identifier and size. Next reads them unchecked, so call it only
    // after this returned true; a tail of 1 to 7 bytes simply ends the walk.
    bool HasTag() const { return FEnd - FAt >= 8; }
    // Nothing (and no move) for a chunk that claims more bytes than are left.
    std::optional<TChunk> Next() {
        const size_t Size = Le32(FAt + 4);
        const size_t Left = size_t(FEnd - FAt) - 8;
        if (Size > Left)
            return std::nullopt;
        TChunk Chunk{FAt, FAt + 8, Size};
        // The pad byte is skipped only if it is there, which keeps FAt from passing FEnd. With
        // Size 5 and Left 6 the move is 14 bytes; with Left 5 it is 13.
        FAt += 8 + Size + std::min<size_t>(Size & 1, Left - Size);
        return Chunk;
    }

private:
    const uint8_t* FAt;
    const uint8_t* FEnd;
};

AnsiString InfoText(const TChunk& Chunk) {
    // The text ends at its first zero byte, at the end of the chunk or after 255 bytes, so the
    // file need not terminate it.
    const size_t Length = std::min(MaxInfoText, Chunk.Size);
    const auto* Text = reinterpret_cast<const char*>(Chunk.Data);
    return AnsiString(Text, strnlen(Text, Length));
}

} // namespace

TIconFrame::TIconFrame(int ImageNumber, uint32_t Rate) : FRate(Rate), FImageNumber(ImageNumber) {}

void TIconFrame::Assign(TPersistent* Source) {
    if (auto* Frame = dynamic_cast<TIconFrame*>(Source)) {
        // Copying a frame onto itself would replace FIcon with a new icon before the old one had
        // been read.
        if (Frame == this)
            return;
        if (Frame->FIcon) {
            FIcon = std::make_unique<TIcon>();
            FIcon->Assign(Frame->FIcon.get());
        } else {
            FIcon.reset();
        }
        FIsIcon = Frame->FIsIcon;
        FTag = Frame->FTag;
        FHotSpot = Frame->FHotSpot;
        FRate = Frame->FRate;
        FImageNumber = Frame->FImageNumber;
        return;
    }
    TPersistent::Assign(Source);
}

TAnimatedCursorImage::TAnimatedCursorImage() = default;
TAnimatedCursorImage::~TAnimatedCursorImage() = default;

void TAnimatedCursorImage::Clear() {
    FFrames.clear();
    FHeader = TAniHeader{};
    FTitle.clear();
    FCreator.clear();
    FSourceColorCount = 0;
}

void TAnimatedCursorImage::Assign(TPersistent* Source) {
    if (Source == nullptr) {
        Clear();
        return;
    }
    auto* Cursor = dynamic_cast<TAnimatedCursorImage*>(Source);
    if (Cursor == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    if (Cursor == this)
        return;
    try {
        Clear();
        FHeader = Cursor->FHeader;
        FTitle = Cursor->FTitle;
        FCreator = Cursor->FCreator;
        FSourceColorCount = Cursor->FSourceColorCount;
        for (const auto& Frame : Cursor->FFrames) {
            auto Copy = std::make_unique<TIconFrame>(Frame->FImageNumber, Frame->FRate);
            Copy->Assign(Frame.get());
            FFrames.push_back(std::move(Copy));
        }
    } catch (...) {
        Clear();
        throw;
    }
}

uint32_t TAnimatedCursorImage::GetDefaultRate() const {
    // A rate unit of 1/60 s is 100/6 ms: 6 gives 100, and 10 gives 166, rounded down. Working in
    // 64 bits and capping the result keeps a large rate from wrapping.
    return uint32_t(
        std::min<uint64_t>(uint64_t(FHeader.Rate) * 100 / 6, std::numeric_limits<uint32_t>::max()));
}

void TAnimatedCursorImage::LoadFromStream(TStream& Stream) {
    // A position beyond the end counts as nothing left. With no bytes to read, ReadData is not
    // called and the image keeps what it held.
    const int64_t Count = std::max<int64_t>(Stream.Size() - Stream.Position(), 0);
    std::vector<uint8_t> Data(size_t(Count), 0);
    Stream.ReadBuffer(Data.data(), Count);
    if (!Data.empty())
        ReadData(Data);
}

void TAnimatedCursorImage::SaveToStream(TStream&) {
    Imutils::NotImplemented();
}

void TAnimatedCursorImage::LoadFromFile(const std::string& FileName) {
    try {
        TMemoryStream Stream;
        Stream.LoadFromFile(FileName);
        LoadFromStream(Stream);
    } catch (...) {
        Clear();
        throw;
    }
}

void TAnimatedCursorImage::ReadData(const std::vector<uint8_t>& Data) {
    const uint8_t* Begin = Data.data();
    const uint8_t* End = Begin + Data.size();
    Clear();
    // The size stored in bytes 4 to 7 is not consulted; the walk below is bounded by the real
    // length of Data.
    if (Data.size() < 12 || std::memcmp(Begin, "RIFF", 4) != 0 || std::memcmp(Begin + 8, "ACON", 4) != 0)
        Fail();
    try {
        // Declared outside the loop because rates, sequence entries and images may be spread over
        // several chunks, and their numbering runs on across them.
        size_t NextRate = 0, NextSequence = 0, ImageNumber = 0;
        TChunkReader Chunks(Begin + 12, End);
        while (Chunks.HasTag()) {
            const std::optional<TChunk> Next = Chunks.Next();
            if (!Next)
                Fail();
            const TChunk& Chunk = *Next;
            if (Chunk.Is("anih")) {
                if (Chunk.Size < HeaderBytes)
                    Fail();
                uint32_t Fields[9];
                for (size_t i = 0; i < 9; ++i)
                    Fields[i] = Le32(Chunk.Data + i * 4);
                FHeader = {Fields[0], Fields[1], Fields[2], Fields[3], Fields[4],
                           Fields[5], Fields[6], Fields[7], Fields[8]};
                // Every step needs at least a sequence entry or an image of its own in the file.
                if ((FHeader.Flags & IconFramesFlag) == 0 || FHeader.Frames == 0 ||
                    FHeader.Steps > Data.size() / 4)
                    Fail();
                FFrames.clear();
                // Each step starts out with the image of its own number and the header's rate,
                // which is what a file without rate or sequence chunks plays. By the limit above,
                // a 400-byte file gets at most 100 steps. Zero steps are accepted; the images then
                // become extra frames.
                for (uint32_t Step = 0; Step < FHeader.Steps; ++Step)
                    FFrames.push_back(std::make_unique<TIconFrame>(int(Step), FHeader.Rate));
            } else if (Chunk.Is("rate") || Chunk.Is("seq ")) {
                // One value per step, in as many chunks as the file likes.
                size_t& Next = Chunk.Is("rate") ? NextRate : NextSequence;
                // Values beyond the last step and a tail shorter than 4 bytes are ignored. Ahead
                // of the header chunk FFrames is empty, so these chunks have no effect there.
                for (size_t At = 0; At + 4 <= Chunk.Size && Next < FFrames.size(); At += 4, ++Next) {
                    const uint32_t Value = Le32(Chunk.Data + At);
                    // An image number is capped so that it cannot turn negative as an int, where
                    // -1 marks an image that no step shows.
                    if (Chunk.Is("rate"))
                        FFrames[Next]->FRate = Value;
                    else
                        FFrames[Next]->FImageNumber = int(std::min<uint32_t>(Value, INT32_MAX));
                }
            } else if (Chunk.Is("LIST") && Chunk.Size >= 4 && std::memcmp(Chunk.Data, "fram", 4) == 0) {
                TChunkReader Items(Chunk.Data + 4, Chunk.Data + Chunk.Size);
                while (Items.HasTag()) {
                    const std::optional<TChunk> NextItem = Items.Next();
                    if (!NextItem)
                        Fail();
                    const TChunk& Item = *NextItem;
                    if (!Item.Is("icon"))
                        continue;
                    const TCursorFile Image = ReadCursorFile(Item.Data, Item.Size);
                    // An entry that yields no icon ends this list, but frames already filled stay
                    // and the outer walk goes on.
                    if (!Image.Icon)
                        break;
                    FSourceColorCount = std::max(FSourceColorCount, Image.ColorCount);
                    // Gives each frame an icon object of its own, so steps that show the same
                    // image do not share one.
                    const auto Attach = [&](TIconFrame& Frame) {
                        Frame.FIcon = std::make_unique<TIcon>();
                        Frame.FIcon->Assign(Image.Icon.get());
                        std::copy_n(Item.Tag, 4, Frame.FTag.begin());
                        std::copy_n(Item.Tag + 4, 4, Frame.FTag.begin() + 4);
                        Frame.FHotSpot = Image.HotSpot;
                        Frame.FIsIcon = Image.IsIcon;
                    };
                    bool Shown = false;
                    // One image can serve several steps: with the sequence 0, 1, 0, image 0 goes
                    // to steps 0 and 2, and image 1 to step 1.
                    for (auto& Frame : FFrames)
                        if (Frame->FImageNumber == int(ImageNumber)) {
                            Attach(*Frame);
                            Shown = true;
                        }
                    // An image that no step names is kept as an additional frame at the end, at
                    // the header's rate.
                    if (!Shown) {
                        FFrames.push_back(std::make_unique<TIconFrame>(-1, FHeader.Rate));
                        Attach(*FFrames.back());
                    }
                    ++ImageNumber;
                }
            } else if (Chunk.Is("LIST") && Chunk.Size >= 4 && std::memcmp(Chunk.Data, "INFO", 4) == 0) {
                TChunkReader Items(Chunk.Data + 4, Chunk.Data + Chunk.Size);
                while (Items.HasTag()) {
                    const std::optional<TChunk> Item = Items.Next();
                    if (!Item)
                        break; // a sub-chunk longer than the list ends the list
                    if (Item->Is("INAM"))
                        FTitle = InfoText(*Item);
                    else if (Item->Is("IART"))
                        FCreator = InfoText(*Item);
                }
            }
        }
        // Steps whose image never came are dropped, so every frame left has an icon, which
        // AssignToBitmap relies on. The header's Frames then becomes the number of frames kept,
        // while Steps stays as read.
        std::erase_if(FFrames, [](const auto& Frame) { return !Frame->FIcon; });
        if (FFrames.empty())
            Fail();
        FHeader.Frames = uint32_t(FFrames.size());
    } catch (const EReadError&) {
        Clear();
        throw;
    } catch (const Exception&) {
        // Other framework exceptions are turned into the same read error, so callers have one type
        // to expect.
        Clear();
        Fail();
    }
}

void TAnimatedCursorImage::AssignToBitmap(TBitmap* Bitmap, TColor BackColor, bool Vertical,
                                          bool ReduceColors) {
    if (FFrames.empty()) {
        Bitmap->Assign(nullptr);
        return;
    }
    // The first icon sets the cell size: four frames of 32 by 32 make a strip of 128 by 32, or 32
    // by 128 when vertical.
    const int W = GetIcon(0)->Width(), H = GetIcon(0)->Height();
    const int N = int(FFrames.size());
    TBitmap Strip;
    Strip.SetSize(Vertical ? W : W * N, Vertical ? H * N : H);
    Strip.Canvas()->Brush()->SetColor(BackColor);
    Strip.Canvas()->FillRect(TRect{0, 0, Strip.Width(), Strip.Height()});
    for (int i = 0; i < N; ++i) {
        TIcon* Icon = GetIcon(i);
        Strip.Canvas()->Draw(Vertical ? 0 : i * Icon->Width(), Vertical ? i * Icon->Height() : 0, Icon);
    }
    if (ReduceColors) {
        // At least 16 colours are asked for, so a 2-colour cursor gets a 4-bit bitmap. The stream
        // comes back rewound, ready to load.
        auto Reduced = BitmapToMemory(Strip, std::max<int>(FSourceColorCount, 16));
        Bitmap->LoadFromStream(*Reduced);
    } else {
        Bitmap->Assign(&Strip);
    }
}

void TAnimatedCursorImage::Draw(TCanvas* Canvas, const TRect& R) {
    if (!FFrames.empty())
        Canvas->Draw(R.Left, R.Top, GetIcon(0));
}

void TAnimatedCursorImage::AssignTo(TPersistent* Dest) {
    if (auto* Icon = dynamic_cast<TIcon*>(Dest)) {
        Icon->Assign(FFrames.empty() ? nullptr : GetIcon(0));
    } else if (auto* Bitmap = dynamic_cast<TBitmap*>(Dest)) {
        AssignToBitmap(Bitmap, Bitmap->Canvas()->Brush()->Color(), false, true);
    } else if (auto* List = dynamic_cast<TIconList*>(Dest)) {
        List->BeginUpdate();
        List->Clear();
        for (const auto& Frame : FFrames)
            List->Add(Frame->Icon());
        List->EndUpdate();
    } else if (auto* Gif = dynamic_cast<TGIFImage*>(Dest)) {
        Gif->Clear();
        Gif->SetBackgroundColor(clWindow);
        for (const auto& Frame : FFrames) {
            const int Index = Gif->AddFrame(Frame->Icon());
            // The interval has 16 bits, so the milliseconds are capped: rate 60 gives 1000, and
            // 3933 or more gives 65535.
            Gif->GetFrame(Index)->SetAnimateInterval(
                uint16_t(std::min<uint64_t>(uint64_t(Frame->Rate()) * 100 / 6, UINT16_MAX)));
        }
    } else {
        TPersistent::AssignTo(Dest);
    }
}
