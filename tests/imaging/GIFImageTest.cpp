// The picture class as the framework sees it: state, frames, assignment, drawing, registration.
#include "imaging/GIFImage.h"
#include "framework/Canvas.h"
#include "framework/ClassRegistry.h"
#include "framework/Component.h"
#include "framework/Picture.h"
#include "framework/Reader.h"
#include "framework/Resources.h"
#include "framework/Writer.h"
#include "imaging/GIFBytes.h"
#include "imaging/Netpbm.h"
#include "rtl/Stream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

const std::string Corpus = KV_SOURCE_DIR "/tests/fixtures/gif/corpus/";

// The stream closes when this returns, so tests that decode or draw afterwards rely on the picture
// holding the file's data itself.
void LoadFile(TGIFImage& Image, const std::string& Name) {
    TFileStream stream(Corpus + Name, fmOpenRead);
    Image.LoadFromStream(stream);
}

// A 24-bit bitmap whose pixel (x, y) has the colour Color(x, y).
template <typename F>
std::unique_ptr<TBitmap> MakeBitmap(int Width, int Height, F Color) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const TColor c = Color(x, y);
            // A row holds three bytes a pixel in the order blue, green, red, so pixel 2 begins at
            // byte 6.
            uint8_t* p = bitmap->ScanLine(y) + x * 3;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    return bitmap;
}

TColor PixelOf(TBitmap& Bitmap, int X, int Y) {
    return Bitmap.Canvas()->Pixels(X, Y);
}

TEST(GIFImage, ANewPictureIsEmpty) {
    TGIFImage image;
    EXPECT_TRUE(image.Empty());
    // An index of -1 stands for no current frame; 0 would name a first frame that does not exist
    // yet.
    EXPECT_EQ(image.FrameIndex(), -1);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.GetScreenWidth(), 0);
    EXPECT_EQ(image.GetScreenHeight(), 0);
    EXPECT_FALSE(image.Transparent());
    EXPECT_EQ(image.GetTransparentColor(), clNone);
    EXPECT_EQ(image.RepeatCount(), 1);
    TBitmap target;
    target.SetSize(4, 4);
    // The target is painted red first, so that a pixel the picture touched could be told from one
    // it left alone.
    target.Canvas()->Brush()->SetColor(clRed);
    target.Canvas()->FillRect(TRect{0, 0, 4, 4});
    image.Draw(target.Canvas(), TRect{0, 0, 4, 4});
    EXPECT_EQ(PixelOf(target, 1, 1), clRed) << "drawing an empty picture paints nothing";
    // Setting a size raises instead of being ignored.
    EXPECT_THROW(image.SetWidth(3), EInvalidGraphicOperation);
}

TEST(GIFImage, FrameIndexIsClampedAndDeletingTheCurrentLastFrameStepsBack) {
    TGIFImage image;
    LoadFile(image, "im-anim-disposals.gif");
    // The file has four frames, so deleting index 3 leaves the indices 0 to 2 for the steps below.
    image.DeleteFrame(3);
    ASSERT_EQ(image.Count(), 3);
    // An index past the end is held at the last frame: 5 becomes 2. One below zero becomes -1, no
    // frame, and not 0.
    image.SetFrameIndex(5);
    EXPECT_EQ(image.FrameIndex(), 2);
    image.SetFrameIndex(-7);
    EXPECT_EQ(image.FrameIndex(), -1);
    image.SetFrameIndex(2);
    // Frame 2 is both current and last here. Once it is gone only 0 and 1 remain, so the index has
    // to step back to stay valid.
    image.DeleteFrame(2);
    EXPECT_EQ(image.FrameIndex(), 1);

    // The delay is read before the move and serves as the frame's mark. Frame 1 is current, so
    // when it moves to place 0 the index must follow it there.
    const uint16_t secondDelay = image.GetFrame(1)->AnimateInterval();
    image.MoveFrame(1, 0);
    EXPECT_EQ(image.FrameIndex(), 0);
    EXPECT_EQ(image.GetFrame(0)->AnimateInterval(), secondDelay);
    // The screen has to reach the frame's right and lower edges: 30 + 40 = 70 and 25 + 30 = 55 for
    // a frame of 40 x 30.
    image.GetFrame(0)->SetTopLeft(TPoint{30, 25});
    EXPECT_EQ(image.GetScreenWidth(), 70) << "the screen grows to cover a moved frame";
    EXPECT_EQ(image.GetScreenHeight(), 55);
}

