// GIF87a and GIF89a pictures: the frames, the data they share and the animation settings of the file.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Clipboard.h"
#include "framework/Graphic.h"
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

// The clipboard format "GIF Image": a 32-bit little-endian byte count, then the GIF file.
extern const TClipboardFormat CF_GIF;

class TGIFImage : public TGraphic {
    KV_CLASS(TGIFImage, TGraphic)
public:
    TGIFImage();
    ~TGIFImage() override;

    // Another GIF picture is shared frame by frame; a frame or any other graphic becomes the only frame;
    // nullptr empties the picture.
    void Assign(TPersistent* Source) override;

    bool Empty() const override;
    // The current frame's size; 0 for an empty picture.
    int Width() const override;
    int Height() const override;
    // Always raise "Cannot change the Size of a GIF image".
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    // The transparency flag is on and some frame has a transparent colour.
    bool Transparent() const override;
    // Draws the current frame stretched into R.
    void Draw(TCanvas* Canvas, const TRect& R) override;
    // Reads a GIF from the stream's position to its end, decoding the first frame at once.
    void LoadFromStream(TStream& Stream) override;
    // The GIF file alone.
    void SaveToStream(TStream& Stream) override;
    // The picture's data in a component stream: a 32-bit little-endian byte count, then the GIF file.
    void ReadData(TStream& Stream) override;
    void WriteData(TStream& Stream) override;
    // Another GIF picture that shares this one's global data.
    bool Equals(TGraphic* Graphic) override;
    // As a property of a component: the binary property "Data", as ReadData and WriteData hold it.
    void DefineProperties(TFiler& Filer) override;

    // A GIF held as a resource of the program, by name or by number (found under its decimal digits); the
    // module instance of the other platform has no meaning here.
    void LoadFromResourceName(uintptr_t Instance, const AnsiString& ResName, const AnsiString& ResType);
    void LoadFromResourceID(uintptr_t Instance, int ResID, const AnsiString& ResType);
    // Reads Count bytes of GIF from Source; a count of 0 or less reads nothing.
    void ReadStream(int64_t Count, TStream& Source, bool DecodeFirstFrame);
    void WriteStream(TStream& Stream, bool WithLength);

    int Count() const { return int(FFrames.size()); }
    TGIFFrame* GetFrame(int Index) const;
    // Appends a frame assigned from Graphic and makes it current; returns its index.
    virtual int AddFrame(TGraphic* Graphic);
    void DeleteFrame(int Index);
    void MoveFrame(int CurIndex, int NewIndex);
    int FrameIndex() const { return FFrameIndex; }
    void SetFrameIndex(int Index);
    // The current frame's bitmap (frame 0 when the index is out of range); a picture without frames gets an
    // empty one.
    TBitmap* GetBitmap();
    // The current frame's palette; none for a picture without frames.
    std::vector<TColor> GetPalette();
    TColor GetTransparentColor() const;
    TPixelFormat GetPixelFormat();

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
    // Decodes every frame; an abort drops the frame where it happened and those after it.
    void DecodeAllFrames();
    // Compresses every frame that has only a bitmap and decodes it again from its new raster data.
    void EncodeAllFrames();
    // Turns every frame and the background colour into shades of grey.
    void Grayscale(bool Force);
    void Clear() { Assign(nullptr); }

    // Puts frame 0 on the clipboard as a picture (Format receives CF_BITMAP) and, when every frame has its
    // compressed data, the whole GIF under CF_GIF and "image/gif". Nothing for a picture without frames.
    void SaveToClipboardFormat(TClipboardFormat& Format) override;
    // The GIF held under CF_GIF, frame 0 showing the clipboard's picture when it has one; without such data,
    // the clipboard's picture in Format.
    void LoadFromClipboardFormat(TClipboardFormat Format) override;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    friend class TGIFFrame;

    void NewImage();
    // Gives this picture its own copy of the shared data before it changes it.
    void UniqueData();
    void ReadSignature(struct TGIFByteReader& Reader);
    void EncodeFrames(bool ReDecode);
    void DoProgress(TProgressStage Stage, int PercentDone, const AnsiString& Message = "");
    TGIFFrame* CurrentFrame() const;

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
