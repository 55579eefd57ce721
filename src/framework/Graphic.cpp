#include "framework/Graphic.h"

#include "framework/Bitmap.h"

#include <algorithm>
#include <map>
#include <typeindex>
#include <vector>

namespace {

struct TGraphicClassEntry {
    AnsiString ClassName;
    std::type_index Type;
    TGraphicFactory Factory;
};

bool SameText(const AnsiString& A, const AnsiString& B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) ==
                      std::tolower(static_cast<unsigned char>(Y));
           });
}

std::vector<TGraphicClassEntry>& GraphicClasses() {
    static std::vector<TGraphicClassEntry> Classes = {{"TBitmap", typeid(TBitmap), [] {
                                                           return std::make_unique<TBitmap>();
                                                       }}};
    return Classes;
}

} // namespace

void RegisterGraphicClass(const AnsiString& ClassName, const std::type_info& Type, TGraphicFactory Factory) {
    auto& Classes = GraphicClasses();
    auto Same = std::find_if(Classes.begin(), Classes.end(), [&](const TGraphicClassEntry& Entry) {
        return SameText(Entry.ClassName, ClassName);
    });
    if (Same != Classes.end())
        *Same = TGraphicClassEntry{ClassName, Type, std::move(Factory)};
    else
        Classes.push_back(TGraphicClassEntry{ClassName, Type, std::move(Factory)});
}

std::unique_ptr<TGraphic> CreateGraphic(const AnsiString& ClassName) {
    for (const TGraphicClassEntry& Entry : GraphicClasses())
        if (SameText(Entry.ClassName, ClassName))
            return Entry.Factory();
    return nullptr;
}

AnsiString GraphicClassName(const TGraphic& Graphic) {
    const std::type_index Type(typeid(Graphic));
    for (const TGraphicClassEntry& Entry : GraphicClasses())
        if (Entry.Type == Type)
            return Entry.ClassName;
    return {};
}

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
    if (Graphic == nullptr || typeid(*Graphic) != typeid(*this))
        return false;
    if (Empty() || Graphic->Empty())
        return Empty() && Graphic->Empty();
    TMemoryStream Mine, Theirs;
    WriteData(Mine);
    Graphic->WriteData(Theirs);
    return Mine.Bytes() == Theirs.Bytes();
}

void TGraphic::Changed(TObject*) {
    FModified = true;
    if (OnChange)
        OnChange(this);
}

void TGraphic::Progress(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow,
                        const TRect& R, const AnsiString& Msg) {
    if (OnProgress)
        OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}