TEST(GIFImage, AssignedPicturesShareTheirDataUntilOneChangesIt) {
    TGIFImage first, second;
    LoadFile(first, "odd-comments.gif");
    // After this the two pictures compare equal and stand on the same data, so the next change is
    // the one that has to part them.
    second.Assign(&first);
    EXPECT_TRUE(second.Equals(&first));
    EXPECT_EQ(second.Count(), first.Count());
    // The change must reach the second picture alone. Were the shared data altered in place, the
    // first picture's comments, checked last, would change with it.
    second.SetComment({"changed"});
    EXPECT_FALSE(second.Equals(&first));
    EXPECT_EQ(first.GetComment(), (std::vector<AnsiString>{"first", "\r\n\r\n", "second"}));
}

TEST(GIFImage, ABitmapBecomesAGif87aFrameAndASecondFrameMakesIt89a) {
    // The red values run 0, 50, 100, 150, 200, so the cast to 8 bits loses nothing.
    auto bitmap = MakeBitmap(5, 3, [](int x, int) { return RGB(uint8_t(x * 50), 0, 0); });
    TGIFImage image;
    image.Assign(bitmap.get());
    EXPECT_EQ(image.GifVersion(), gv87a);
    EXPECT_EQ(image.Count(), 1);
    EXPECT_EQ(image.FrameIndex(), 0);
    EXPECT_EQ(image.Width(), 5);
    // Adding a frame also makes it the current one, which takes the index from 0 to 1.
    image.AddFrame(bitmap.get());
    EXPECT_EQ(image.GifVersion(), gv89a);
    EXPECT_EQ(image.FrameIndex(), 1);
}

TEST(GIFImage, DecodedFramesAreIndexedBitmapsWithGreyPaletteEntriesBeyondTheTable) {
    TGIFImage image;
    LoadFile(image, "odd-interlaced-h9.gif"); // a 3-bit table
    TBitmap* bitmap = image.GetBitmap();
    // A bitmap has no 3-bit format, so the 8 colours go into 4 bits a pixel and the palette gets
    // 16 entries.
    EXPECT_EQ(bitmap->PixelFormat(), pf4bit);
    ASSERT_EQ(bitmap->Palette().size(), 16u);
    // Entries 0 to 7 come from the file's table. The file has no colour for 8 to 15, and they are
    // filled with a fixed grey.
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(bitmap->Palette()[i], RGB(128, 128, 128));
    // The raster gives the bare colour indices. Looked up in the frame's table they say what the
    // bitmap must show, without going through the bitmap's palette. The picture is 7 pixels wide,
    // so row y begins at y * 7.
    const TGIFRaster raster = image.GetFrame(0)->DecodeRaster();
    const TGIFColorTable& table = image.GetFrame(0)->Item().ColorTable;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(PixelOf(*bitmap, x, y), GIFItemToColor(table.Colors[raster.Pixels[y * 7 + x]]));
}

TEST(GIFImage, TheTransparentColourIsLeftOutOnlyWhileTheTransparencyFlagIsOn) {
    TGIFImage image;
    LoadFile(image, "odd-long-control.gif"); // 10 x 6, transparent index 3
    const TGIFRaster raster = image.GetFrame(0)->DecodeRaster();
    const TGIFColorTable& table = image.GetFrame(0)->Item().ColorTable;
    // The same picture is drawn with the flag on and then off, each time on a new target, so
    // nothing of the first drawing can show in the second.
    for (bool flag : {true, false}) {
        image.SetTransparent(flag);
        TBitmap target;
        target.SetPixelFormat(pf24bit);
        target.SetSize(10, 6);
        // This background is what must remain visible wherever a pixel is left out.
        target.Canvas()->Brush()->SetColor(RGB(1, 2, 3));
        target.Canvas()->FillRect(TRect{0, 0, 10, 6});
        image.Draw(target.Canvas(), TRect{0, 0, 10, 6});
        for (int p = 0; p < 60; ++p) {
            // A hole needs both the flag and index 3. With the flag off, index 3 is painted in its
            // own table colour like the others. Pixels are counted row by row over 10 columns, so
            // p = 23 is x 3, y 2.
            const bool hole = flag && raster.Pixels[p] == 3;
            EXPECT_EQ(PixelOf(target, p % 10, p / 10),
                      hole ? RGB(1, 2, 3) : GIFItemToColor(table.Colors[raster.Pixels[p]]))
                << "flag " << flag << " pixel " << p;
        }
    }
}

