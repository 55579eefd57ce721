/*
 * Holds one graphic of a registered class and picks that class from a file extension, a clipboard
 * format or a class name in a stream. Two lists map extensions and clipboard formats to classes,
 * and both are shared by all pictures. Loading follows one path: find the class, make an empty
 * graphic with NewGraphic, fill it, then pass it to Adopt, which replaces the old graphic and
 * reports the change. As Adopt comes last, a load that throws leaves the former graphic in place.
 */
#include "framework/Picture.h"

#include "framework/ClassRegistry.h"
#include "framework/Clipboard.h"
#include "framework/Filer.h"

#include <algorithm>
#include <vector>

namespace {

struct TFileFormat {
    AnsiString Extension;
    AnsiString Description;
    const TClassInfo* GraphicClass;
};

AnsiString Lower(AnsiString Text) {
    // std::tolower is undefined for most negative values, which a plain char can hold, so each
    // character passes as unsigned char.
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char C) { return char(std::tolower(C)); });
    return Text;
}

// The registered formats; making the list registers the built-in graphic classes.
std::vector<TFileFormat>& FileFormats() {
    static std::vector<TFileFormat> Formats = [] {
        RegisterClass(TBitmap::StaticClassInfo());
        return std::vector<TFileFormat>{{"bmp", "Bitmaps", &TBitmap::StaticClassInfo()}};
    }();
    return Formats;
}

// A new empty graphic of the class, nullptr when the class is no graphic class.
std::unique_ptr<TGraphic> NewGraphic(const TClassInfo* GraphicClass) {
    if (GraphicClass == nullptr || !GraphicClass->InheritsFrom(TGraphic::StaticClassInfo()))
        return nullptr;
    std::unique_ptr<TPersistent> Made(GraphicClass->Create());
    // A null Made fails this cast too. On return the unique_ptr frees an object that is no
    // graphic.
    if (dynamic_cast<TGraphic*>(Made.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<TGraphic>(static_cast<TGraphic*>(Made.release()));
}

AnsiString ExtensionOf(const std::string& FileName) {
    const size_t Dot = FileName.find_last_of('.');
    const size_t Slash = FileName.find_last_of('/');
    // A dot before the last slash belongs to a directory: "a.b/pic" has no extension, while
    // "a/Pic.BMP" gives "bmp".
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash))
        return {};
    return Lower(FileName.substr(Dot + 1));
}

struct TClipboardEntry {
    uint32_t Format;
    const TClassInfo* GraphicClass;
};

// The clipboard formats and their classes; the bitmap's is built in.
std::vector<TClipboardEntry>& ClipboardFormats() {
    static std::vector<TClipboardEntry> Formats{{CF_BITMAP, &TBitmap::StaticClassInfo()}};
    return Formats;
}

} // namespace

KV_PUBLISHED(TPicture) {}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description,
                                  const TClassInfo& GraphicClass) {
    RegisterClass(GraphicClass);
    auto& Formats = FileFormats();
    // The key has to match what ExtensionOf returns, lower case and without the dot. An extension
    // already listed has its entry replaced.
    const AnsiString Key = Lower(Extension);
    auto Same = std::find_if(Formats.begin(), Formats.end(),
                             [&](const TFileFormat& Format) { return Format.Extension == Key; });
    if (Same != Formats.end())
        *Same = TFileFormat{Key, Description, &GraphicClass};
    else
        Formats.push_back(TFileFormat{Key, Description, &GraphicClass});
}

void TPicture::RegisterClipboardFormat(uint32_t Format, const TClassInfo& GraphicClass) {
    RegisterClass(GraphicClass);
    auto& Formats = ClipboardFormats();
    auto Same = std::find_if(Formats.begin(), Formats.end(),
                             [&](const TClipboardEntry& Entry) { return Entry.Format == Format; });
    if (Same != Formats.end())
        Same->GraphicClass = &GraphicClass;
    else
        Formats.push_back(TClipboardEntry{Format, &GraphicClass});
}

// Removes the class from these two lists only; what RegisterClass recorded is left alone.
void TPicture::UnregisterGraphicClass(const TClassInfo& GraphicClass) {
    auto& Files = FileFormats();
    std::erase_if(Files, [&](const TFileFormat& Format) { return Format.GraphicClass == &GraphicClass; });
    auto& Clips = ClipboardFormats();
    std::erase_if(Clips, [&](const TClipboardEntry& Entry) { return Entry.GraphicClass == &GraphicClass; });
}

void TPicture::UnregisterClipboardFormat(uint32_t Format) {
    std::erase_if(ClipboardFormats(), [&](const TClipboardEntry& Entry) { return Entry.Format == Format; });
}

bool TPicture::SupportsClipboardFormat(uint32_t Format) {
    const auto& Formats = ClipboardFormats();
    return std::any_of(Formats.begin(), Formats.end(),
                       [&](const TClipboardEntry& Entry) { return Entry.Format == Format; });
}

void TPicture::LoadFromClipboardFormat(uint32_t Format) {
    const auto& Formats = ClipboardFormats();
    auto Entry = std::find_if(Formats.begin(), Formats.end(),
                              [&](const TClipboardEntry& Candidate) { return Candidate.Format == Format; });
    std::unique_ptr<TGraphic> Graphic = Entry == Formats.end() ? nullptr : NewGraphic(Entry->GraphicClass);
    if (!Graphic)
        throw EInvalidGraphic("Unsupported clipboard format");
    Graphic->LoadFromClipboardFormat(Format);
    Adopt(std::move(Graphic));
}

