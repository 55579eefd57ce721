// A holder of one graphic of any registered class, loaded by file extension.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Graphic.h"

#include <memory>

class TPicture : public TPersistent {
    KV_CLASS(TPicture, TPersistent)
public:
    TPicture();
    ~TPicture() override;

    // A picture or a graphic is copied into a new graphic of the same class; nullptr empties the picture.
    void Assign(TPersistent* Source) override;

    TGraphic* Graphic() const { return FGraphic.get(); }
    void SetGraphic(TGraphic* Value);
    // The graphic as a bitmap; a graphic of another class (or none) is replaced by a new empty bitmap.
    TBitmap* Bitmap();
    void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }

    // Through the class registered for the file's extension; raises EInvalidGraphic for an unknown one.
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName);
    // The binary property "Data" of component streams: the graphic's class name (a length byte and the
    // letters), then the graphic's own ReadData / WriteData data; a picture without a graphic stores nothing.
    void DefineProperties(TFiler& Filer) override;
    // Raises EReadError for a class that is not a registered graphic class.
    void ReadData(TStream& Stream);
    void WriteData(TStream& Stream);

    // Files with this extension (without the dot, any case) load through GraphicClass, which also becomes
    // known to component streams by its class name. "bmp" (TBitmap) is built in.
    static void RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description,
                                   const TClassInfo& GraphicClass);
    // Clipboard data in Format (a clipboard format number) loads through GraphicClass.
    static void RegisterClipboardFormat(uint32_t Format, const TClassInfo& GraphicClass);
    // Forgets the file extensions and clipboard formats registered for GraphicClass.
    static void UnregisterGraphicClass(const TClassInfo& GraphicClass);
    static void UnregisterClipboardFormat(uint32_t Format);
    static bool SupportsClipboardFormat(uint32_t Format);
    // The clipboard's data in Format, through the class registered for it (a bitmap for CF_BITMAP); raises
    // EInvalidGraphic for a format that no class is registered for.
    void LoadFromClipboardFormat(uint32_t Format);
    // The graphic on the clipboard, under the format registered for its class (a bitmap's as CF_BITMAP).
    void SaveToClipboardFormat(uint32_t& Format);

    TNotifyEvent OnChange;

protected:
    // Hands the graphic to a graphic destination.
    void AssignTo(TPersistent* Dest) override;
    virtual void Changed(TObject* Sender);

private:
    void Adopt(std::unique_ptr<TGraphic> Graphic);

    std::unique_ptr<TGraphic> FGraphic;
};
