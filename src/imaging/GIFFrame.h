// One frame of a GIF picture: its compressed raster, colour table, position and animation settings.
#pragma once

#include "framework/Persistent.h"
#include "imaging/GIFExtension.h"
#include "imaging/GIFLZWDecoder.h"
#include "imaging/GIFTypes.h"
#include "imaging/IndexedImage.h"

#include <memory>
#include <vector>

class TGIFImage;
struct TGIFByteReader;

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

struct TGIFPoint {
    int X = 0;
    int Y = 0;
};

class TGIFFrame : public TPersistent {
public:
    explicit TGIFFrame(TGIFImage* Owner);

    TGIFImage* OwnerImage() const { return FOwner; }
    const TGIFItem& Item() const { return *FItem; }
    std::vector<std::unique_ptr<TExtension>>& ExtensionList() { return FExtensions; }

    TGIFPoint TopLeft() const { return FTopLeft; }
    void SetTopLeft(TGIFPoint Value);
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

    // The frame's own raster: one index per pixel, decoded from the raster data; marks the frame corrupted
    // when the data was damaged.
    TGIFRaster DecodeRaster();

    // Reads the image descriptor, colour table and raster data, then applies the graphic control blocks.
    void LoadFromStream(TGIFByteReader& Reader);

    // Compresses the image into the frame's raster data; its palette becomes the picture's global table when
    // that is still empty, else the frame's local table.
    void EncodeIndexed(const TIndexedImage& Image);
    // Rebuilds the graphic control block from the frame's settings and drops empty comments.
    void UpdateExtensions();

    // The sub-blocks of the last comment extension, which is appended first when there is none.
    std::vector<AnsiString>& GetComment();
    void SetComment(const std::vector<AnsiString>& Lines);

private:
    friend class TGIFImage;

    void Reset();
    void ApplyGraphicControls();
    void OwnerChanged();

    TGIFImage* FOwner;
    std::shared_ptr<TGIFItem> FItem;
    std::vector<std::unique_ptr<TExtension>> FExtensions;
    TGIFPoint FTopLeft;
    bool FInterlaced = false;
    bool FCorrupted = false;
    bool FGrayscale = false;
    TColor FTransparentColor = clNone;
    int FTransparentIndex = -1;
    uint16_t FAnimateInterval = 0;
    TDisposalMethod FDisposal = dmUndefined;
    bool FLocalColorTable = false;
};
