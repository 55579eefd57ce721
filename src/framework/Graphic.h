// Pictures of any graphic class. A graphic class declares its class information (KV_CLASS) and registers
// with TPicture::RegisterFileFormat, which makes it known by file extension and, for component streams, by
// class name.
#pragma once

#include "framework/Persistent.h"
#include "framework/Types.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"

#include <cstdint>
#include <functional>

class TCanvas;

KV_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
KV_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);

enum TProgressStage { psStarting, psRunning, psEnding };
using TProgressEvent = std::function<void(TObject* Sender, TProgressStage Stage, uint8_t PercentDone,
                                          bool RedrawNow, const TRect& R, const AnsiString& Msg)>;

class TGraphic : public TPersistent {
    KV_CLASS(TGraphic, TPersistent)
public:
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int Value) = 0;
    virtual void SetHeight(int Value) = 0;
    virtual bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    bool PaletteModified() const { return FPaletteModified; }
    void SetPaletteModified(bool Value) { FPaletteModified = Value; }

    // Paints the picture stretched into R of the canvas.
    virtual void Draw(TCanvas* Canvas, const TRect& R) = 0;
    virtual void LoadFromStream(TStream& Stream) = 0;
    virtual void SaveToStream(TStream& Stream) = 0;
    virtual void LoadFromFile(const std::string& FileName);
    virtual void SaveToFile(const std::string& FileName);
    // The picture's data inside a component stream; by default its own stream format.
    virtual void ReadData(TStream& Stream) { LoadFromStream(Stream); }
    virtual void WriteData(TStream& Stream) { SaveToStream(Stream); }
    // The same class and the same saved data.
    virtual bool Equals(TGraphic* Graphic);
    // The picture from the clipboard's data in Format (clipboard format numbers, see Clipboard.h): by
    // default the data is the graphic's own stream format. Nothing changes when the clipboard holds none.
    virtual void LoadFromClipboardFormat(uint32_t Format);
    // Puts the picture on the clipboard: by default its own stream format under Format.
    virtual void SaveToClipboardFormat(uint32_t& Format);
    // A graphic held as a published property (a button's glyph) is stored as "Data" unless it is empty.
    void DefineProperties(TFiler& Filer) override;

    TNotifyEvent OnChange;
    TProgressEvent OnProgress;

protected:
    // Marks the picture modified and raises OnChange.
    virtual void Changed(TObject* Sender);
    void Progress(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow, const TRect& R,
                  const AnsiString& Msg);

private:
    bool FTransparent = false;
    bool FModified = false;
    bool FPaletteModified = false;
};
