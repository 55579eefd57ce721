// One frame of a GIF picture: its compressed raster, colour table, position and animation settings.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Persistent.h"
#include "imaging/GIFExtension.h"
#include "imaging/GIFLZWDecoder.h"
#include "imaging/GIFTypes.h"
#include "imaging/IndexedImage.h"

#include <functional>
#include <memory>
#include <vector>

class TGIFImage;
struct TGIFByteReader;
struct TGIFByteWriter;

// Frame data that frames of several pictures share after an assignment.
struct TGIFItem {
    // The code size byte and the data sub-blocks exactly as in the file; empty for a frame that has only a
    // bitmap.
    std::vector<uint8_t> RasterData;
    int Width = 0;
    int Height = 0;
    uint8_t DescriptorFlags = 0;
    TGIFBits ColorBits = 0;
    // The local table, or a copy of the global one.
    TGIFColorTable ColorTable;
};

class TGIFFrame : public TPersistent {
    KV_CLASS(TGIFFrame, TPersistent)
public:
    explicit TGIFFrame(TGIFImage* Owner);
    ~TGIFFrame() override;

    // Another frame shares its compressed data; a GIF picture gives its current frame; any other graphic
    // becomes the frame's bitmap; nullptr empties the frame.
    void Assign(TPersistent* Source) override;

    TGIFImage* OwnerImage() const { return FOwner; }
    const TGIFItem& Item() const { return *FItem; }
    std::vector<std::unique_ptr<TExtension>>& ExtensionList() { return FExtensions; }

    TPoint TopLeft() const { return FTopLeft; }
    void SetTopLeft(TPoint Value);
    bool IsInterlaced() const { return FInterlaced; }
    bool IsCorrupted() const { return FCorrupted; }
    bool IsGrayscale() const { return FGrayscale; }
    TColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor Value);
    // Position of the transparent colour in the frame's table, -1 without one.
    int TransparentIndex() const;
    uint16_t AnimateInterval() const { return FAnimateInterval; }
    void SetAnimateInterval(uint16_t Value);
    TDisposalMethod DisposalMethod() const { return FDisposal; }
    void SetDisposalMethod(TDisposalMethod Value);
    bool HasLocalColorTable() const { return FLocalColorTable; }
    int GetColorCount() const;

    // The decoded frame, decoded from the raster data on first demand; a frame without raster data gets an
    // empty bitmap.
    TBitmap* GetBitmap();
    // 0 for a frame with neither bitmap nor raster data.
    int GetWidth() const;
    int GetHeight() const;
    // The whole frame stretched into Rect; with Transparent the pixels of the transparent colour are left
    // out.
    void Draw(TCanvas* Canvas, const TRect& Rect, bool Transparent);
    // Compresses the frame's bitmap, reducing it to 256 colours first when it has more.
    void EncodeRasterData();
    // Turns the frame into shades of grey; a frame that has only a bitmap is compressed at once with Force.
    void GrayscaleImage(bool Force);

    // The frame's own raster: one index per pixel, decoded from the raster data; marks the frame corrupted
    // when the data was damaged. Raises for a frame larger than a bitmap may be.
    TGIFRaster DecodeRaster();

    // Reads the image descriptor, colour table and raster data, then applies the graphic control blocks.
    void LoadFromStream(TGIFByteReader& Reader);
    // The frame's parts of a file, written in this order after the image separator. The descriptor first
    // settles the bit count of a local table from its entry count; the table follows only for a frame that
    // has one; the raster data goes out exactly as stored.
    void WriteImageDescriptor(TGIFByteWriter& Writer);
    void WriteLocalColorMap(TGIFByteWriter& Writer) const;
    void WriteRasterData(TGIFByteWriter& Writer) const;

    // Compresses the image into the frame's raster data; its palette becomes the picture's global table when
    // that is still empty, else the frame's local table.
    void EncodeIndexed(const TIndexedImage& Image);
    // Rebuilds the graphic control block from the frame's settings and drops empty comments.
    void UpdateExtensions();

    // The sub-blocks of the last comment extension, which is appended first when there is none.
    std::vector<AnsiString>& GetComment();
    void SetComment(const std::vector<AnsiString>& Lines);

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    friend class TGIFImage;

    void Reset();
    void DecodeBitmap();
    // Runs a long step between the owner's starting and ending progress reports: the end is 100 %, or 0 %
    // with the error's message when the step fails.
    void WithProgress(const std::function<void()>& Step);
    // Passes a step's running percentage on to the owner; empty without an owner.
    std::function<void(int)> RunningProgress();
    // The frame's bitmap as palette indices: its own when it has 1, 4 or 8 bits per pixel, else reduced.
    TIndexedImage IndexedBitmap();
    void ApplyGraphicControls();
    void OwnerChanged();

    TGIFImage* FOwner;
    std::shared_ptr<TGIFItem> FItem;
    std::vector<std::unique_ptr<TExtension>> FExtensions;
    std::unique_ptr<TBitmap> FBitmap;
    TPoint FTopLeft;
    bool FInterlaced = false;
    bool FCorrupted = false;
    bool FGrayscale = false;
    TColor FTransparentColor = clNone;
    int FTransparentIndex = -1;
    uint16_t FAnimateInterval = 0;
    TDisposalMethod FDisposal = dmUndefined;
    bool FLocalColorTable = false;
};
