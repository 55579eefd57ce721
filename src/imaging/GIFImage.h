// GIF87a and GIF89a pictures: the frames, the data they share and the animation settings of the file.
#pragma once

#include "framework/Persistent.h"
#include "imaging/GIFFrame.h"
#include "imaging/GIFTypes.h"
#include "rtl/Stream.h"

#include <memory>
#include <vector>

// Data shared by all frames; pictures assigned from one another share it until one of them changes it.
struct TGIFData {
    std::vector<AnsiString> Comment;
    uint8_t AspectByte = 0;
    TGIFBits ColorBits = 1;
    int ColorResolution = 1;
    TGIFColorTable ColorTable;
};

class TGIFImage : public TPersistent {
public:
    TGIFImage();
    ~TGIFImage() override;

    // Reads a GIF from the stream's position to its end, decoding the first frame at once.
    void LoadFromStream(TStream& Stream);
    // The picture's data in a form stream: a 32-bit little-endian byte count, then the GIF file.
    void ReadData(TStream& Stream);
    void WriteData(TStream& Stream);
    // The GIF file alone.
    void SaveToStream(TStream& Stream);

    // Reads Count bytes of GIF from Source; a count of 0 or less reads nothing.
    void ReadStream(int64_t Count, TStream& Source, bool DecodeFirstFrame);
    void WriteStream(TStream& Stream, bool WithLength);

    int Count() const { return int(FFrames.size()); }
    TGIFFrame* GetFrame(int Index) const;
    int FrameIndex() const { return FFrameIndex; }
    void SetFrameIndex(int Index);
    void DeleteFrame(int Index);
    void MoveFrame(int CurIndex, int NewIndex);

    TGIFVersion GifVersion() const { return FVersion; }
    const TGIFData& GlobalData() const { return *FData; }
    int GetScreenWidth() const;
    int GetScreenHeight() const;
    TColor GetBackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value);
    bool Looping() const { return FLooping; }
    void SetLooping(bool Value);
    int RepeatCount() const { return FRepeatCount; }
    void SetRepeatCount(int Value);
    int GetGlobalColorCount() const { return FData->ColorTable.Count; }
    bool GetCorrupted() const;
    const std::vector<AnsiString>& GetComment() const { return FData->Comment; }
    void SetComment(const std::vector<AnsiString>& Lines);
    void UpdateScreenSize();
    bool GetEmpty() const;

    TNotifyEvent OnChange;

private:
    friend class TGIFFrame;

    void NewImage();
    void Changed();
    // Gives this picture its own copy of the shared data before it changes it.
    void UniqueData();
    void ReadSignature(struct TGIFByteReader& Reader);
    void EncodeFrames(bool ReDecode);

    std::shared_ptr<TGIFData> FData;
    TGIFVersion FVersion = gvUnknown;
    std::vector<std::unique_ptr<TGIFFrame>> FFrames;
    int FFrameIndex = -1;
    int FScreenWidth = 0;
    int FScreenHeight = 0;
    TColor FBackgroundColor = clNone;
    bool FLooping = false;
    bool FCorrupted = false;
    int FRepeatCount = 1;
};
