/*
 * Implements what graphic classes share on top of their own stream methods: file and clipboard
 * transfers go through LoadFromStream and SaveToStream, while component streams and comparison go
 * through ReadData and WriteData. Changed sets the modified flag and notifies the owner.
 */
#include "framework/Graphic.h"

#include "framework/Clipboard.h"
#include "framework/Filer.h"

KV_PUBLISHED(TGraphic) {}

void TGraphic::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    Changed(this);
}

void TGraphic::LoadFromFile(const std::string& FileName) {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(Stream);
}

void TGraphic::SaveToFile(const std::string& FileName) {
    TFileStream Stream(FileName, fmCreate);
    SaveToStream(Stream);
}

bool TGraphic::Equals(TGraphic* Graphic) {
    if (Graphic == nullptr || &Graphic->ClassType() != &ClassType())
        return false;
    // Two empty pictures of one class are equal and an empty one never equals a filled one, so
    // WriteData runs only when both hold a picture.
    if (Empty() || Graphic->Empty())
        return Empty() && Graphic->Empty();
    TMemoryStream Mine, Theirs;
    WriteData(Mine);
    Graphic->WriteData(Theirs);
    return Mine.Bytes() == Theirs.Bytes();
}

void TGraphic::Changed(TObject*) {
    // The flag is set before the handler runs, so OnChange already sees Modified() as true and may
    // clear it.
    FModified = true;
    if (OnChange)
        OnChange(this);
}

void TGraphic::Progress(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow,
                        const TRect& R, const AnsiString& Msg) {
    if (OnProgress)
        OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

void TGraphic::DefineProperties(TFiler& Filer) {
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& Stream) { ReadData(Stream); }, [this](TStream& Stream) { WriteData(Stream); },
        !Empty());
}

void TGraphic::LoadFromClipboardFormat(uint32_t Format) {
    if (!Clipboard()->HasFormat(Format))
        return;
    TStringStream Data(Clipboard()->GetAsData(Format));
    LoadFromStream(Data);
}

void TGraphic::SaveToClipboardFormat(uint32_t& Format) {
    TStringStream Data;
    SaveToStream(Data);
    Clipboard()->SetAsData(Format, Data.DataString());
}
