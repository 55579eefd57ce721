// Animated cursors read from RIFF "ACON" files (the frames, sequence, rates, hot spots, and every malformed
// shape refused), what they turn into, icon lists with their stream and notification, icons and GIF pictures
// on the clipboard, and the library's own cursors.
#include "framework/Clipboard.h"
#include "framework/CursorTable.h"
#include "framework/ExtCtrls.h"
#include "framework/FilerExceptions.h"
#include "imaging/AnimatedCursorImage.h"
#include "imaging/GIFImage.h"
#include "imaging/IconClipboard.h"
#include "imaging/IconList.h"
#include "imaging/ImCursors.h"
#include "imaging/Netpbm.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include <cstring>
#include <functional>

namespace {

const std::string Fixtures = KV_SOURCE_DIR "/tests/fixtures/cursors/";

// Returns a copy of the fixture's bytes, so a test can damage or rearrange it in memory and leave
// the file on disk as it was.
std::vector<uint8_t> Bytes(const std::string& Name) {
    const std::string Data = kvtest::ReadFile(Fixtures + Name);
    return std::vector<uint8_t>(Data.begin(), Data.end());
}

std::unique_ptr<TIcon> LoadIcon(const std::string& Name) {
    auto Icon = std::make_unique<TIcon>();
    Icon->LoadFromFile(Fixtures + Name);
    return Icon;
}

// The offset of the first chunk with that tag, searched from the start of the data.
size_t Find(const std::vector<uint8_t>& Data, const char* Tag) {
    // Starts at 12 to skip the RIFF tag, the file size and the "ACON" form type. The search goes
    // byte by byte, not chunk by chunk, so the same four letters inside a chunk's data would match
    // too. When nothing is found the failure is recorded but the test runs on with offset 0.
    for (size_t i = 12; i + 4 <= Data.size(); ++i)
        if (std::memcmp(&Data[i], Tag, 4) == 0)
            return i;
    ADD_FAILURE() << "no " << Tag;
    return 0;
}

// Overwrites four existing bytes in the little-endian order RIFF uses, so 20 is stored as 14 00 00
// 00 in hex. There is no bounds check: At + 4 must not pass the end of the data.
void PutLe32(std::vector<uint8_t>& Data, size_t At, uint32_t Value) {
    for (int i = 0; i < 4; ++i)
        Data[At + size_t(i)] = uint8_t(Value >> (8 * i));
}

class AnimatedCursor : public kvtest::GuiTest {};

// The steps of sequence.ani: images 0, 1, 2, 1 with rates of their own.
void ExpectFixtureSequence(const TAnimatedCursorImage& Cursor) {
    // Callers assert a count of four first, because the loop below asks for frames 0 to 3 without
    // checking that they exist.
    const int Images[] = {0, 1, 2, 1};
    const uint32_t Rates[] = {6, 12, 6, 30};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Cursor.GetFrame(i)->ImageNumber(), Images[i]);
        EXPECT_EQ(Cursor.GetFrame(i)->Rate(), Rates[i]);
    }
}

