// Reading GIF files into the picture model; frames keep their raster data compressed until needed.
#include "imaging/GIFByteReader.h"
#include "imaging/GIFImage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr uint8_t ExtensionIntroducer = 0x21; // "!"
constexpr uint8_t ImageIntroducer = 0x2C;     // ","
constexpr uint8_t Trailer = 0x3B;             // ";"

// Bits must be 1 to 8, as the callers' (flags & 7) + 1 ensures. A value of 3 gives 8 entries, read
// from 24 bytes.
void ReadColorTable(TGIFByteReader& Reader, TGIFBits Bits, TGIFColorTable& Table) {
    Table.Count = 1 << Bits;
    for (int i = 0; i < Table.Count; ++i) {
        TGIFColorItem& item = Table.Colors[i];
        item.Red = Reader.Byte();
        item.Green = Reader.Byte();
        item.Blue = Reader.Byte();
    }
}

// Stops at the zero-length terminator or, without an error, where the data ends. Each sub-block
// stays a string of its own, which IsLoopingBlock relies on when it looks at the first one.
void ReadSubBlocks(TGIFByteReader& Reader, std::vector<AnsiString>& Strings) {
    while (!Reader.AtEnd()) {
        const size_t length = Reader.Byte();
        if (length == 0)
            break;
        AnsiString block(length, '\0');
        Reader.Read(block.data(), length);
        Strings.push_back(std::move(block));
    }
}

// Expects the introducer to be consumed already, so the first byte is the label.
std::unique_ptr<TExtension> ReadExtension(TGIFByteReader& Reader) {
    const uint8_t label = Reader.Byte();
    TGIFExtensionKind kind;
    switch (label) {
    case 0xF9:
        kind = ekGraphicControl;
        break;
    case 0xFE:
        kind = ekComment;
        break;
    case 0x01:
        kind = ekPlainText;
        break;
    case 0xFF:
        kind = ekApplication;
        break;
    // A label outside the four known kinds ends the whole load with an exception rather than being
    // skipped.
    default: {
        char text[64];
        std::snprintf(text, sizeof text, GIFMessages::UnknownExtension, label);
        throw EInvalidGraphicOperation(text);
    }
    }
    auto extension = std::make_unique<TExtension>(kind);
    if (kind != ekComment) {
        // The fixed block is read at the size it declares.
        const uint8_t size = Reader.Byte();
        // The size byte is kept in front of the block: a size of 11 gives 12 bytes, with the
        // contents starting at index 1.
        extension->Header.resize(size + 1);
        extension->Header[0] = size;
        Reader.Read(extension->Header.data() + 1, size);
    }
    ReadSubBlocks(Reader, extension->Strings);
    return extension;
}

// The identifier is compared over as many bytes as the block's size gives, at most its 11 letters.
bool IsLoopingBlock(const TExtension& Extension) {
    static constexpr const char* identifiers[] = {"NETSCAPE2.0", "ANIMEXTS1.0"};
    const auto& header = Extension.Header;
    if (Extension.Strings.empty())
        return false;
    const AnsiString& data = Extension.Strings.front();
    // The three bytes are a marker of 1 and the two count bytes; this check is what lets
    // ReadStream read loop[1] and loop[2] without testing the length again.
    if (data.size() < 3 || data[0] != 1)
        return false;
    const size_t compared = std::min<size_t>(header[0], 11);
    return std::any_of(std::begin(identifiers), std::end(identifiers),
                       [&](const char* id) { return std::equal(id, id + compared, header.begin() + 1); });
}

// Text alone sets how many bytes are compared, so Bytes must hold at least that many; it needs no
// terminator.
bool EqualsIgnoringCase(const uint8_t* Bytes, const char* Text) {
    for (; *Text; ++Text, ++Bytes)
        if (std::toupper(*Bytes) != std::toupper(uint8_t(*Text)))
            return false;
    return true;
}

} // namespace

// Letter case is ignored, so "gif89A" passes as 89a. Any version other than 87a and 89a is
// refused.
void TGIFImage::ReadSignature(TGIFByteReader& Reader) {
    uint8_t header[6];
    Reader.Read(header, 6);
    if (!EqualsIgnoringCase(header, "GIF"))
        throw EInvalidGraphicOperation(GIFMessages::UnknownVersion);
    if (EqualsIgnoringCase(header + 3, "87a"))
        FVersion = gv87a;
    else if (EqualsIgnoringCase(header + 3, "89a"))
        FVersion = gv89a;
    else
        throw EInvalidGraphicOperation(GIFMessages::UnknownVersion);
}

