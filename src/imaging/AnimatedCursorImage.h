// Animated cursor files (RIFF "ACON", .ani): a list of icon frames with their rates, which a GIF picture can
// take over, or which can be laid out side by side on one bitmap.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Icon.h"
#include "framework/Persistent.h"
#include "rtl/Stream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The "anih" chunk: every field 32 bits.
struct TAniHeader {
    uint32_t Size = 0;
    uint32_t Frames = 0; // cursor images
    uint32_t Steps = 0;  // frames shown
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t BitCount = 0;
    uint32_t Planes = 0;
    uint32_t Rate = 0; // 1/60 s
    uint32_t Flags = 0;
};

// One step of the animation: the cursor image it shows, and for how long.
class TIconFrame : public TPersistent {
    KV_CLASS(TIconFrame, TPersistent)
public:
    TIconFrame(int ImageNumber, uint32_t Rate);
    // Another frame is copied whole, its icon by value.
    void Assign(TPersistent* Source) override;

    TIcon* Icon() const { return FIcon.get(); }
    bool IsIcon() const { return FIsIcon; }
    // Identifier and size of the frame's "icon" chunk, as read.
    const std::array<uint8_t, 8>& Tag() const { return FTag; }
    TPoint HotSpot() const { return FHotSpot; }
    uint32_t Rate() const { return FRate; }
    // -1 for a frame made for an image beyond the step list.
    int ImageNumber() const { return FImageNumber; }

private:
    friend class TAnimatedCursorImage;

    std::unique_ptr<TIcon> FIcon;
    bool FIsIcon = false;
    std::array<uint8_t, 8> FTag{};
    TPoint FHotSpot;
    uint32_t FRate;
    int FImageNumber;
};

class TAnimatedCursorImage : public TPersistent {
    KV_CLASS(TAnimatedCursorImage, TPersistent)
public:
    TAnimatedCursorImage();
    ~TAnimatedCursorImage() override;

    // Another cursor image is copied whole; nullptr clears.
    void Assign(TPersistent* Source) override;

    // From the stream's position to its end. Malformed data raises EReadError "Stream read error" and
    // leaves the image empty.
    virtual void LoadFromStream(TStream& Stream);
    // Writing animated cursors is not offered: the not-implemented stop.
    virtual void SaveToStream(TStream& Stream);
    virtual void LoadFromFile(const std::string& FileName);
    // Parses the bytes of a whole file.
    void ReadData(const std::vector<uint8_t>& Data);

    void Clear();
    int GetIconCount() const { return int(FFrames.size()); }
    TIcon* GetIcon(int Index) const { return FFrames.at(size_t(Index))->Icon(); }
    TIconFrame* GetFrame(int Index) const { return FFrames.at(size_t(Index)).get(); }
    const TAniHeader& Header() const { return FHeader; }
    const AnsiString& GetTitle() const { return FTitle; }
    const AnsiString& GetCreator() const { return FCreator; }
    // The largest colour count of the cursor images: 2, 16 or 256 for 1, 4 or 8 bits per pixel, else 0.
    uint16_t SourceColorCount() const { return FSourceColorCount; }
    // The header's rate in milliseconds.
    uint32_t GetDefaultRate() const;

    // The frames side by side (or one under the other) on a bitmap filled with BackColor, reduced to
    // max(SourceColorCount, 16) colours when asked; an empty bitmap without frames.
    void AssignToBitmap(TBitmap* Bitmap, TColor BackColor, bool Vertical, bool ReduceColors);
    // Draws the first icon at its own size at R's top-left.
    void Draw(TCanvas* Canvas, const TRect& R);

protected:
    // An icon takes the first frame's icon, a bitmap the frames in a row on its brush colour, an icon list
    // every icon, a GIF picture one frame per step with the step's rate.
    void AssignTo(TPersistent* Dest) override;

private:
    TAniHeader FHeader;
    AnsiString FTitle;
    AnsiString FCreator;
    std::vector<std::unique_ptr<TIconFrame>> FFrames;
    uint16_t FSourceColorCount = 0;
};