TEST_F(AnimatedCursor, SequenceRatesHotSpotsAndInfo) {
    TAnimatedCursorImage Cursor;
    Cursor.LoadFromFile(Fixtures + "sequence.ani");
    ASSERT_EQ(Cursor.GetIconCount(), 4);
    EXPECT_EQ(Cursor.Header().Frames, 4u);
    EXPECT_EQ(Cursor.GetTitle(), "Three images");
    EXPECT_EQ(Cursor.GetCreator(), "Fixture maker");
    // The default rate differs from all four step rates, so the rates checked below can only have
    // come from the "rate" chunk.
    EXPECT_EQ(Cursor.GetDefaultRate(), 100u);
    EXPECT_EQ(Cursor.SourceColorCount(), 256);
    ExpectFixtureSequence(Cursor);
    // Frames 1 and 3 show the cursor image, each with an icon of its own, its hot spot from the directory.
    EXPECT_NE(Cursor.GetIcon(1), Cursor.GetIcon(3));
    EXPECT_FALSE(Cursor.GetFrame(1)->IsIcon());
    EXPECT_EQ(Cursor.GetFrame(3)->HotSpot(), (TPoint{3, 5}));
    EXPECT_EQ(std::memcmp(Cursor.GetFrame(1)->Tag().data(), "icon", 4), 0);
    // An icon image's hot spot is its centre.
    EXPECT_TRUE(Cursor.GetFrame(2)->IsIcon());
    // The image is 32 pixels wide, so its centre is at 32 / 2 = 16, whereas the cursor image above
    // keeps the (3, 5) stored in its file.
    EXPECT_EQ(Cursor.GetFrame(2)->HotSpot(), (TPoint{16, 16}));
    EXPECT_EQ(Cursor.GetIcon(2)->Width(), 32);

    TAnimatedCursorImage Copy;
    Copy.Assign(&Cursor);
    EXPECT_EQ(Copy.GetIconCount(), 4);
    // Different pointers show that Assign copies the icons and does not share them, so the two
    // objects can be changed or destroyed independently.
    EXPECT_NE(Copy.GetIcon(0), Cursor.GetIcon(0));
    EXPECT_EQ(Copy.GetFrame(3)->Rate(), 30u);
}

// The same rates and sequence as one chunk per step, each holding one value: each chunk serves the next step.
TEST_F(AnimatedCursor, RatesAndSequenceInOneChunkPerStep) {
    auto Data = Bytes("sequence.ani");
    for (const char* Tag : {"rate", "seq "}) {
        // Looked up anew for each tag, since the splice made for the previous tag may have moved
        // this chunk.
        const size_t At = Find(Data, Tag);
        std::vector<uint8_t> Chunks;
        for (size_t I = 0; I < 4; ++I) {
            Chunks.insert(Chunks.end(), Tag, Tag + 4);
            Chunks.insert(Chunks.end(), {4, 0, 0, 0});
            Chunks.insert(Chunks.end(), Data.begin() + std::ptrdiff_t(At + 8 + 4 * I),
                          Data.begin() + std::ptrdiff_t(At + 12 + 4 * I));
        }
        // One chunk of 8 + 16 = 24 bytes gives way to four of 8 + 4 = 12 bytes, so the file grows
        // by 24 bytes for each tag.
        Data.erase(Data.begin() + std::ptrdiff_t(At), Data.begin() + std::ptrdiff_t(At + 24));
        Data.insert(Data.begin() + std::ptrdiff_t(At), Chunks.begin(), Chunks.end());
    }
    // The RIFF size at offset 4 counts what follows the first 8 bytes. It has to be brought up to
    // date after both splices, or the header would disagree with the longer data.
    PutLe32(Data, 4, uint32_t(Data.size() - 8));
    TAnimatedCursorImage Cursor;
    Cursor.ReadData(Data);
    ASSERT_EQ(Cursor.GetIconCount(), 4);
    ExpectFixtureSequence(Cursor);
}

TEST_F(AnimatedCursor, WithoutSequenceImagesBeyondTheStepsBecomeFrames) {
    TAnimatedCursorImage Cursor;
    Cursor.LoadFromFile(Fixtures + "no-sequence.ani");
    ASSERT_EQ(Cursor.GetIconCount(), 3);
    EXPECT_EQ(Cursor.GetFrame(0)->ImageNumber(), 0);
    EXPECT_EQ(Cursor.GetFrame(1)->ImageNumber(), 1);
    // The third image is used by no step, so it gets a frame of its own with -1 in place of an
    // image number.
    EXPECT_EQ(Cursor.GetFrame(2)->ImageNumber(), -1);
    EXPECT_EQ(Cursor.GetFrame(2)->Rate(), 10u);
    EXPECT_EQ(Cursor.GetIcon(1)->Width(), 32);
}

