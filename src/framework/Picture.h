// A holder of one graphic of any registered class, loaded by file extension.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Graphic.h"

#include <memory>

class TPicture : public TPersistent {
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
    // Picture data in component streams: the class name (a length byte and the letters, none for an empty
    // picture), then the graphic's ReadData / WriteData data. An unknown class raises EReadError.
    void ReadData(TStream& Stream);
    void WriteData(TStream& Stream);

    // Files with this extension (without the dot, any case) load through the graphic class of that name.
    static void RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description,
                                   const AnsiString& GraphicClassName);

    TNotifyEvent OnChange;

protected:
    // Hands the graphic to a graphic destination.
    void AssignTo(TPersistent* Dest) override;
    virtual void Changed(TObject* Sender);

private:
    void Adopt(std::unique_ptr<TGraphic> Graphic);

    std::unique_ptr<TGraphic> FGraphic;
};