void TPicture::SaveToClipboardFormat(uint32_t& Format) {
    if (!FGraphic)
        return;
    const auto& Formats = ClipboardFormats();
    // Looks for the graphic's exact class, not an ancestor. Without an entry the caller's Format
    // goes on to the graphic unchanged.
    auto Entry = std::find_if(Formats.begin(), Formats.end(), [&](const TClipboardEntry& Candidate) {
        return Candidate.GraphicClass == &FGraphic->ClassType();
    });
    if (Entry != Formats.end())
        Format = Entry->Format;
    FGraphic->SaveToClipboardFormat(Format);
}

void TPicture::Adopt(std::unique_ptr<TGraphic> Graphic) {
    FGraphic = std::move(Graphic);
    // Later edits of the graphic itself then reach the picture's OnChange, with the picture as
    // sender.
    if (FGraphic)
        FGraphic->OnChange = [this](TObject* Sender) {
            Changed(Sender);
        };
    Changed(this);
}

void TPicture::Changed(TObject*) {
    if (OnChange)
        OnChange(this);
}

// Stores a copy of the same class, so the caller keeps Value. Setting the graphic already held
// returns early, without a copy or a change report.
void TPicture::SetGraphic(TGraphic* Value) {
    if (Value == nullptr) {
        Adopt(nullptr);
        return;
    }
    if (Value == FGraphic.get())
        return;
    std::unique_ptr<TGraphic> Copy = NewGraphic(&Value->ClassType());
    if (!Copy)
        throw EInvalidGraphic("Unknown graphic class " + Value->ClassName());
    Copy->Assign(Value);
    Adopt(std::move(Copy));
}

TBitmap* TPicture::Bitmap() {
    // Any other graphic is discarded for an empty bitmap here, and the change is reported; a
    // bitmap already held is returned as it is.
    if (dynamic_cast<TBitmap*>(FGraphic.get()) == nullptr)
        Adopt(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::Assign(TPersistent* Source) {
    // Nil empties the picture, where TPersistent::Assign would raise EConvertError.
    if (Source == nullptr)
        SetGraphic(nullptr);
    else if (auto* Picture = dynamic_cast<TPicture*>(Source))
        SetGraphic(Picture->Graphic());
    else if (auto* Graphic = dynamic_cast<TGraphic*>(Source))
        SetGraphic(Graphic);
    else
        TPersistent::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest) {
    // Lets a graphic take over a picture's content when its own Assign falls back on the source's
    // AssignTo. An empty picture ends in EConvertError.
    if (FGraphic && dynamic_cast<TGraphic*>(Dest) != nullptr)
        Dest->Assign(FGraphic.get());
    else
        TPersistent::AssignTo(Dest);
}

void TPicture::LoadFromFile(const std::string& FileName) {
    // The extension alone chooses the class; the file's content is not looked at for that.
    const AnsiString Extension = ExtensionOf(FileName);
    const auto& Formats = FileFormats();
    auto Format = std::find_if(Formats.begin(), Formats.end(),
                               [&](const TFileFormat& Entry) { return Entry.Extension == Extension; });
    std::unique_ptr<TGraphic> Graphic = Format == Formats.end() ? nullptr : NewGraphic(Format->GraphicClass);
    if (!Graphic)
        throw EInvalidGraphic("Unknown picture file extension (." + Extension + ")");
    Graphic->LoadFromFile(FileName);
    Adopt(std::move(Graphic));
}

// An empty picture writes no file and raises nothing.
void TPicture::SaveToFile(const std::string& FileName) {
    if (FGraphic)
        FGraphic->SaveToFile(FileName);
}

void TPicture::DefineProperties(TFiler& Filer) {
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& Stream) { ReadData(Stream); }, [this](TStream& Stream) { WriteData(Stream); },
        FGraphic != nullptr);
}

void TPicture::ReadData(TStream& Stream) {
    // The data starts with a length byte and the class name, followed by the graphic's own data;
    // the name TBitmap is stored as 7 and then its seven letters. A length of 0 stands for no
    // graphic.
    uint8_t Length = 0;
    Stream.ReadBuffer(&Length, 1);
    AnsiString ClassName(Length, '\0');
    Stream.ReadBuffer(ClassName.data(), Length);
    if (ClassName.empty()) {
        Adopt(nullptr);
        return;
    }
    FileFormats(); // registers the built-in classes
    // A registered class that is no graphic is refused here as well.
    std::unique_ptr<TGraphic> Graphic = NewGraphic(GetClass(ClassName));
    if (!Graphic)
        throw EReadError("Unknown graphic class " + ClassName);
    Graphic->ReadData(Stream);
    Adopt(std::move(Graphic));
}

void TPicture::WriteData(TStream& Stream) {
    const AnsiString ClassName = FGraphic ? FGraphic->ClassName() : AnsiString();
    // The length has to fit the single byte that ReadData expects.
    const uint8_t Length = uint8_t(std::min<size_t>(ClassName.size(), 255));
    Stream.WriteBuffer(&Length, 1);
    Stream.WriteBuffer(ClassName.data(), Length);
    if (FGraphic)
        FGraphic->WriteData(Stream);
}