TEST(GIFImage, AFrameAtAnOffsetStillFillsTheWholeRectangle) {
    TGIFImage image;
    LoadFile(image, "giflib-settings.gif"); // a 64 x 48 frame at (3, 4) on an 80 x 60 screen
    ASSERT_EQ(image.GetFrame(0)->TopLeft(), (TPoint{3, 4}));
    TBitmap frame;
    // The copy of the frame's bitmap is the reference: the picture is drawn at the frame's own
    // size, so each target pixel should equal the frame's pixel at the same place.
    frame.Assign(image.GetFrame(0)->GetBitmap());
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(64, 48);
    image.Draw(target.Canvas(), TRect{0, 0, 64, 48});
    // The corner (0, 0) tells the most: if the offset (3, 4) were applied when drawing, nothing
    // would be painted there.
    for (auto [x, y] : {std::pair{0, 0}, {63, 47}, {10, 30}})
        EXPECT_EQ(PixelOf(target, x, y), PixelOf(frame, x, y));
}

TEST(GIFImage, AssignToABitmapGivesTheCurrentFrameWithItsTransparentColour) {
    TGIFImage image;
    LoadFile(image, "pil-transparent.gif");
    TBitmap bitmap;
    bitmap.Assign(&image);
    EXPECT_EQ(bitmap.Width(), 64);
    EXPECT_TRUE(bitmap.Transparent());
    // The mask keeps the 24 colour bits, so whatever the bitmap holds in the top byte does not
    // count in the comparison.
    EXPECT_EQ(bitmap.TransparentColor() & 0xFFFFFF, image.GetTransparentColor());
}

TEST(GIFImage, PicturesLoadGifFilesAndComponentStreamsNameTheClass) {
    TPicture picture;
    picture.LoadFromFile(Corpus + "im-16-colors.gif");
    // The caller never names the graphic's class; the cast shows that the picture itself chose it
    // for this file.
    ASSERT_NE(dynamic_cast<TGIFImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 64);

    // The picture data of a component stream: the class name, then the count and the file.
    TMemoryStream data;
    picture.WriteData(data);
    const std::string bytes(data.Bytes().begin(), data.Bytes().end());
    // The name is stored with its length in front: 9 for the nine letters of TGIFImage, ten bytes
    // in all.
    EXPECT_EQ(bytes.substr(0, 10), "\x09TGIFImage");
    // Writing left the position at the end of the data, so it goes back to the start before the
    // copy reads.
    data.SetPosition(0);
    TPicture copy;
    copy.ReadData(data);
    auto* gif = dynamic_cast<TGIFImage*>(copy.Graphic());
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->Count(), 1);
    EXPECT_EQ(gif->Width(), 64);
}

TEST(GIFImage, EncodedBitmapsTakeTheCodeSizeOfTheirDepth) {
    struct Case {
        TPixelFormat Format;
        int CodeSize;
    } cases[] = {{pf1bit, 2}, {pf4bit, 4}, {pf8bit, 8}};
    // The checkerboard has two colours at every depth, so the code size can only follow from the
    // pixel format and not from the number of colours in use. One bit gives 2 because GIF knows no
    // smaller code size.
    for (const Case& c : cases) {
        auto bitmap = MakeBitmap(8, 8, [](int x, int y) { return (x + y) % 2 ? clWhite : clBlack; });
        bitmap->SetPixelFormat(c.Format);
        TGIFImage image;
        image.Assign(bitmap.get());
        TMemoryStream out;
        // The frame comes from a bitmap, so its raster data is looked at only after saving, which
        // needs the encoded form. The first byte of that data is the code size.
        image.SaveToStream(out);
        EXPECT_EQ(image.GetFrame(0)->Item().RasterData.at(0), c.CodeSize);
    }
}

