/*
 * Takes pictures through files, the clipboard, component data and assignment, and checks which
 * graphic class ends up inside. TPicture picks that class by file extension, clipboard format or
 * the name stored in the data. A text-based graphic class stands beside TBitmap to show that
 * registered classes work the same way. The registrations are static and outlive the picture that
 * uses them, so a test that needs an unknown format must check it before registering or after
 * unregistering.
 */
#include "GraphicsTestSupport.h"

#include "framework/Clipboard.h"
#include "framework/Picture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using kvtest::FilledBitmap;

namespace {

// A graphic class of the tests' own: its stream is its text.
class TTextGraphic : public TGraphic {
    KV_CLASS(TTextGraphic, TGraphic)
public:
    bool Empty() const override { return Text.empty(); }
    int Width() const override { return int(Text.size()); }
    int Height() const override { return 1; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    void Draw(TCanvas*, const TRect&) override {}
    void LoadFromStream(TStream& Stream) override {
        // Takes everything left in the stream as text, so the stream must end where the graphic's
        // data ends.
        Text.assign(size_t(Stream.Remaining()), '\0');
        Stream.ReadBuffer(Text.data(), int64_t(Text.size()));
    }
    void SaveToStream(TStream& Stream) override { Stream.WriteBuffer(Text.data(), int64_t(Text.size())); }
    void Assign(TPersistent* Source) override {
        // A null source or one of another class fails the cast and is left to the base class.
        if (auto* Other = dynamic_cast<TTextGraphic*>(Source))
            Text = Other->Text;
        else
            TGraphic::Assign(Source);
    }

    std::string Text;
};

KV_PUBLISHED(TTextGraphic) {}

void WriteFile(const std::string& Path, const std::string& Data) {
    TFileStream File(Path, fmCreate);
    File.WriteBuffer(Data.data(), int64_t(Data.size()));
}

} // namespace

TEST(PictureTest, LoadsThroughTheClassRegisteredForTheExtension) {
    kvtest::TempDir Dir;
    auto Bitmap = FilledBitmap(3, 2, clRed);
    Bitmap->SaveToFile(Dir.Path("red.BMP"));
    WriteFile(Dir.Path("note.txg"), "hello");
    WriteFile(Dir.Path("note.xyz"), "hello");

    TPicture Picture;
    int Changes = 0;
    Picture.OnChange = [&](TObject*) {
        ++Changes;
    };
    // The upper-case extension still finds TBitmap, and further down "TXG" serves a .txg file:
    // case does not matter.
    Picture.LoadFromFile(Dir.Path("red.BMP"));
    ASSERT_NE(dynamic_cast<TBitmap*>(Picture.Graphic()), nullptr);
    EXPECT_EQ(Picture.Width(), 3);
    EXPECT_EQ(Picture.Height(), 2);
    // One load reports one change.
    EXPECT_EQ(Changes, 1);

    EXPECT_THROW(Picture.LoadFromFile(Dir.Path("note.txg")), EInvalidGraphic);
    TPicture::RegisterFileFormat("TXG", "Text graphics", TTextGraphic::StaticClassInfo());
    Picture.LoadFromFile(Dir.Path("note.txg"));
    auto* Text = dynamic_cast<TTextGraphic*>(Picture.Graphic());
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Text->Text, "hello");
    EXPECT_EQ(Text->ClassName(), "TTextGraphic");

    // A try block instead of EXPECT_THROW, because the message is checked too; FAIL ends the test
    // if nothing is thrown.
    try {
        Picture.LoadFromFile(Dir.Path("note.xyz"));
        FAIL();
    } catch (const EInvalidGraphic& Error) {
        EXPECT_STREQ(Error.what(), "Unknown picture file extension (.xyz)");
    }
    // A failed load keeps the picture as it was.
    EXPECT_EQ(Picture.Graphic(), Text);
    // The extension is known here, so the failure comes from opening the file and has another
    // exception type. Comparing pointers shows that the very same graphic is still in place.
    EXPECT_THROW(Picture.LoadFromFile(Dir.Path("missing.bmp")), EFOpenError);
    EXPECT_EQ(Picture.Graphic(), Text);
}

TEST(PictureTest, ClipboardFormatsLoadThroughTheirClassUntilItIsUnregistered) {
    const TClipboardFormat TextFormat = RegisterClipboardFormat("Text graphic");
    TPicture::RegisterClipboardFormat(TextFormat, TTextGraphic::StaticClassInfo());
    TPicture::RegisterFileFormat("tcg", "Text graphics", TTextGraphic::StaticClassInfo());
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(TextFormat));
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_BITMAP));

    TTextGraphic Note;
    Note.Text = "on the clipboard";
    TPicture Source;
    Source.SetGraphic(&Note);
    TClipboardFormat Format = 0;
    // Format is an output: the picture reports which format its graphic was stored under.
    Source.SaveToClipboardFormat(Format);
    EXPECT_EQ(Format, TextFormat);
    TPicture Pasted;
    Pasted.LoadFromClipboardFormat(TextFormat);
    auto* Text = dynamic_cast<TTextGraphic*>(Pasted.Graphic());
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Text->Text, "on the clipboard");

    // The temporary bitmap is gone after this statement, so the picture has to hold a copy of it.
    Source.SetGraphic(FilledBitmap(3, 2, clBlue).get());
    Source.SaveToClipboardFormat(Format);
    EXPECT_EQ(Format, CF_BITMAP);
    Pasted.LoadFromClipboardFormat(CF_BITMAP);
    ASSERT_NE(dynamic_cast<TBitmap*>(Pasted.Graphic()), nullptr);
    EXPECT_EQ(Pasted.Width(), 3);

    // One call removes the class's clipboard format and its file extension together.
    TPicture::UnregisterGraphicClass(TTextGraphic::StaticClassInfo());
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(TextFormat));
    EXPECT_THROW(Pasted.LoadFromClipboardFormat(TextFormat), EInvalidGraphic);
    EXPECT_EQ(Pasted.Width(), 3) << "a failed paste keeps the picture";
    kvtest::TempDir Dir;
    WriteFile(Dir.Path("note.tcg"), "hello");
    EXPECT_THROW(Pasted.LoadFromFile(Dir.Path("note.tcg")), EInvalidGraphic) << "its extension goes too";
}

