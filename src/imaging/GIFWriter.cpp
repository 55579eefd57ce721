// Writing pictures as GIF files: frames that have only a picture are compressed, graphic control blocks
// are rebuilt from the frames' settings.
#include "imaging/GIFByteWriter.h"
#include "imaging/GIFImage.h"
#include "imaging/GIFLZWEncoder.h"

#include <algorithm>

void TGIFFrame::UpdateExtensions() {
    TExtension* control = nullptr;
    // There is no early exit, so with several graphic control blocks the last one is updated.
    for (auto& extension : FExtensions)
        if (extension->Kind == ekGraphicControl)
            control = extension.get();
    // A block is added only when a setting differs from its default, so a plain frame does not
    // force the newer version below.
    if (!control && (FAnimateInterval != 0 || FDisposal != dmUndefined || FTransparentColor != clNone)) {
        FExtensions.push_back(std::make_unique<TExtension>(ekGraphicControl));
        control = FExtensions.back().get();
        // The header is written out as it stands after the label: the block size 4, then flags,
        // two delay bytes and the transparent index.
        control->Header = {4, 0, 0, 0, 0};
    }
    if (control) {
        TGIFGraphicControl fields = TGIFGraphicControl::From(*control);
        // GIF counts delays in hundredths of a second, so an interval of 250 is stored as 25, and
        // one below 10 as 0.
        fields.Delay = FAnimateInterval / 10;
        const int index = TransparentIndex();
        if (index >= 0) {
            fields.TransparentIndex = uint8_t(index);
            fields.Flags |= 1;
        } else {
            fields.Flags &= ~1;
        }
        // The disposal method sits in bits 2 to 4, so these are cleared first and the other flags
        // survive; dmRestoreBackground (2) becomes 8.
        fields.Flags = uint8_t((fields.Flags & ~0x1C) | (FDisposal << 2));
        fields.StoreIn(*control);
    }
    // Empty comments go before the check below, so that they alone do not raise the version to
    // 89a.
    std::erase_if(FExtensions, [](const auto& e) { return e->Kind == ekComment && e->Strings.empty(); });
    if (!FExtensions.empty() && FOwner)
        FOwner->FVersion = gv89a;
}

void TGIFFrame::EncodeIndexed(const TIndexedImage& Image) {
    // The raster is encoded without interlacing, and the descriptor flag is later taken from this
    // field, so the two must agree.
    FInterlaced = false;
    TGIFItem& item = *FItem;
    item.RasterData.clear();
    try {
        WithProgress([&] {
            item.RasterData = EncodeGIFRaster(Image.Pixels.data(), Image.Width, Image.Height,
                                              Image.BitsPerPixel, false, RunningProgress());
        });
    } catch (const EAbort&) {
        // An aborted encoding resets the frame before the exception goes on to the caller.
        Reset();
        throw;
    }
    TGIFColorTable table;
    table.Count = int(Image.Palette.size());
    std::copy(Image.Palette.begin(), Image.Palette.end(), table.Colors.begin());
    item.ColorTable = table;
    item.ColorBits = BitsForColorCount(table.Count);
    item.DescriptorFlags = 0;
    // The first palette to arrive while the image has no global table becomes that table;
    // otherwise the frame keeps its palette as a local one.
    if (FOwner && FOwner->FData->ColorTable.Count == 0) {
        FOwner->UniqueData();
        FOwner->FData->ColorTable = table;
        FOwner->FData->ColorBits = item.ColorBits;
        FLocalColorTable = false;
    } else {
        FLocalColorTable = true;
    }
    item.Width = Image.Width;
    item.Height = Image.Height;
    if (FOwner) {
        // The screen only grows here: a frame 100 wide at X 20 needs a screen width of at least
        // 120.
        FOwner->FScreenWidth = std::max(FOwner->FScreenWidth, item.Width + FTopLeft.X);
        FOwner->FScreenHeight = std::max(FOwner->FScreenHeight, item.Height + FTopLeft.Y);
    }
}

void TGIFFrame::WriteImageDescriptor(TGIFByteWriter& Writer) {
    TGIFItem& item = *FItem;
    Writer.Word(FTopLeft.X);
    Writer.Word(FTopLeft.Y);
    Writer.Word(item.Width);
    Writer.Word(item.Height);
    uint8_t flags = 0;
    if (FLocalColorTable) {
        item.ColorBits = BitsForColorCount(item.ColorTable.Count);
        // The format stores the table size as bits minus one beside the 0x80 marker, so 16 colours
        // need 4 bits and give 0x83.
        flags = uint8_t(0x80 + item.ColorBits - 1);
    }
    if (FInterlaced)
        flags |= 0x40;
    Writer.Byte(flags);
}