TEST_F(AnimatedCursor, MalformedFilesAreRefusedAndLeaveNothing) {
    struct Case {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Damage;
    };
    // Each entry makes one kind of damage to a fresh copy of sequence.ani. A chunk is a 4-byte
    // tag, a 4-byte size and then its data, so tag + 4 reaches the size and tag + 8 the first data
    // byte.
    const Case Cases[] = {
        {"not RIFF",
         [](auto& D) {
             D[0] = 'X';
         }},
        {"not ACON",
         [](auto& D) {
             D[8] = 'X';
         }},
        {"shorter than its header",
         [](auto& D) {
             D.resize(10);
         }},
        {"a chunk longer than the file",
         [](auto& D) {
             PutLe32(D, Find(D, "rate") + 4, 0x7FFFFFF0);
         }},
        {"a size that wraps",
         [](auto& D) {
             // In 32-bit arithmetic, adding the 8-byte chunk header to this size gives 7, so a
             // bounds test done on the wrapped sum would let it through.
             PutLe32(D, Find(D, "rate") + 4, 0xFFFFFFFF);
         }},
        {"an icon longer than its list",
         [](auto& D) {
             PutLe32(D, Find(D, "icon") + 4, 0x10000);
         }},
        {"the file cut inside a chunk",
         [](auto& D) {
             D.resize(Find(D, "fram") + 100);
         }},
        {"header without icon frames",
         [](auto& D) {
             // The flags are the last of the header's nine 32-bit fields, at offset 8 * 4 = 32.
             // Clearing them removes the bit that says the frames are stored as icon or cursor
             // files.
             PutLe32(D, Find(D, "anih") + 8 + 32, 0);
         }},
        {"header with no frames",
         [](auto& D) {
             PutLe32(D, Find(D, "anih") + 8 + 4, 0);
         }},
        {"more steps than the file could hold",
         [](auto& D) {
             // The step count is the header's third field, at offset 8. At four bytes a step, 1 <<
             // 30 steps would need 4 GiB of rates alone.
             PutLe32(D, Find(D, "anih") + 8 + 8, 1u << 30);
         }},
        {"header shorter than 36 bytes",
         [](auto& D) {
             PutLe32(D, Find(D, "anih") + 4, 20);
         }},
        {"no image loads",
         [](auto& D) {
             // Byte 2 of an icon file holds its type, 1 for an icon and 2 for a cursor; 7 is
             // neither. The first image is the one damaged, and reading stops at a bad image, so
             // no frame is left.
             D[Find(D, "icon") + 8 + 2] = 7;
         }},
        {"no frame list",
         [](auto& D) {
             // The replacement has the same length, so the sizes still add up and the missing tag
             // is the sole fault.
             std::memcpy(&D[Find(D, "fram")], "xxxx", 4);
         }},
    };
    for (const Case& C : Cases) {
        auto Data = Bytes("sequence.ani");
        C.Damage(Data);
        TAnimatedCursorImage Cursor;
        // The cursor is filled with another file first, so the zero count and empty title below
        // prove that a failed read also drops what was held before.
        Cursor.LoadFromFile(Fixtures + "no-sequence.ani");
        EXPECT_THROW(Cursor.ReadData(Data), EReadError) << C.Name;
        EXPECT_EQ(Cursor.GetIconCount(), 0) << C.Name;
        EXPECT_TRUE(Cursor.GetTitle().empty()) << C.Name;
    }
    // A damaged image ends the frame list: the frames before it stay, those without an image go.
    auto Data = Bytes("sequence.ani");
    const size_t Second = Find(Data, "icon") + 8 + 318; // after the first image of 318 bytes
    // Guards the fixed 318 above: if the fixture's first image ever changes size, the test stops
    // here and does not damage some unrelated byte.
    ASSERT_EQ(std::memcmp(&Data[Second], "icon", 4), 0);
    Data[Second + 8 + 2] = 7;
    TAnimatedCursorImage Cursor;
    Cursor.ReadData(Data);
    // The sequence is 0, 1, 2, 1 and only image 0 loaded, so the first step alone still has a
    // picture.
    EXPECT_EQ(Cursor.GetIconCount(), 1);
}

