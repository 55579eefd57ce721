// A picture control through a component stream: its properties and every pixel of its bitmap come back, and
// the picture's data has the layout that stored forms carry.
#include "framework/Bitmap.h"
#include "framework/ClassRegistry.h"
#include "framework/ExtCtrls.h"
#include "framework/Filer.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "support/GuiHarness.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

class ImageStreamTest : public kvtest::GuiTest {};

// Puts the lowest byte first: 2E 01 00 00 gives 302. The uint8_t casts stop a char of 0x80 or more
// from being sign-extended into the higher bytes. At + 3 must lie inside Bytes.
uint32_t LittleEndian32(const std::string& Bytes, size_t At) {
    return uint32_t(uint8_t(Bytes[At])) | uint32_t(uint8_t(Bytes[At + 1])) << 8 |
           uint32_t(uint8_t(Bytes[At + 2])) << 16 | uint32_t(uint8_t(Bytes[At + 3])) << 24;
}

// Four colour bands and a few single pixels, so that a row or column mix-up shows.
std::unique_ptr<TBitmap> FewColourBitmap(TPixelFormat Format) {
    auto Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetPixelFormat(Format);
    // The odd width leaves a half-used byte in each 4-bit row and forces row padding in a BMP,
    // where rows are multiples of four bytes: 13 bytes become 16 at 8 bits, 39 become 40 at 24
    // bits.
    Bitmap->SetSize(13, 7);
    const TColor Bands[] = {clRed, clLime, clBlue, clWhite};
    TCanvas* Canvas = Bitmap->Canvas();
    for (int Band = 0; Band < 4; ++Band) {
        Canvas->Brush()->SetColor(Bands[Band]);
        // The last band covers rows 6 and 7, but the bitmap ends at row 6, so white gets a single
        // row.
        Canvas->FillRect(Rect(0, Band * 2, 13, Band * 2 + 2));
    }
    // With these three the bitmap has seven colours, few enough for the 16 palette entries of
    // pf4bit, so the same picture suits every format.
    Canvas->SetPixels(0, 0, clBlack);
    Canvas->SetPixels(12, 6, clYellow);
    Canvas->SetPixels(5, 3, clFuchsia);
    return Bitmap;
}

TEST_F(ImageStreamTest, ImageWithABitmapRoundTripsPixelForPixel) {
    RegisterClass(TImage::StaticClassInfo());
    for (TPixelFormat Format : {pf4bit, pf8bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(int(Format));
        TImage Original(nullptr);
        Original.SetName("DeviceImage");
        Original.SetBounds(12, 34, 56, 78);
        Original.SetStretch(true);
        Original.SetCenter(true);
        Original.SetProportional(true);
        Original.SetTag(7);
        const auto Bitmap = FewColourBitmap(Format);
        Original.Picture()->SetBitmap(Bitmap.get());

        TMemoryStream Stream;
        WriteComponentToStream(Stream, &Original);
        // Writing leaves the position at the end, so reading needs the rewind.
        Stream.SetPosition(0);
        std::unique_ptr<TComponent> Read(ReadComponentFromStream(Stream));
        auto* Copy = dynamic_cast<TImage*>(Read.get());
        ASSERT_NE(Copy, nullptr);

        EXPECT_EQ(Copy->Name(), "DeviceImage");
        EXPECT_EQ(Copy->BoundsRect(), Original.BoundsRect());
        EXPECT_TRUE(Copy->Stretch());
        EXPECT_TRUE(Copy->Center());
        EXPECT_TRUE(Copy->Proportional());
        // AutoSize and Transparent were left alone on the original and must not come back switched
        // on.
        EXPECT_FALSE(Copy->AutoSize());
        EXPECT_FALSE(Copy->Transparent());
        EXPECT_EQ(Copy->Tag(), 7);
        auto* CopyBitmap = dynamic_cast<TBitmap*>(Copy->Picture()->Graphic());
        ASSERT_NE(CopyBitmap, nullptr);
        EXPECT_EQ(CopyBitmap->PixelFormat(), Format);
        // Sizes are settled before the loop, so that it reads no pixel outside the copy.
        ASSERT_EQ(CopyBitmap->Width(), Bitmap->Width());
        ASSERT_EQ(CopyBitmap->Height(), Bitmap->Height());
        for (int Y = 0; Y < Bitmap->Height(); ++Y)
            for (int X = 0; X < Bitmap->Width(); ++X)
                ASSERT_EQ(CopyBitmap->Canvas()->Pixels(X, Y), Bitmap->Canvas()->Pixels(X, Y))
                    << X << "," << Y;
    }
}

TEST_F(ImageStreamTest, PictureDataIsTheClassNameALengthAndTheBmpFile) {
    TImage Image(nullptr);
    Image.SetName("Logo");
    const auto Bitmap = FewColourBitmap(pf8bit);
    Image.Picture()->SetBitmap(Bitmap.get());
    TMemoryStream Stream;
    WriteComponentToStream(Stream, &Image);
    const std::string Bytes(Stream.Bytes().begin(), Stream.Bytes().end());

    TMemoryStream File;
    Bitmap->SaveToStream(File);
    const std::string Bmp(File.Bytes().begin(), File.Bytes().end());
    ASSERT_EQ(Bmp.substr(0, 2), "BM");
    // A BMP header stores the size of the whole file at offset 2.
    ASSERT_EQ(LittleEndian32(Bmp, 2), Bmp.size());

    // The property name, then a binary value: its type, its length, and the picture's data.
    const std::string Name = "\x0CPicture.Data";
    // The name is stored behind a length byte, 0x0C for its 12 characters.
    const size_t At = Bytes.find(Name);
    ASSERT_NE(At, std::string::npos);
    size_t Pos = At + Name.size();
    ASSERT_EQ(uint8_t(Bytes[Pos]), vaBinary);
    const uint32_t DataLength = LittleEndian32(Bytes, Pos + 1);
    // Skips one type byte and four length bytes.
    Pos += 5;
    const std::string Data = Bytes.substr(Pos, DataLength);
    // substr stops quietly at the end of the stream, so a stored length that is too large shows up
    // here.
    ASSERT_EQ(Data.size(), DataLength);
    // The class name takes 1 + 7 = 8 bytes and the length 4, so the BMP file starts at offset 12.
    EXPECT_EQ(Data.substr(0, 8), "\x07TBitmap");
    EXPECT_EQ(LittleEndian32(Data, 8), Bmp.size());
    EXPECT_EQ(Data.substr(12), Bmp);
    EXPECT_EQ(DataLength, 8 + 4 + Bmp.size());
}

} // namespace