// Relies on the ColorBits that WriteImageDescriptor has just computed, so it must run after it;
// the table length must match the size announced there.
void TGIFFrame::WriteLocalColorMap(TGIFByteWriter& Writer) const {
    if (FLocalColorTable)
        Writer.Colors(FItem->ColorTable, FItem->ColorBits);
}

void TGIFFrame::WriteRasterData(TGIFByteWriter& Writer) const {
    // Nothing is added around the data, so RasterData must already hold the code size byte, the
    // sub-blocks and their terminator.
    Writer.Append(FItem->RasterData);
}

void TGIFImage::WriteStream(TStream& Stream, bool WithLength) {
    if (FFrames.empty())
        throw EInvalidGraphicOperation(GIFMessages::NoDataToWrite);
    // Comes before the signature and the screen descriptor because encoding can raise FVersion,
    // supply the global colour table and enlarge the screen.
    EncodeFrames(false);
    if (!FData->Comment.empty())
        FVersion = gv89a;

    TGIFByteWriter out;
    const AnsiString signature = "GIF" + GIFVersionName(FVersion == gvUnknown ? gv87a : FVersion);
    out.Bytes.assign(signature.begin(), signature.end());

    UpdateScreenSize();
    out.Word(FScreenWidth);
    out.Word(FScreenHeight);
    const TGIFColorTable& global = FData->ColorTable;
    if (global.Count > 0) {
        // Colour resolution goes in bits 4 to 6 and table size in bits 0 to 2, both as bits minus
        // one: 200 colours at 8 bits give 0xF7.
        out.Byte(uint8_t(0x80 + (BitsForColorCount(global.Count) - 1) * 16 + (FData->ColorBits - 1)));
        // A background colour missing from the table yields -1, which is stored as index 0.
        out.Byte(uint8_t(std::max(global.IndexOf(FBackgroundColor), 0)));
    } else {
        out.Byte(0);
        out.Byte(0);
    }
    out.Byte(FData->AspectByte);
    if (global.Count > 0)
        out.Colors(global, FData->ColorBits);

    if (FLooping && FFrames.size() > 1) {
        static const char identifier[] = "NETSCAPE2.0";
        out.Byte(0x21);
        out.Byte(0xFF);
        out.Byte(11);
        // Exactly 11 characters are copied, leaving out the literal's closing zero byte.
        out.Bytes.insert(out.Bytes.end(), identifier, identifier + 11);
        // One sub-block of three bytes, the identifier 1 and the 16-bit repeat count, followed by
        // the empty block that ends the extension.
        out.Byte(3);
        out.Byte(1);
        out.Word(FRepeatCount);
        out.Byte(0);
    }

    // A frame's extensions must precede its image descriptor, since a graphic control block
    // applies to the image that follows it.
    for (const auto& frame : FFrames) {
        for (const auto& extension : frame->FExtensions) {
            out.Byte(0x21);
            out.Byte(extension->Label());
            out.Bytes.insert(out.Bytes.end(), extension->Header.begin(), extension->Header.end());
            out.SubBlocks(extension->Strings);
        }
        out.Byte(0x2C);
        frame->WriteImageDescriptor(out);
        frame->WriteLocalColorMap(out);
        frame->WriteRasterData(out);
    }

    if (!FData->Comment.empty()) {
        out.Byte(0x21);
        out.Byte(0xFE);
        out.SubBlocks(FData->Comment);
    }
    out.Byte(0x3B);

    // The file is complete in memory by now, so its length can go ahead of it, low byte first, and
    // an earlier failure has written nothing to Stream.
    if (WithLength) {
        const uint32_t size = uint32_t(out.Bytes.size());
        const uint8_t count[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                                  uint8_t(size >> 24)};
        Stream.WriteBuffer(count, 4);
    }
    Stream.WriteBuffer(out.Bytes.data(), int64_t(out.Bytes.size()));
}

void TGIFImage::EncodeFrames(bool ReDecode) {
    for (const auto& frame : FFrames) {
        // Existing raster data is kept as it is, so only frames without it are compressed.
        if (frame->FItem->RasterData.empty()) {
            frame->EncodeRasterData();
            // With ReDecode, a bitmap without a palette is dropped and requested again through
            // GetBitmap; an abort there is swallowed, as the encoded data already exists.
            if (ReDecode && frame->FBitmap && frame->FBitmap->Palette().empty()) {
                frame->FBitmap.reset();
                try {
                    frame->GetBitmap();
                } catch (const EAbort&) {
                }
            }
        }
        frame->UpdateExtensions();
    }
}