TEST(GIFImage, TrueColourIsReducedAndTheFirstFramesTableBecomesGlobal) {
    // 256 colours: the histogram keeps every one of them.
    auto bitmap =
        MakeBitmap(40, 40, [](int x, int y) { return RGB(uint8_t(x % 16 * 16), uint8_t(y % 16 * 16), 77); });
    // The bitmap has 16 reds times 16 greens with one fixed blue, exactly the 256 colours that a
    // GIF table can hold.
    TGIFImage image;
    image.Assign(bitmap.get());
    image.AddFrame(bitmap.get());
    TMemoryStream out;
    // The tables are examined after the save, when both frames have been encoded and the first
    // one's colours have become the global table.
    image.SaveToStream(out);
    EXPECT_EQ(image.GetGlobalColorCount(), 256);
    EXPECT_FALSE(image.GetFrame(0)->HasLocalColorTable());
    EXPECT_TRUE(image.GetFrame(1)->HasLocalColorTable()) << "even with the same colours";
    EXPECT_EQ(image.GetFrame(0)->Item().RasterData.at(0), 8);

    out.SetPosition(0);
    TGIFImage back;
    back.LoadFromStream(out);
    ASSERT_EQ(back.Count(), 2);
    TBitmap* decoded = back.GetFrame(1)->GetBitmap();
    // Every seventh row and column is sampled, 36 pixels in all, and each must match exactly. The
    // second frame is the one read back, so its local table is tested as well.
    for (int y = 0; y < 40; y += 7)
        for (int x = 0; x < 40; x += 7)
            EXPECT_EQ(PixelOf(*decoded, x, y), PixelOf(*bitmap, x, y))
                << "1600 colours fit after dropping bits";
}

} // namespace

namespace {

bool IsGrey(TColor Color) {
    return GetRValue(Color) == GetGValue(Color) && GetGValue(Color) == GetBValue(Color);
}

TEST(GIFImage, GrayscaleTurnsTablesBitmapsAndTheWrittenFileGrey) {
    TGIFImage image;
    LoadFile(image, "pil-transparent.gif");
    // The argument false leaves encoding for later; the picture made from a bitmap below passes
    // true, which encodes at once.
    image.Grayscale(false);
    EXPECT_TRUE(image.GetFrame(0)->IsGrayscale());
    EXPECT_TRUE(IsGrey(image.GetTransparentColor()));
    for (TColor entry : image.GetBitmap()->Palette())
        EXPECT_TRUE(IsGrey(entry));
    TMemoryStream out;
    image.SaveToStream(out);
    out.SetPosition(0);
    TGIFImage back;
    back.LoadFromStream(out);
    // Reading the saved file back shows that the grey is in the table itself and not just in the
    // decoded bitmap. Only the first Count entries belong to the table.
    const TGIFColorTable& table = back.GetFrame(0)->Item().ColorTable;
    for (int i = 0; i < table.Count; ++i)
        EXPECT_TRUE(IsGrey(GIFItemToColor(table.Colors[i]))) << i;

    auto bitmap = MakeBitmap(6, 6, [](int x, int y) { return RGB(uint8_t(x * 40), uint8_t(y * 40), 200); });
    TGIFImage fromBitmap;
    fromBitmap.Assign(bitmap.get());
    fromBitmap.Grayscale(true);
    EXPECT_FALSE(fromBitmap.GetFrame(0)->Item().RasterData.empty()) << "forced: encoded at once";
    // Pixel (2, 3) is RGB(80, 120, 200). The weighted sum is 6160 + 18000 + 5800 = 29960, and
    // divided by 256 it gives 117 with the fraction dropped.
    EXPECT_EQ(PixelOf(*fromBitmap.GetBitmap(), 2, 3), RGB(117, 117, 117))
        << "(77 * 80 + 150 * 120 + 29 * 200) / 256";

    TGIFImage empty;
    // With no frames there is nothing to turn grey, and the call raises instead of returning
    // quietly.
    EXPECT_THROW(empty.Grayscale(false), EInvalidGraphicOperation);
}

TEST(GIFImage, GrayscaleOfAFrameWithoutColoursRaisesTheDecodingError) {
    // Raster data but neither a colour table nor a decoded bitmap: nothing says what colours the indices are.
    const std::string bytes =
        std::string("GIF89a\x02\x00\x02\x00\x00\x00\x00", 13) + GifDescriptor(2, 2) + GifRaster2x2() + ";";
    TStringStream stream(bytes);
    TGIFImage image;
    // With false the frame is read but not decoded. LoadFromStream would raise this same message
    // during loading, and Grayscale would never be reached.
    image.ReadStream(stream.Size(), stream, false);
    ASSERT_EQ(image.Count(), 1);
    try {
        image.Grayscale(false);
        FAIL() << "turned grey";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message, "Wrong number of colors; must be a power of 2");
    }
}