void TGIFImage::ReadStream(int64_t Count, TStream& Source, bool DecodeFirstFrame) {
    // The old picture is dropped before anything is checked, so a failed load does not bring it
    // back.
    NewImage();
    // A count beyond what the source holds is refused before anything is allocated for it.
    if (Count > Source.Remaining())
        throw EReadError(GIFMessages::StreamRead);
    // A negative count becomes 0: the picture stays empty, yet Changed is still called at the end.
    Count = std::max<int64_t>(Count, 0);
    // Bytes already in memory are parsed where they are; others are read into memory first.
    std::vector<uint8_t> copy;
    const uint8_t* bytes;
    if (auto* memory = dynamic_cast<TMemoryStream*>(&Source)) {
        bytes = memory->Memory() + memory->Position();
        // The stream moves past all Count bytes before parsing, just as ReadBuffer does in the
        // other branch, so its final position does not depend on where the parser stops. Frames
        // copy their raster data, so none points into this memory later.
        memory->Seek(Count, TSeekOrigin::soCurrent);
    } else {
        copy.resize(size_t(Count));
        Source.ReadBuffer(copy.data(), Count);
        bytes = copy.data();
    }

    if (Count > 0) {
        TGIFByteReader reader{bytes, size_t(Count)};
        ReadSignature(reader);

        // NewImage has just made this block, so no other picture shares it and UniqueData is not
        // needed.
        TGIFData& data = *FData;
        FScreenWidth = reader.Word();
        FScreenHeight = reader.Word();
        const uint8_t flags = reader.Byte();
        const uint8_t background = reader.Byte();
        data.AspectByte = reader.Byte();
        // Flags of F7 mean 8 colour bits, a resolution of 8 and, by the top bit, a global table of
        // 256 entries.
        data.ColorBits = (flags & 7) + 1;
        data.ColorResolution = ((flags >> 4) & 7) + 1;
        if (flags & 0x80)
            ReadColorTable(reader, data.ColorBits, data.ColorTable);
        // An index outside the table, or a file without one, leaves the background at clNone.
        if (background < data.ColorTable.Count)
            FBackgroundColor = GIFItemToColor(data.ColorTable.Colors[background]);

        // Holds the extension blocks read since the last image; the next image takes them over.
        std::vector<std::unique_ptr<TExtension>> group;
        uint8_t introducer = reader.NextIntroducer();
        while (introducer != 0 && introducer != Trailer && !reader.AtEnd()) {
            while (introducer == ExtensionIntroducer) {
                auto extension = ReadExtension(reader);
                if (extension->Kind == ekPlainText) {
                    group.clear(); // text drawn over the picture cancels the blocks that prepared it
                } else if (extension->Kind == ekApplication) {
                    // Application blocks never join the group; a looping block only sets the two
                    // loop fields, and others are dropped.
                    if (IsLoopingBlock(*extension)) {
                        const AnsiString& loop = extension->Strings.front();
                        FLooping = true;
                        // The low byte comes first: 10 27 in hex is 10000. The casts keep bytes
                        // from 80 hex up from turning negative, and FF FF, or 65535, is held at
                        // 30000.
                        FRepeatCount = std::min(uint8_t(loop[1]) | uint8_t(loop[2]) << 8, 30000);
                    }
                } else {
                    group.push_back(std::move(extension));
                }
                // Data that ends without a trailer is treated as if the trailer were there.
                introducer = reader.AtEnd() ? Trailer : reader.NextIntroducer();
            }

            if (introducer == ImageIntroducer) {
                auto frame = std::make_unique<TGIFFrame>(this);
                if (data.ColorTable.Count > 0)
                    frame->FItem->ColorBits = data.ColorBits;
                // The blocks must be attached before LoadFromStream, which ends by applying the
                // graphic controls among them. Clearing the moved-from group makes sure the next
                // frame starts with none.
                frame->FExtensions = std::move(group);
                group.clear();
                frame->LoadFromStream(reader);
                // Added only after it has loaded, so a frame whose loading throws never enters the
                // list.
                FFrames.push_back(std::move(frame));
                introducer = reader.AtEnd() ? Trailer : reader.NextIntroducer();
                // Once a frame has been read, an unexpected byte ends the file quietly, whereas
                // one met before any frame raises an error further down.
                if (introducer != ExtensionIntroducer && introducer != ImageIntroducer)
                    break;
            } else if (FData->Comment.empty() && !group.empty()) {
                // Comments with no image after them become the picture's comment. Two blocks
                // holding a, b and c become four strings: a, b, the blank-line separator and c.
                for (const auto& extension : group) {
                    if (extension->Kind != ekComment)
                        continue;
                    if (!FData->Comment.empty())
                        FData->Comment.push_back("\r\n\r\n");
                    FData->Comment.insert(FData->Comment.end(), extension->Strings.begin(),
                                          extension->Strings.end());
                }
                group.clear();
            } else {
                group.clear();
                // The group is empty by now, so nothing is left to consume and an unknown
                // introducer can only be an error.
                if (introducer != 0 && introducer != Trailer)
                    throw EReadError(GIFMessages::StreamRead);
            }
        }
    }

    if (!FFrames.empty()) {
        FFrameIndex = 0;
        if (DecodeFirstFrame) {
            try {
                FFrames.front()->GetBitmap();
            } catch (...) {
                // Only the first frame is removed; later ones stay, with the new first one
                // current. Because of the rethrow, Changed is not called.
                FFrames.erase(FFrames.begin());
                FFrameIndex = FFrames.empty() ? -1 : 0;
                throw;
            }
        }
    }
    SetPaletteModified(true);
    Changed(this);
}

