// Pictures of any graphic class, and the registry that finds a class by its name (component streams) or by a
// file extension (TPicture::RegisterFileFormat).
#pragma once

#include "framework/Persistent.h"
#include "framework/Types.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>

class TCanvas;

KV_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
KV_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);

enum TProgressStage { psStarting, psRunning, psEnding };
using TProgressEvent = std::function<void(TObject* Sender, TProgressStage Stage, uint8_t PercentDone,
                                          bool RedrawNow, const TRect& R, const AnsiString& Msg)>;

class TGraphic : public TPersistent {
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
    // Same class and the same saved bytes.
    virtual bool Equals(TGraphic* Graphic);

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

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

// Registers a graphic class under its class name ("TBitmap" is built in); names compare case-insensitively.
void RegisterGraphicClass(const AnsiString& ClassName, const std::type_info& Type, TGraphicFactory Factory);
template <class T>
void RegisterGraphicClass(const AnsiString& ClassName) {
    RegisterGraphicClass(ClassName, typeid(T), [] { return std::make_unique<T>(); });
}
// A new empty graphic of the named class, nullptr when no class has that name.
std::unique_ptr<TGraphic> CreateGraphic(const AnsiString& ClassName);
// The registered class name of Graphic's class, empty when unregistered.
AnsiString GraphicClassName(const TGraphic& Graphic);