// One call of OnProgress. The message is kept by value so that it can be checked after the save
// has ended.
struct ProgressReport {
    TProgressStage Stage;
    int Percent;
    AnsiString Message;
};

TEST(GIFImage, EncodingReportsItsProgressAndItsFailure) {
    // Fifty rows make each row worth 2 %. The largest values, 3 * 60 = 180 and 49 * 5 = 245, fit
    // into 8 bits.
    auto bitmap = MakeBitmap(4, 50, [](int x, int y) { return RGB(uint8_t(x * 60), uint8_t(y * 5), 0); });
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "aborted" : "whole");
        TGIFImage image;
        image.Assign(bitmap.get());
        std::vector<ProgressReport> seen;
        image.OnProgress = [&](TObject*, TProgressStage stage, uint8_t percent, bool, const TRect&,
                               const AnsiString& message) {
            // The report is recorded before the handler throws, so the one that aborts is counted
            // too: 0, 2, ... 50 makes 26 reports, against 51 for 0 to 100.
            seen.push_back({stage, percent, message});
            if (abort && stage == psRunning && percent >= 50)
                throw EAbort("stopped");
        };
        TMemoryStream out;
        if (abort)
            EXPECT_THROW(image.SaveToStream(out), EAbort);
        else
            image.SaveToStream(out);
        ASSERT_GE(seen.size(), 3u);
        EXPECT_EQ(seen.front().Stage, psStarting);
        // The ending report arrives after an abort as well, so a handler can rely on it to tidy
        // up. It then carries 0 % and the exception's message.
        EXPECT_EQ(seen.back().Stage, psEnding);
        EXPECT_EQ(seen.back().Percent, abort ? 0 : 100);
        EXPECT_EQ(seen.back().Message, abort ? "stopped" : "");
        // 0 %, then one report a row (2 % each); the abort comes with the report of 50 %.
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](auto& r) { return r.Stage == psRunning; }),
                  abort ? 26 : 51);
    }
}

TEST(GIFImage, AnAbortWhileDecodingDropsThatFrameAndTheOnesAfterIt) {
    TGIFImage image;
    TFileStream stream(Corpus + "im-anim-disposals.gif", fmOpenRead);
    // False puts decoding off, which leaves time to install the handler before DecodeAllFrames
    // runs.
    image.ReadStream(stream.Size(), stream, false);
    int started = 0;
    image.OnProgress = [&](TObject*, TProgressStage stage, uint8_t, bool, const TRect&, const AnsiString&) {
        // Each frame that starts decoding reports psStarting once. The third start throws, so
        // frames 0 and 1 stay and the last two of the four are dropped.
        if (stage == psStarting && ++started == 3)
            throw EAbort("");
    };
    // Unlike an abort while saving, this one does not reach the caller; it shows only in the frame
    // count and the corrupted mark.
    image.DecodeAllFrames();
    EXPECT_EQ(image.Count(), 2);
    EXPECT_TRUE(image.GetCorrupted());
}

} // namespace

namespace {

TEST(GIFImage, PixelFormatCoversTheGlobalAndLocalTables) {
    struct Case {
        const char* File;
        TPixelFormat Format;
    } cases[] = {{"im-2-colors.gif", pf1bit}, {"im-16-colors.gif", pf4bit}, {"pil-local-tables.gif", pf8bit}};
    // Tables of 2 and 16 colours give 1 and 4 bits. The third file has local tables, which must
    // count as well as a global one.
    for (const Case& c : cases) {
        TGIFImage image;
        LoadFile(image, c.File);
        EXPECT_EQ(image.GetPixelFormat(), c.Format) << c.File;
    }
    TGIFImage empty;
    // Without a frame or a table there is no depth to report, hence the device format.
    EXPECT_EQ(empty.GetPixelFormat(), pfDevice);
}

} // namespace

namespace {

TEST(GIFImage, LoadsFromTheProgramsResourcesByNameOrNumber) {
    // The registrations outlast this test, so the bytes are static and stay valid until the
    // program ends, even if the registry keeps only the pointer.
    static const std::string gif = GifHeader(2, 2, 2) + GifDescriptor(2, 2) + GifRaster2x2() + ";";
    RegisterResource("LOGO", "GIF", reinterpret_cast<const uint8_t*>(gif.data()), gif.size());
    RegisterResource("120", "GIF", reinterpret_cast<const uint8_t*>(gif.data()), gif.size());
    TGIFImage byName, byNumber;
    // The resource was registered as LOGO, so names match whatever their case. A number finds the
    // resource whose name is its decimal digits.
    byName.LoadFromResourceName(0, "logo", "GIF");
    byNumber.LoadFromResourceID(0, 120, "GIF");
    EXPECT_EQ(byName.Width(), 2);
    EXPECT_EQ(byNumber.Count(), 1);
    EXPECT_THROW(byName.LoadFromResourceName(0, "missing", "GIF"), Exception);
}

} // namespace

