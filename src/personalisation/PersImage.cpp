#include "personalisation/PersImage.h"

#include "framework/Reader.h"
#include "framework/Writer.h"
#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

const char* const ImageClass = "TImage";
const char* const PictureDataProperty = "Picture.Data";

[[noreturn]] void Invalid(const char* What) {
    throw EReadError(std::string("Invalid picture: ") + What);
}

uint32_t LittleEndian32(const uint8_t* Bytes) {
    return Bytes[0] | Bytes[1] << 8 | Bytes[2] << 16 | static_cast<uint32_t>(Bytes[3]) << 24;
}

// Bounded raw reads inside the picture data.
class TPictureDataReader {
public:
    explicit TPictureDataReader(TStream& Stream) : FStream(Stream) {}

    void Read(void* Buffer, int64_t Count) {
        Need(Count);
        FStream.ReadBuffer(Buffer, Count);
    }
    void Skip(int64_t Count) {
        Need(Count);
        FStream.Seek(Count, TSeekOrigin::soCurrent);
    }
    uint32_t Length32() {
        uint8_t B[4];
        Read(B, 4);
        return LittleEndian32(B);
    }

private:
    void Need(int64_t Count) {
        if (Count < 0 || Count > FStream.Remaining())
            Invalid("truncated");
    }

    TStream& FStream;
};

struct TPictureSize {
    int Width;
    int Height;
};

TPictureSize GifSize(std::string_view File) {
    if (File.size() < 10 || (!File.starts_with("GIF87a") && !File.starts_with("GIF89a")))
        Invalid("not a GIF file");
    const auto* B = reinterpret_cast<const uint8_t*>(File.data());
    return {B[6] | B[7] << 8, B[8] | B[9] << 8};
}

TPictureSize BitmapSize(std::string_view File) {
    if (File.size() < 26 || !File.starts_with("BM"))
        Invalid("not a bitmap file");
    const auto* B = reinterpret_cast<const uint8_t*>(File.data());
    const uint32_t HeaderSize = LittleEndian32(B + 14);
    if (HeaderSize == 12)
        return {B[18] | B[19] << 8, B[20] | B[21] << 8};
    const auto Width = static_cast<int32_t>(LittleEndian32(B + 18));
    const auto Height = static_cast<int32_t>(LittleEndian32(B + 22));
    if (HeaderSize < 40 || Width <= 0 || Height == 0 || Height == INT32_MIN)
        Invalid("bad bitmap header");
    return {Width, Height < 0 ? -Height : Height};
}

TPictureSize PictureSize(const AnsiString& GraphicClass, std::string_view File) {
    if (GraphicClass == "TGIFImage")
        return GifSize(File);
    if (GraphicClass == "TBitmap")
        return BitmapSize(File);
    Invalid("unknown graphic class");
}

void AppendShortString(std::string& Out, const std::string& Text) {
    Out += static_cast<char>(Text.size());
    Out += Text;
}

void AppendLittleEndian32(std::string& Out, uint32_t Value) {
    for (int Shift = 0; Shift < 32; Shift += 8)
        Out += static_cast<char>(Value >> Shift);
}

} // namespace

std::unique_ptr<TPersImage> TPersImage::ReadFromStream(TStream& Stream) {
    const int64_t Start = Stream.Position();
    TReader Reader(Stream);
    Reader.ReadSignature();
    if (Reader.ReadStr() != ImageClass)
        Invalid("not an image");
    Reader.ReadStr(); // the component's name

    auto Image = std::make_unique<TPersImage>();
    bool HasPicture = false;
    for (AnsiString Property = Reader.ReadStr(); !Property.empty(); Property = Reader.ReadStr()) {
        if (Property != PictureDataProperty) {
            Reader.SkipValue();
            continue;
        }
        if (Reader.ReadValue() != vaBinary || HasPicture)
            Invalid("bad picture data");
        // The picture's data: its graphic class, then the picture file behind its length.
        TPictureDataReader Data(Stream);
        const uint32_t DataLength = Data.Length32();
        Image->FGraphicClass = Reader.ReadStr();
        const uint32_t FileLength = Data.Length32();
        if (static_cast<uint64_t>(FileLength) + 1 + Image->FGraphicClass.size() + 4 != DataLength)
            Invalid("bad picture length");
        Image->FPictureOffset = static_cast<size_t>(Stream.Position() - Start);
        Image->FPictureLength = FileLength;
        std::string Header(std::min<uint32_t>(FileLength, 26), '\0');
        Data.Read(Header.data(), static_cast<int64_t>(Header.size()));
        Data.Skip(FileLength - static_cast<int64_t>(Header.size()));
        const TPictureSize Size = PictureSize(Image->FGraphicClass, Header);
        Image->FWidth = Size.Width;
        Image->FHeight = Size.Height;
        HasPicture = true;
    }
    if (Reader.ReadValue() != vaNull)
        Invalid("an image has no child components");
    if (!HasPicture)
        Invalid("no picture");
    // The image is kept as the bytes it came in.
    const int64_t End = Stream.Position();
    Image->FComponentBytes.resize(static_cast<size_t>(End - Start));
    Stream.SetPosition(Start);
    Stream.ReadBuffer(Image->FComponentBytes.data(), End - Start);
    return Image;
}

std::unique_ptr<TPersImage> TPersImage::LoadFromFile(const AnsiString& FileName) {
    const AnsiString Extension = LowerCase(ExtractFileExt(FileName));
    const char* GraphicClass = Extension == ".gif" ? "TGIFImage" : Extension == ".bmp" ? "TBitmap" : nullptr;
    if (!GraphicClass)
        Invalid("unknown picture file type");
    std::string File;
    try {
        TMemoryStream Memory;
        Memory.LoadFromFile(FileName);
        File.assign(Memory.Bytes().begin(), Memory.Bytes().end());
    } catch (const EStreamError& E) {
        throw EReadError(E.Message);
    }

    auto Image = std::make_unique<TPersImage>();
    Image->FGraphicClass = GraphicClass;
    const TPictureSize Size = PictureSize(Image->FGraphicClass, File);
    Image->FWidth = Size.Width;
    Image->FHeight = Size.Height;

    // An image control of the default size at the origin, as the component writer stores it.
    std::string Data;
    AppendShortString(Data, GraphicClass);
    AppendLittleEndian32(Data, static_cast<uint32_t>(File.size()));
    Data += File;
    TMemoryStream Out;
    TWriter Writer(Out);
    Writer.WriteSignature();
    Writer.WriteStr(ImageClass);
    Writer.WriteStr("");
    for (const auto& [Name, Value] : {std::pair{"Left", 0}, {"Top", 0}, {"Width", 105}, {"Height", 105}}) {
        Writer.WriteStr(Name);
        Writer.WriteInteger(Value);
    }
    Writer.WriteStr(PictureDataProperty);
    Writer.WriteBinary(Data.data(), static_cast<int64_t>(Data.size()));
    Image->FPictureOffset = static_cast<size_t>(Out.Position()) - File.size();
    Image->FPictureLength = File.size();
    Writer.WriteListEnd(); // the properties
    Writer.WriteListEnd(); // the child components
    Image->FComponentBytes.assign(Out.Bytes().begin(), Out.Bytes().end());
    return Image;
}

void TPersImage::WriteToStream(TStream& Stream) const {
    Stream.WriteBuffer(FComponentBytes.data(), static_cast<int64_t>(FComponentBytes.size()));
}