TEST(PictureTest, DataNamesTheClassThenHoldsTheGraphicsOwnData) {
    TPicture Picture;
    Picture.SetBitmap(FilledBitmap(2, 2, clBlue).get());
    TMemoryStream Stream;
    Picture.WriteData(Stream);
    const auto& Bytes = Stream.Bytes();
    // Covers the 8 name bytes, 4 length bytes and "BM" that are indexed below.
    ASSERT_GT(Bytes.size(), 14u);
    EXPECT_EQ(std::string(Bytes.begin(), Bytes.begin() + 8), "\x07TBitmap");
    // The top byte is widened to unsigned first, as shifting it by 24 as an int could reach the
    // sign bit.
    const uint32_t Length = Bytes[8] | Bytes[9] << 8 | Bytes[10] << 16 | uint32_t(Bytes[11]) << 24;
    EXPECT_EQ(Length, Bytes.size() - 12);
    EXPECT_EQ(Bytes[12], 'B');
    EXPECT_EQ(Bytes[13], 'M');

    Stream.SetPosition(0);
    TPicture Copy;
    Copy.ReadData(Stream);
    // Reading must stop exactly at the end of the data.
    EXPECT_EQ(Stream.Position(), Stream.Size());
    ASSERT_NE(Copy.Graphic(), nullptr);
    EXPECT_TRUE(Copy.Graphic()->Equals(Picture.Graphic()));

    TPicture Empty;
    TMemoryStream Nothing;
    Empty.WriteData(Nothing);
    // An empty picture is a class name of length 0, a single zero byte. Reading it back clears the
    // graphic that Copy held.
    EXPECT_EQ(Nothing.Bytes(), std::vector<uint8_t>{0});
    Nothing.SetPosition(0);
    Copy.ReadData(Nothing);
    EXPECT_EQ(Copy.Graphic(), nullptr);
}

TEST(PictureTest, MalformedDataRaisesReadErrors) {
    // Each entry breaks off or goes wrong one step later in the layout. The explicit sizes keep
    // the zero bytes that a plain literal would end at; the last entry announces 16 bytes and
    // brings 2.
    const struct {
        const char* What;
        std::string Data;
    } Cases[] = {
        {"no class name", ""},
        {"short class name", std::string("\x07TBit", 5)},
        {"unknown class", std::string("\x05TNone\0\0\0\0", 10)},
        {"no length", std::string("\x07TBitmap\x10", 9)},
        {"length beyond the data", std::string("\x07TBitmap\x10\0\0\0BM", 14)},
    };
    for (const auto& Case : Cases) {
        TStringStream Stream(Case.Data);
        TPicture Picture;
        EXPECT_THROW(Picture.ReadData(Stream), EReadError) << Case.What;
        EXPECT_EQ(Picture.Graphic(), nullptr) << Case.What;
    }
}

TEST(PictureTest, AssignCopiesAndBitmapReplacesOtherClasses) {
    TPicture Source;
    Source.Bitmap()->Assign(FilledBitmap(4, 3, clGreen).get());
    TPicture Copy;
    Copy.Assign(&Source);
    ASSERT_NE(Copy.Graphic(), nullptr);
    // The copy owns a graphic of its own and does not share the source's.
    EXPECT_NE(Copy.Graphic(), Source.Graphic());
    EXPECT_EQ(Copy.Bitmap()->Canvas()->Pixels(3, 2), clGreen);

    int Changes = 0;
    Copy.OnChange = [&](TObject*) {
        ++Changes;
    };
    // Painting on the bitmap inside a picture raises the picture's OnChange, and the source's
    // pixel stays green.
    Copy.Bitmap()->Canvas()->SetPixels(0, 0, clRed);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Source.Bitmap()->Canvas()->Pixels(0, 0), clGreen);

    TBitmap Target;
    Target.Assign(&Source);
    EXPECT_EQ(Target.Width(), 4);

    TTextGraphic Text;
    Text.Text = "x";
    Copy.SetGraphic(&Text);
    ASSERT_NE(dynamic_cast<TTextGraphic*>(Copy.Graphic()), nullptr);
    // Asking for Bitmap on a picture of another class replaces its graphic with an empty bitmap,
    // so look at Graphic first if the content matters.
    EXPECT_TRUE(Copy.Bitmap()->Empty());
    Copy.Assign(nullptr);
    EXPECT_EQ(Copy.Graphic(), nullptr);
}
