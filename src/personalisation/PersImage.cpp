/*
 * Reads and writes an image as a streamed TImage component: signature, class name, component name,
 * named properties, then the end of an empty child list. Reading goes through TReader for this
 * frame, but the picture's bytes are taken straight from the underlying stream and handed to
 * TPicture. Writing produces the same layout, so its output can be read back. Malformed input ends
 * in EReadError.
 */
#include "personalisation/PersImage.h"

#include "framework/Reader.h"
#include "framework/Writer.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"

namespace {

const char* const ImageClass = "TImage";
const char* const PictureDataProperty = "Picture.Data";

[[noreturn]] void Invalid(const char* What) {
    throw EReadError(std::string("Invalid picture: ") + What);
}

// The picture's data, a binary value: its length, then the picture's class and the graphic's own data.
void ReadPictureData(TStream& Stream, TPicture& Picture) {
    uint8_t Length[4];
    if (Stream.Remaining() < 4)
        Invalid("truncated");
    Stream.ReadBuffer(Length, 4);
    // The length is little-endian: 10 27 00 00 is 10000. The top byte is widened before the shift,
    // so a length of 2 GB or more stays positive and is caught by the check below.
    const int64_t Size = Length[0] | Length[1] << 8 | Length[2] << 16 | int64_t(Length[3]) << 24;
    if (Size > Stream.Remaining())
        Invalid("truncated");
    TMemoryStream Data;
    Data.CopyFrom(Stream, Size);
    Data.SetPosition(0);
    Picture.ReadData(Data);
    // The picture must use up its data exactly; leftover bytes mean that the length and the
    // content disagree.
    if (Data.Position() != Size)
        Invalid("bad picture data");
}

} // namespace

TPersImage::TPersImage() : FPicture(std::make_unique<TPicture>()) {}

TPersImage::~TPersImage() = default;

AnsiString TPersImage::GraphicClass() const {
    return FPicture->Graphic() ? FPicture->Graphic()->ClassName() : AnsiString();
}

std::unique_ptr<TPersImage> TPersImage::ReadFromStream(TStream& Stream) {
    TReader Reader(Stream);
    Reader.ReadSignature();
    if (Reader.ReadStr() != ImageClass)
        Invalid("not an image");
    Reader.ReadStr(); // the component's name

    // An image stored without picture data keeps an empty picture.
    auto Image = std::make_unique<TPersImage>();
    bool HasPicture = false;
    // An empty name ends the property list.
    for (AnsiString Property = Reader.ReadStr(); !Property.empty(); Property = Reader.ReadStr()) {
        if (Property == "Left")
            Image->FLeft = Reader.ReadInteger();
        else if (Property == "Top")
            Image->FTop = Reader.ReadInteger();
        else if (Property == "Width")
            Image->FWidth = Reader.ReadInteger();
        else if (Property == "Height")
            Image->FHeight = Reader.ReadInteger();
        else if (Property == PictureDataProperty && !HasPicture) {
            // CheckValue takes the type mark, which leaves Stream at the length that
            // ReadPictureData expects. This depends on the reader not reading ahead.
            Reader.CheckValue(vaBinary);
            ReadPictureData(Stream, *Image->FPicture);
            HasPicture = true;
        } else
            Reader.SkipValue();
    }
    Reader.ReadListEnd(); // an image has no child components
    return Image;
}

// Only the picture is filled; position and size keep their initial values.
std::unique_ptr<TPersImage> TPersImage::LoadFromFile(const AnsiString& FileName) {
    auto Image = std::make_unique<TPersImage>();
    Image->FPicture->LoadFromFile(FileName);
    return Image;
}

void TPersImage::WriteToStream(TStream& Stream) const {
    TWriter Writer(Stream);
    Writer.WriteSignature();
    Writer.WriteStr(ImageClass);
    Writer.WriteStr("");
    for (const auto& [Name, Value] :
         {std::pair{"Left", FLeft}, {"Top", FTop}, {"Width", FWidth}, {"Height", FHeight}}) {
        Writer.WriteStr(Name);
        Writer.WriteInteger(Value);
    }
    // The picture goes to memory first because WriteBinary needs its size before the bytes.
    TMemoryStream Data;
    FPicture->WriteData(Data);
    Writer.WriteStr(PictureDataProperty);
    Writer.WriteBinary(Data.Memory(), Data.Size());
    Writer.WriteListEnd(); // the properties
    Writer.WriteListEnd(); // the child components
}