TEST_F(AnimatedCursor, BecomesIconsBitmapsListsAndGifFrames) {
    TAnimatedCursorImage Cursor;
    Cursor.LoadFromFile(Fixtures + "sequence.ani");

    TIcon Icon;
    Icon.Assign(&Cursor);
    EXPECT_EQ(Icon.Width(), 16);

    TBitmap Strip;
    Cursor.AssignToBitmap(&Strip, clLime, false, false);
    // Four cells of 16 pixels. The cell size is that of the first frame, even though the third
    // frame's icon is 32 wide.
    EXPECT_EQ(Strip.Width(), 64);
    EXPECT_EQ(Strip.Height(), 16);
    EXPECT_EQ(Strip.Canvas()->Pixels(0, 0), clLime) << "the see-through corner shows the background";
    EXPECT_EQ(Strip.Canvas()->Pixels(8, 8), clBlue);
    TBitmap Column;
    Cursor.AssignToBitmap(&Column, clLime, true, true);
    EXPECT_EQ(Column.Width(), 16);
    EXPECT_EQ(Column.Height(), 64);
    EXPECT_EQ(Column.PixelFormat(), pf8bit) << "reduced to the source's 256 colours";

    TIconList List;
    int Changes = 0;
    List.OnChange = [&](TObject*) {
        ++Changes;
    };
    List.Assign(&Cursor);
    EXPECT_EQ(List.Count(), 4);
    // Four icons arrive but the handler runs once, so assigning a whole cursor counts as a single
    // change.
    EXPECT_EQ(Changes, 1);

    TGIFImage Gif;
    Gif.Assign(&Cursor);
    ASSERT_EQ(Gif.Count(), 4);
    EXPECT_EQ(Gif.GetBackgroundColor(), clWindow);
    EXPECT_EQ(Gif.GetFrame(3)->AnimateInterval(), 500) << "30/60 s";
    EXPECT_EQ(Gif.GetFrame(0)->TransparentColor(), clFuchsia);
}

TEST_F(AnimatedCursor, IconListEditsNotifiesAndStreams) {
    auto Red = LoadIcon("red16.ico");
    auto Green = LoadIcon("green32.ico");
    TIconList List;
    int Changes = 0;
    List.OnChange = [&](TObject*) {
        ++Changes;
    };
    // Updates nest: the handler has to wait for the second EndUpdate, and the three additions
    // between then count as one change.
    List.BeginUpdate();
    List.BeginUpdate();
    List.Add(Red.get());
    // A null icon is accepted and takes a place as an empty entry, which is why the green icon is
    // found at index 2.
    List.Add(nullptr);
    List.Add(Green.get());
    List.EndUpdate();
    EXPECT_EQ(Changes, 0);
    List.EndUpdate();
    EXPECT_EQ(Changes, 1);
    List.EndUpdate(); // one too many changes nothing
    EXPECT_EQ(Changes, 1);
    EXPECT_NE(List.Get(0), Red.get()) << "the list keeps copies";
    EXPECT_EQ(List.IndexOf(List.Get(2)), 2);
    // IndexOf compares identity, not pictures: the list holds a copy of the green icon, so the
    // original is not found.
    EXPECT_EQ(List.IndexOf(Green.get()), -1);

    // From red, empty, green the exchange makes green, empty, red; the move then makes empty, red,
    // green, and Put adds red at the end. These three changes and the Assign to entry 1 take the
    // counter from 1 to 5.
    List.Exchange(0, 2);
    EXPECT_EQ(List.Get(0)->Width(), 32);
    List.Move(0, 2);
    EXPECT_EQ(List.Get(2)->Width(), 32);
    List.Put(3, Red.get()); // appends
    EXPECT_EQ(List.Count(), 4);
    List.Get(1)->Assign(Green.get()); // a held icon's own change reaches the list
    EXPECT_EQ(Changes, 5);
    List.Get(1)->Assign(nullptr);
    EXPECT_THROW(List.Get(4), EListError);
    // Put accepts an index equal to the count, as the append above shows, but 6 would leave a gap
    // after the four entries.
    EXPECT_THROW(List.Put(6, Red.get()), EListError);

    TMemoryStream Stream;
    List.SaveToStream(Stream);
    Stream.SetPosition(0);
    TIconList Back;
    Back.LoadFromStream(Stream);
    ASSERT_EQ(Back.Count(), 4);
    EXPECT_TRUE(Back.Get(0)->Empty()) << "an empty entry streams as size 0";
    EXPECT_TRUE(Back.Get(1)->Empty());
    EXPECT_EQ(Back.Get(2)->Width(), 32);
    EXPECT_EQ(Back.Get(3)->Width(), 16);

    // A size beyond the stream's end is refused, not allocated.
    TMemoryStream Bad;
    // The stream starts with the number of icons, followed by the size of the first one. Here a
    // single icon claims 2 GiB less one byte, and no data follows.
    const int32_t Header[] = {1, 0x7FFFFFFF};
    Bad.WriteBuffer(Header, sizeof Header);
    Bad.SetPosition(0);
    EXPECT_THROW(Back.LoadFromStream(Bad), EReadError);
}