namespace {

// A component with a published picture, as an image control stores one.
class TPictureHolder : public TComponent {
    KV_CLASS(TPictureHolder, TComponent)
public:
    explicit TPictureHolder(TComponent* AOwner) : TComponent(AOwner) {}
    TPicture* Picture() const { return FPicture.get(); }
    // The contents are copied into the holder's own picture. The caller keeps its object, and
    // pointers obtained from Picture() stay good.
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }

private:
    // Created with the holder and never replaced, so Picture() returns an object even before
    // anything is loaded.
    std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
};

} // namespace

KV_PUBLISHED(TPictureHolder) {
    // Being published is what takes the picture into the component stream, where the test below
    // looks for it as Picture.Data.
    KV_PROPERTY(Picture);
}

namespace {

TEST(GIFImage, ComponentStreamsCarryTheClassNameTheCountAndTheFile) {
    RegisterClass(TPictureHolder::StaticClassInfo());
    TPictureHolder original(nullptr);
    original.Picture()->LoadFromFile(Corpus + "odd-loop-1000.gif");
    TMemoryStream stream;
    WriteComponentToStream(stream, &original);

    const std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
    const std::string file = ReadFile(Corpus + "odd-loop-1000.gif");
    const uint32_t size = uint32_t(file.size());
    // The count is four bytes, lowest first: a size of 1000 would be E8 03 00 00. It covers the
    // file alone, without the name in front.
    const std::string data = std::string("\x09TGIFImage") + char(size) + char(size >> 8) + char(size >> 16) +
                             char(size >> 24) + file;
    EXPECT_NE(bytes.find("Picture.Data"), std::string::npos);
    EXPECT_NE(bytes.find(data), std::string::npos) << "the file comes back byte for byte";

    stream.SetPosition(0);
    TPictureHolder copy(nullptr);
    ReadComponentFromStream(stream, &copy);
    auto* gif = dynamic_cast<TGIFImage*>(copy.Picture()->Graphic());
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->Count(), 2);
    EXPECT_EQ(gif->RepeatCount(), 1000);
}

} // namespace

namespace {

// A graphic that no bitmap can copy: it only paints itself.
class TDotGraphic : public TGraphic {
public:
    bool Empty() const override { return false; }
    int Width() const override { return 3; }
    int Height() const override { return 2; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    // One pixel is painted and the others are left as they were, which lets the test see what the
    // frame's bitmap was filled with beforehand. Drawn at the origin, the dot is at (1, 0).
    void Draw(TCanvas* Canvas, const TRect& R) override { Canvas->SetPixels(R.Left + 1, R.Top, clRed); }
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) override {}
};

TEST(GIFImage, FramesFromOtherGraphicsKeepTheirTransparency) {
    TDotGraphic dot;
    dot.SetTransparent(true);
    TGIFImage image;
    // A bitmap cannot take this graphic over by assignment, so the frame gets its pixels by having
    // the graphic draw itself.
    image.AddFrame(&dot);
    TBitmap* painted = image.GetFrame(0)->GetBitmap();
    EXPECT_EQ(PixelOf(*painted, 1, 0), clRed);
    EXPECT_EQ(PixelOf(*painted, 0, 0), clFuchsia) << "painted over fuchsia, which stands for the holes";
    EXPECT_EQ(image.GetFrame(0)->TransparentColor(), clFuchsia);

    auto bitmap = MakeBitmap(4, 4, [](int x, int) { return x ? clGreen : clBlue; });
    bitmap->SetTransparent(true);
    bitmap->SetTransparentColor(clBlue);
    // A bitmap brings its own transparent colour, here the blue of column 0, and the frame keeps
    // it instead of switching to fuchsia.
    image.AddFrame(bitmap.get());
    EXPECT_EQ(image.GetFrame(1)->TransparentColor(), clBlue);
}

} // namespace