// Starts just after the image introducer. The compressed data is only measured block by block and
// copied, not decoded, and the reader is left behind it for the next introducer.
void TGIFFrame::LoadFromStream(TGIFByteReader& Reader) {
    try {
        TGIFItem& item = *FItem;
        const int left = Reader.Word();
        const int top = Reader.Word();
        int width = Reader.Word();
        int height = Reader.Word();
        const uint8_t flags = Reader.Byte();
        FInterlaced = (flags & 0x40) != 0;
        if (flags & 0x80) {
            item.ColorBits = (flags & 7) + 1;
            ReadColorTable(Reader, item.ColorBits, item.ColorTable);
            FLocalColorTable = true;
        } else {
            // Left blank for now; the picture's global table is copied in once the raster data has
            // been read.
            item.ColorTable = TGIFColorTable();
            FLocalColorTable = false;
        }

        if (Reader.AtEnd()) {
            if (!GIFLoadCorrupted)
                throw EReadError(GIFMessages::StreamRead);
            FCorrupted = true;
        } else {
            // The code size byte belongs to the raster data, as DecodeGIFRaster expects it in
            // front of the sub-blocks.
            const size_t start = Reader.Pos++;
            while (!Reader.AtEnd()) {
                const size_t length = Reader.Data[Reader.Pos];
                // A block takes its length byte as well: a length of 255 needs 256 bytes, so with
                // 100 left the file is cut short. When that is tolerated, the complete blocks
                // before it are kept and the reader jumps to the end, which also ends the loop in
                // ReadStream.
                if (length + 1 > Reader.Left()) {
                    if (!GIFLoadCorrupted)
                        throw EReadError(GIFMessages::StreamRead);
                    FCorrupted = true;
                    item.RasterData.assign(Reader.Data + start, Reader.Data + Reader.Pos);
                    Reader.Pos = Reader.Size;
                    break;
                }
                Reader.Pos += length + 1;
                if (length == 0)
                    break;
            }
            // The copy includes the terminator when there is one. A damaged frame already received
            // its shortened data above.
            if (!FCorrupted)
                item.RasterData.assign(Reader.Data + start, Reader.Data + Reader.Pos);
        }

        FTopLeft = {left, top};
        const TGIFImage& owner = *FOwner;
        // A width or height of 0 takes the screen's size instead.
        item.Width = width != 0 ? width : owner.FScreenWidth;
        item.Height = height != 0 ? height : owner.FScreenHeight;
        item.DescriptorFlags = flags;
        // Must come before the graphic controls are applied, since they look up the transparent
        // colour in the frame's own table.
        if (!FLocalColorTable)
            item.ColorTable = owner.FData->ColorTable;
        ApplyGraphicControls();
    } catch (...) {
        FItem->RasterData.clear();
        throw;
    }
}

// Applies the controls in the order they were read, so a later one overrides an earlier one. The
// interval is the exception: the present value is the lower bound of its clamp, so a control can
// lengthen it but not shorten it.
void TGIFFrame::ApplyGraphicControls() {
    for (const auto& extension : FExtensions) {
        if (extension->Kind != ekGraphicControl)
            continue;
        const TGIFGraphicControl control = TGIFGraphicControl::From(*extension);
        const TGIFColorTable& table = FItem->ColorTable;
        if (control.Flags & 1) {
            // An index beyond the table is ignored and leaves the transparency as it was.
            if (control.TransparentIndex < table.Count) {
                FTransparentIndex = control.TransparentIndex;
                FTransparentColor = GIFItemToColor(table.Colors[control.TransparentIndex]);
            }
        } else {
            FTransparentIndex = -1;
            FTransparentColor = clNone;
        }
        // Delays beyond 16 bits are held at the longest one rather than wrapped round.
        FAnimateInterval = uint16_t(std::clamp<int>(control.Delay * 10, FAnimateInterval, 65535));
        // Bits 2 to 4 hold the disposal: flags of 9 mean method 2 with transparency on.
        FDisposal = TDisposalMethod((control.Flags >> 2) & 7);
    }
}