TEST_F(AnimatedCursor, IconsAndGifPicturesOnTheClipboard) {
    auto Red = LoadIcon("red16.ico");
    CopyIconToClipboard(Red.get(), clYellow);
    TBitmap Shown;
    ASSERT_TRUE(Clipboard()->GetBitmap(&Shown));
    // The icon's corner is see-through, so the bitmap placed beside the icon shows the given
    // background colour there.
    EXPECT_EQ(Shown.Canvas()->Pixels(0, 0), clYellow);
    auto Back = CreateIconFromClipboard();
    ASSERT_TRUE(Back);
    EXPECT_EQ(Back->Width(), 16);
    EXPECT_EQ(ClipboardFormatMimeType(CF_ICON), "application/x-kestrovane-icon-file");

    TGIFImage Gif;
    Gif.LoadFromFile(KV_SOURCE_DIR "/tests/fixtures/gif/animations/gl-local-tables.gif");
    TClipboardFormat Format = 0;
    Gif.SaveToClipboardFormat(Format);
    EXPECT_EQ(Format, CF_BITMAP);
    // This relies on the icon copied earlier in the test: had the clipboard not been emptied,
    // CF_ICON would still be present.
    EXPECT_FALSE(Clipboard()->HasFormat(CF_ICON)) << "the clipboard was emptied first";
    ASSERT_TRUE(Clipboard()->HasFormat(CF_GIF));
    EXPECT_EQ(ClipboardFormatMimeType(CF_GIF), "application/x-kestrovane-gif-image");
    TGIFImage Pasted;
    // Although CF_BITMAP is asked for, the GIF data is preferred when present. The three frames
    // prove it, as a plain bitmap gives one.
    Pasted.LoadFromClipboardFormat(CF_BITMAP);
    EXPECT_EQ(Pasted.Count(), 3);
    EXPECT_EQ(Pasted.FrameIndex(), 0);
    EXPECT_EQ(Pasted.GetScreenWidth(), 16);

    // Without GIF data the picture is taken.
    TBitmap Plain;
    Plain.SetSize(5, 3);
    Clipboard()->SetBitmap(&Plain);
    TGIFImage FromBitmap;
    FromBitmap.LoadFromClipboardFormat(CF_BITMAP);
    EXPECT_EQ(FromBitmap.Count(), 1);
    EXPECT_EQ(FromBitmap.Width(), 5);
    // A count beyond the data is refused.
    Clipboard()->SetAsData(CF_GIF, std::string("\xFF\xFF\x00\x00GIF89a", 10));
    EXPECT_THROW(FromBitmap.LoadFromClipboardFormat(CF_BITMAP), EReadError);
}

// One icon file holding the images of the given one-image icon files, in order.
std::unique_ptr<TIcon> JoinedIcon(const std::vector<std::string>& Names) {
    std::string Directory{'\0', '\0', '\1', '\0', char(Names.size()), '\0'}, Images;
    // An icon file has a 6-byte header and 16 bytes of directory for each image, so with two names
    // the first image starts at 6 + 32 = 38.
    const size_t ImagesAt = 6 + 16 * Names.size();
    for (const std::string& Name : Names) {
        const std::string File = kvtest::ReadFile(Fixtures + Name);
        const uint32_t At = uint32_t(ImagesAt + Images.size());
        // The first 12 bytes of an entry, which include the image's size, stay valid; only the
        // last four, its offset, are rewritten. The source must hold one image right behind its
        // directory, at 6 + 16 = 22.
        Directory += File.substr(6, 12);
        for (int Shift = 0; Shift < 32; Shift += 8)
            Directory += char((At >> Shift) & 0xFF);
        Images += File.substr(22);
    }
    TStringStream Stream(Directory + Images);
    auto Icon = std::make_unique<TIcon>();
    Icon->LoadFromStream(Stream);
    return Icon;
}

TEST_F(AnimatedCursor, TheScreensImageOfAnIcon) {
    // The centre of an icon drawn at its size.
    const auto Centre = [](TIcon* Icon) {
        TBitmap Drawn;
        Drawn.SetSize(Icon->Width(), Icon->Height());
        DrawRealSizeIcon(Drawn.Canvas(), Icon, 0, 0);
        return Drawn.Canvas()->Pixels(Icon->Width() / 2, Icon->Height() / 2);
    };
    // red16 has 16 colours, green32 256: the screen's image is the first of 256 colours or more.
    const struct {
        // The first two cases hold the same images in opposite order, so position alone cannot
        // decide. The third has no image of 256 colours and falls back to the one there is.
        std::vector<std::string> Names;
        const char* Picked;
    } Cases[] = {
        {{"red16.ico", "green32.ico"}, "green32.ico"},
        {{"green32.ico", "red16.ico"}, "green32.ico"},
        {{"red16.ico"}, "red16.ico"},
    };
    for (const auto& C : Cases) {
        auto Icon = JoinedIcon(C.Names);
        const auto Made = CreateRealSizeIcon(Icon.get());
        ASSERT_FALSE(Made->Empty()) << C.Names.front();
        const auto Picked = LoadIcon(C.Picked);
        EXPECT_EQ(GetIconSize(Made.get()), GetIconSize(Picked.get())) << C.Names.front();
        EXPECT_EQ(Centre(Made.get()), Centre(Picked.get())) << C.Names.front();
    }
    EXPECT_EQ(GetIconSize(JoinedIcon({"red16.ico", "green32.ico"}).get()), (TPoint{16, 16}))
        << "the icon itself shows its first image";
    TIcon Empty;
    EXPECT_TRUE(CreateRealSizeIcon(&Empty)->Empty());
    EXPECT_EQ(GetIconSize(&Empty), (TPoint{32, 32})) << "the standard icon size";
}

TEST_F(AnimatedCursor, WritingIsNotOffered) {
    // Must exist before the call below, so that the message is recorded for the checks. The
    // refusal shows its message first and then throws EAbort, leaving the stream empty.
    kvtest::MessageBoxRecorder Boxes;
    TAnimatedCursorImage Cursor;
    TMemoryStream Stream;
    EXPECT_THROW(Cursor.SaveToStream(Stream), EAbort);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, "Function not yet implemented");
    EXPECT_EQ(Stream.Size(), 0);
}

TEST_F(AnimatedCursor, LibraryCursorsAreInstalledAtStartUp) {
    // Nothing in this test loads the cursors, so finding them shows that they were registered
    // before it ran.
    EXPECT_TRUE(ScreenCursorDefined(crImHand));
    EXPECT_TRUE(ScreenCursorDefined(crImDrag));
    EXPECT_FALSE(ScreenCursorDefined(14002));
    // A control given the number shows the picture with its hot spot.
    TPanel Panel(nullptr);
    Panel.SetCursor(crImHand);
    EXPECT_EQ(Panel.Widget()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(Panel.Widget()->cursor().hotSpot(), QPoint(6, 16));
    EXPECT_EQ(Panel.Widget()->cursor().pixmap().width(), 32);
    // A standard cursor number maps to one of Qt's own shapes, replacing the picture set just
    // before.
    Panel.SetCursor(crHourGlass);
    EXPECT_EQ(Panel.Widget()->cursor().shape(), Qt::WaitCursor);
}

} // namespace
