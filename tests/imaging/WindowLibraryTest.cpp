// The rest of the window library: memory blocks, texts and variants, the system's version and libraries, the
// program's windows, icons and disabled images, right-to-left text, the screen's format and the picture
// formats this library brings to the framework.
#include "framework/BiDiMode.h"
#include "framework/Clipboard.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/GraphicsTestSupport.h"
#include "framework/Picture.h"
#include "imaging/BitmapConversion.h"
#include "imaging/BitmapHelpers.h"
#include "imaging/GIFImage.h"
#include "imaging/IconClipboard.h"
#include "imaging/ImagingFormats.h"
#include "imaging/MemoryHelpers.h"
#include "imaging/StringValues.h"
#include "imaging/SystemInfo.h"
#include "imaging/TextFitting.h"
#include "imaging/WindowActivation.h"
#include "imaging/WindowHelpers.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstring>
#include <dlfcn.h>

namespace {

using namespace Imutils;
using kvtest::FilledBitmap;

// A size of zero or below gives no block at all, and asking a null block for its size is allowed
// and gives 0. The block is filled with 0xAB before it grows, so that old bytes can be told from
// the zeros that growth must add.
TEST(BlockMemory, BlocksAreZeroFilledAndKnowTheirSize) {
    EXPECT_EQ(AllocMemo(0), nullptr);
    EXPECT_EQ(AllocMemo(-4), nullptr);
    EXPECT_EQ(GetMemoSize(nullptr), 0);
    void* Block = AllocMemo(5);
    ASSERT_NE(Block, nullptr);
    EXPECT_EQ(GetMemoSize(Block), 5);
    std::memset(Block, 0xAB, 5);
    // Growing keeps the bytes and zero-fills the new ones; shrinking keeps the start.
    Block = ReallocMemo(Block, 9);
    // Bytes is taken after the growth and not used after the next ReallocMemo, because a resize
    // may hand back a different address. Growing from 5 to 9 must leave indexes 0 to 4 at 0xAB and
    // set 5 to 8 to zero.
    const auto* Bytes = static_cast<const unsigned char*>(Block);
    EXPECT_EQ(GetMemoSize(Block), 9);
    EXPECT_EQ(Bytes[4], 0xAB);
    for (int i = 5; i < 9; ++i)
        EXPECT_EQ(Bytes[i], 0) << i;
    Block = ReallocMemo(Block, 2);
    EXPECT_EQ(GetMemoSize(Block), 2);
    EXPECT_EQ(static_cast<const unsigned char*>(Block)[1], 0xAB);
    // A null block is a valid starting point: resizing it works as a fresh allocation of 3 bytes.
    void* Fresh = ReallocMemo(nullptr, 3);
    EXPECT_EQ(GetMemoSize(Fresh), 3);
    EXPECT_EQ(ReallocMemo(Fresh, 0), nullptr) << "a size of 0 frees the block";
    // FreeMemo takes the pointer by reference and sets it to null, which is what makes the second
    // call below harmless.
    FreeMemo(Block);
    EXPECT_EQ(Block, nullptr);
    FreeMemo(Block); // a null block is left alone
}

// The stepping functions count bytes while HugeMove counts elements, so mixing the two units up
// lands on the wrong item. With 4-byte items, 8 bytes forward is Items[2], 4 back is Items[1], and
// offset 20 is Items[5].
TEST(BlockMemory, PointerStepsAndMovesInsideArrays) {
    int32_t Items[6] = {0, 1, 2, 3, 4, 5};
    int32_t* P = Items;
    HugeInc(P, 8);
    EXPECT_EQ(*P, 2) << "steps count bytes";
    HugeDec(P, 4);
    EXPECT_EQ(*P, 1);
    EXPECT_EQ(*HugeOffset(Items, 20), 5);
    // The arguments are destination index, source index and number of items. Items 0 to 3 go to
    // places 1 to 4, so a plain copy from the front would overwrite item 1 before reading it and
    // spread the first value along the array.
    HugeMove(Items, 1, 0, 4); // overlapping, upwards
    EXPECT_EQ(std::vector<int32_t>(Items, Items + 6), (std::vector<int32_t>{0, 0, 1, 2, 3, 5}));
    HugeMove(Items, 0, 2, 4); // downwards
    EXPECT_EQ(std::vector<int32_t>(Items, Items + 6), (std::vector<int32_t>{1, 2, 3, 5, 3, 5}));
}

TEST(StringValues, ZeroTerminatedCopiesAndVariants) {
    // The explicit length of 4 keeps the embedded zero as part of the text; without it the text
    // would end after "ab". The comparison below covers 5 bytes, the four characters and the
    // terminator that StrPAlloc adds.
    AnsiString Text("ab\0c", 4);
    auto Copy = StrPAlloc(Text);
    EXPECT_EQ(std::memcmp(Copy.get(), "ab\0c\0", 5), 0);
    // The pointer is the text's own buffer, not a copy, so it may be used only while Text lives
    // and stays unchanged. StrPAlloc is the one that gives a separate copy.
    EXPECT_EQ(StringToPChar(Text), Text.data());

    // The shape of the result follows from the number of values: none gives a single empty value,
    // one gives that value, two or more give an array. std::get throws on the wrong alternative,
    // so each line also checks the shape.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(std::get<TVarValue>(MakeVariant({}))));
    EXPECT_EQ(std::get<TVarValue>(MakeVariant({int64_t(7)})), TVarValue(int64_t(7))) << "one value is itself";
    const TVariant Pair = MakeVariant({int64_t(1), AnsiString("two")});
    ASSERT_TRUE(std::holds_alternative<TVarArray>(Pair)) << "two values keep both";
    EXPECT_EQ(std::get<TVarArray>(Pair), (TVarArray{int64_t(1), AnsiString("two")}));
    EXPECT_EQ(std::get<TVarArray>(MakeVariant({1.5, true, AnsiString("x")})).size(), 3u);
}

TEST(SystemInfo, VersionTextsAndLibraries) {
    // The minor version is padded to two digits and the build to at least three, so build 7 of 3.1
    // reads "3.01.007". For Windows 95 the build is the low word: 0x040003B6 has 0x03B6 there,
    // which is 950. A service pack text is added after a space with its own trailing space
    // removed, and an empty one adds nothing.
    const struct {
        platform::TOSVersion Version;
        uint32_t Build;
        const char* ServicePack;
        const char* Text;
    } Cases[] = {
        {{platform::osWindowsNT, 6, 2}, 9200, "", "Windows NT 6.02.9200"},
        {{platform::osWindowsNT, 5, 1}, 2600, "Service Pack 3", "Windows NT 5.01.2600 Service Pack 3"},
        {{platform::osWindows9x, 4, 0}, 0x040003B6, "", "Windows 95 4.00.950"},
        {{platform::osWindows9x, 4, 10}, 1998, "A ", "Windows 98 4.10.1998 A"},
        {{platform::osWin32s, 3, 1}, 7, "", "Windows 32s 3.01.007"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(WindowsVersionText(C.Version, C.Build, C.ServicePack), C.Text) << C.Text;
    // The reported system is a fixed 6.2 with build 0, which the padding turns into "000".
    EXPECT_EQ(GetWindowsVersion(), "Windows NT 6.02.000");

    // LoadDLL returns a handle that dlsym and dlclose accept, and the caller has to close it.
    void* Library = LoadDLL("libm.so.6");
    ASSERT_NE(Library, nullptr);
    EXPECT_NE(::dlsym(Library, "cos"), nullptr);
    ::dlclose(Library);
    // A try block is used instead of EXPECT_THROW because the error's code and message are checked
    // too. The message has to name the library that could not be loaded.
    try {
        LoadDLL("/nonexistent/libnothing.so");
        ADD_FAILURE() << "no exception";
    } catch (const EWin32Error& E) {
        EXPECT_NE(E.ErrorCode, 0);
        EXPECT_NE(E.Message.find("libnothing.so"), AnsiString::npos) << E.Message;
    }
}

// A library that is still loaded when the test's own reference is gone.
bool StillLoaded(const char* Path) {
    // RTLD_NOLOAD gives a handle only when the library is already in the process. That handle
    // still counts as a reference, so it must be closed again, or the question itself would keep
    // the library loaded.
    void* Handle = ::dlopen(Path, RTLD_NOW | RTLD_NOLOAD);
    if (Handle != nullptr)
        ::dlclose(Handle);
    return Handle != nullptr;
}

// The registration entry runs once when the library has one of its own; one that a library it depends on
// exports is not its entry and is not run. The library is freed in every case. The test holds a reference of
// its own meanwhile, to read the entry's count (through the dependency too) and the library's count after it
// was freed.
TEST(SystemInfo, RegisterServerRunsTheLibrarysOwnEntryAndFreesIt) {
    // The order matters little as long as each case unloads what it loaded: the call counter lives
    // in a library, so it starts afresh only when that library is loaded anew.
    const struct {
        const char* Path;
        bool Registers;
        int32_t Calls; // of the entry that the library reaches; -1: it reaches none
    } Cases[] = {
        {KV_REGISTERING_LIBRARY, true, 1},
        {KV_PLAIN_LIBRARY, false, -1},
        {KV_DEPENDENT_LIBRARY, false, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Path);
        // A library left over from earlier would carry an old count and make the final check
        // meaningless, so the case stops at once.
        ASSERT_FALSE(StillLoaded(C.Path));
        void* Own = ::dlopen(C.Path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Own, nullptr) << ::dlerror();
        EXPECT_EQ(RegisterServer(C.Path), C.Registers);
        // dlsym on a handle also searches the libraries it depends on, which is how the dependent
        // library reaches a counter that is not its own. The value must be read before Own is
        // closed, since the pointer leads into the library's data.
        const auto* Calls = static_cast<const int32_t*>(::dlsym(Own, "RegistrationCalls"));
        EXPECT_EQ(Calls ? *Calls : -1, C.Calls);
        ::dlclose(Own);
        // With the test's own reference gone, the library can remain only if RegisterServer kept
        // one.
        EXPECT_FALSE(StillLoaded(C.Path)) << "freed";
    }
    EXPECT_THROW(RegisterServer("/nonexistent/libnothing.so"), EWin32Error);
}

// The tests from this point on create forms, canvases, dialogs or clipboard contents, so they run
// on the GUI fixture; the ones above do without it.
class WindowLibrary : public kvtest::GuiTest {};

// Text written in a turned font runs counter-clockwise by the angle from the point it is written at.
TEST_F(WindowLibrary, TextInARotatedFontTurnsAboutItsPoint) {
    // The point is the middle of the 300 x 300 bitmap, which leaves the word room in all four
    // directions.
    const TPoint At{150, 150};
    struct Case {
        int Angle;
        bool Taller;
        bool RightOfPoint, BelowPoint;
    };
    // At angle 0 the word runs right and its height extends down from the point. A quarter turn
    // counter-clockwise sends "right" to "up" and "down" to "right", so at 90 the ink is tall,
    // right of the point and above it. Two more quarter turns give the rows for 180 and 270.
    const Case Cases[] = {{0, false, true, true},
                          {90, true, true, false},
                          {180, false, false, false},
                          {270, true, false, true}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Angle);
        auto Bitmap = kvtest::FilledBitmap(300, 300, clWhite);
        TCanvas* Canvas = Bitmap->Canvas();
        Canvas->Font()->SetName("Default");
        Canvas->Font()->SetHeight(-20);
        Canvas->Font()->SetStyle(TFontStyles{fsBold});
        Canvas->Font()->SetColor(clBlack);
        auto Rotated = CreateRotatedFont(Canvas->Font(), C.Angle);
        // Orientation counts tenths of a degree, so 90 degrees is stored as 900.
        EXPECT_EQ(Rotated->Orientation(), C.Angle * 10);
        EXPECT_EQ(Rotated->Name(), TFont().Name()) << "the framework's default face";
        EXPECT_EQ(Rotated->Height(), -20);
        EXPECT_TRUE(Rotated->Style().Contains(fsBold));
        Canvas->Font()->Assign(Rotated.get());
        Canvas->Brush()->SetStyle(bsClear);
        Canvas->TextOut(At.X, At.Y, "Kestrovane");
        const TRect Ink = kvtest::Extent(*Bitmap, clBlack);
        // Empty ink has no position, so the comparisons below would say nothing about the text.
        ASSERT_FALSE(Ink.IsEmpty());
        EXPECT_EQ(Ink.Height() > Ink.Width(), C.Taller) << Ink.Width() << " x " << Ink.Height();
        EXPECT_GT(std::max(Ink.Width(), Ink.Height()), 60) << "the whole word";
        // One pixel of tolerance allows for glyph edges that reach slightly past the writing
        // point.
        EXPECT_TRUE(C.RightOfPoint ? Ink.Left >= At.X - 1 : Ink.Right <= At.X + 1)
            << Ink.Left << ".." << Ink.Right;
        EXPECT_TRUE(C.BelowPoint ? Ink.Top >= At.Y - 1 : Ink.Bottom <= At.Y + 1)
            << Ink.Top << ".." << Ink.Bottom;
    }
}

TEST_F(WindowLibrary, TheProgramsWindowsArePlacedShownAndSwitchedTo) {
    TForm Form(nullptr);
    Form.SetBounds(3, 4, 300, 200);
    CenterWindow(&Form);
    EXPECT_EQ(Form.BoundsRect(), Bounds((Screen->Width() - 300) / 2, (Screen->Height() - 200) / 2, 300, 200));
    // Centring alone would give (W - (W + 10)) / 2 = -5 for the left edge; the result is held at 0
    // so that the start of the window stays reachable.
    Form.SetBounds(3, 4, Screen->Width() + 10, 200);
    CenterWindow(&Form);
    EXPECT_EQ(Form.Left(), 0) << "a window wider than the screen starts at its left";
    Form.SetBounds(3, 4, 300, 200);

    // The commands run in sequence on one form, so each starts from the state the last one left.
    // SW_HIDE changes visibility and leaves the state normal, and SW_SHOW then brings the form
    // back in that state.
    const struct {
        int Command;
        bool Visible;
        TWindowState State;
    } Cases[] = {{SW_SHOWMINIMIZED, true, wsMinimized},
                 {SW_RESTORE, true, wsNormal},
                 {SW_SHOWMAXIMIZED, true, wsMaximized},
                 {SW_SHOWNORMAL, true, wsNormal},
                 {SW_HIDE, false, wsNormal},
                 {SW_SHOW, true, wsNormal}};
    for (const auto& C : Cases) {
        ShowWinNoAnimate(&Form, C.Command);
        EXPECT_EQ(Form.Visible(), C.Visible) << C.Command;
        EXPECT_EQ(Form.WindowState(), C.State) << C.Command;
    }

    ActivateWindow(&Form);
    // Activation goes through the window system and arrives later, so the test waits for it
    // instead of checking at once.
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Form.Active(); }));
    EXPECT_TRUE(IsForegroundTask());
    Form.SetWindowState(wsMinimized);
    // The result tells whether the switch took place. A minimised form is restored on the way,
    // while a hidden or disabled one is refused with false.
    EXPECT_TRUE(SwitchToWindow(&Form, true));
    EXPECT_EQ(Form.WindowState(), wsNormal) << "restored";
    Form.Hide();
    EXPECT_FALSE(SwitchToWindow(&Form, true)) << "hidden";
    Form.Show();
    Form.SetEnabled(false);
    EXPECT_FALSE(SwitchToWindow(&Form, false)) << "disabled";
    Form.SetEnabled(true);
    EXPECT_EQ(WindowClassName(&Form), "TForm");
    EXPECT_EQ(WindowClassName(nullptr), "");
}

TEST_F(WindowLibrary, AMergedFormBecomesPartOfItsContainer) {
    TForm Main(nullptr);
    Main.SetBounds(50, 50, 400, 300);
    auto* Container = kvtest::NewControl<TPanel>(&Main, &Main, "pnlHost", 10, 10, 200, 150);
    Main.Show();
    auto* Guest = new TForm(nullptr);
    Guest->SetBounds(5, 6, 100, 80);
    Guest->Show();
    // The client size is read while the form still has its border. MergeForm takes the border
    // away, and the form's whole size must then equal this former client area.
    const int ClientWidth = Guest->ClientWidth(), ClientHeight = Guest->ClientHeight();
    MergeForm(Container, Guest, alNone, true);
    EXPECT_EQ(Guest->Parent(), Container);
    EXPECT_EQ(Guest->BorderStyle(), bsNone);
    EXPECT_TRUE(Guest->BorderIcons().Empty());
    EXPECT_FALSE(Guest->Widget()->isWindow());
    EXPECT_EQ(Guest->BoundsRect(), Bounds(5, 6, ClientWidth, ClientHeight))
        << "its place is now inside the container, its client area all of it";
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Guest->Showing(); }));

    // With alClient the form gives up its own bounds and fills the container's client area. The
    // last argument decides whether the merged form is shown.
    auto* Filling = new TForm(nullptr);
    MergeForm(Container, Filling, alClient, true);
    EXPECT_EQ(Filling->BoundsRect(), Container->ClientRect());
    auto* Hidden = new TForm(nullptr);
    MergeForm(Container, Hidden, alNone, false);
    EXPECT_FALSE(Hidden->Visible());
    // The merged forms were created without an owner, so the test deletes them itself, while
    // Container and Main still exist.
    delete Hidden;
    delete Filling;
    delete Guest;
}

TEST_F(WindowLibrary, IconsOfBitmapsAndDisabledImages) {
    // A 16 x 16 blue square with a fuchsia ground.
    auto Bitmap = FilledBitmap(16, 16, clFuchsia);
    Bitmap->Canvas()->Brush()->SetColor(clBlue);
    Bitmap->Canvas()->FillRect(TRect{4, 4, 12, 12});
    // With clDefault the caller names no colour and the function has to find the key in the
    // bitmap. Both rounds must give the same icon, with the fuchsia ground see-through and the
    // blue square kept.
    for (TColor Key : {TColor(clFuchsia), TColor(clDefault)}) {
        auto Icon = CreateIconFromBitmap(Bitmap.get(), Key);
        ASSERT_FALSE(Icon->Empty()) << Key;
        EXPECT_EQ(Icon->Width(), 16);
        auto OnWhite = FilledBitmap(16, 16, clWhite);
        OnWhite->Canvas()->Draw(0, 0, Icon.get());
        EXPECT_EQ(OnWhite->Canvas()->Pixels(0, 15), clWhite) << "the key colour is see-through";
        EXPECT_EQ(OnWhite->Canvas()->Pixels(5, 5), clBlue);
    }
    // clNone means no key colour at all, so the fuchsia ground is painted like the rest.
    auto Opaque = CreateIconFromBitmap(Bitmap.get(), clNone);
    auto OnWhite = FilledBitmap(16, 16, clWhite);
    OnWhite->Canvas()->Draw(0, 0, Opaque.get());
    EXPECT_EQ(OnWhite->Canvas()->Pixels(0, 15), clFuchsia);
    // A bitmap of a size that cannot become an icon gives an empty icon, not an exception or a
    // null pointer, so callers have to ask Empty().
    EXPECT_TRUE(CreateIconFromBitmap(FilledBitmap(300, 10, clRed).get(), clNone)->Empty());

    TImageList Images(nullptr, 16, 16);
    Images.AddMasked(Bitmap.get(), clFuchsia);
    for (bool Highlight : {true, false}) {
        auto Target = FilledBitmap(20, 20, clWhite);
        // The square covers 4 to 12 in the image; drawn at (2, 2) it covers 6 to 14. The highlight
        // is the same shape one pixel further right and down, 7 to 15, painted under the grey.
        // What stays yellow is the column at x = 14 and the row at y = 14, and together they still
        // span the full 7 to 15.
        ImageListDrawDisabled(&Images, Target->Canvas(), 2, 2, 0, clYellow, clGray, Highlight);
        EXPECT_EQ(kvtest::Extent(*Target, clGray), (TRect{6, 6, 14, 14})) << "the shape at (x, y)";
        EXPECT_EQ(kvtest::Extent(*Target, clYellow), (Highlight ? TRect{7, 7, 15, 15} : TRect{}))
            << "the highlight shows only where the grey shape does not cover it";
        // This point is (1, 1) of the image, part of the masked ground, so the target must show
        // through.
        EXPECT_EQ(Target->Canvas()->Pixels(3, 3), clWhite);
    }
    auto Untouched = FilledBitmap(20, 20, clWhite);
    // The list holds a single image at index 0, so 5 lies outside it.
    ImageListDrawDisabled(&Images, Untouched->Canvas(), 0, 0, 5, clYellow, clGray, true);
    EXPECT_EQ(kvtest::Extent(*Untouched, clGray), TRect{}) << "an index outside the list draws nothing";
}

TEST_F(WindowLibrary, RightToLeftTextAndMessageDialogs) {
    const auto Drawn = [](const AnsiString& Text, TAlignment Alignment, bool WordWrap, bool RightToLeft) {
        auto Bitmap = FilledBitmap(200, 30, clWhite);
        Bitmap->Canvas()->Font()->SetColor(clBlack);
        WriteText(Bitmap->Canvas(), TRect{0, 0, 200, 30}, 2, 2, Text, Alignment, WordWrap, RightToLeft);
        return Bitmap;
    };
    // Reduces a drawing to the rectangle around its black pixels, so that the mirroring checks can
    // compare positions.
    const auto Written = [&](const AnsiString& Text, TAlignment Alignment, bool WordWrap, bool RightToLeft) {
        return kvtest::Extent(*Drawn(Text, Alignment, WordWrap, RightToLeft), clBlack);
    };
    // Reading order moves the neutral "!" of laid-out text to the line's other end: the same ink, elsewhere.
    auto Plain = Drawn("!abc", taLeftJustify, true, false);
    auto Reversed = Drawn("!abc", taLeftJustify, true, true);
    EXPECT_EQ(kvtest::Extent(*Plain, clBlack).Width(), kvtest::Extent(*Reversed, clBlack).Width());
    // Equal widths alone would also hold if the reading order had no effect. At least one
    // differing pixel shows that the "!" really moved.
    int Differing = 0;
    for (int Y = 0; Y < 30; ++Y)
        for (int X = 0; X < 200; ++X)
            Differing += Plain->Canvas()->Pixels(X, Y) != Reversed->Canvas()->Pixels(X, Y);
    EXPECT_GT(Differing, 0);

    // Windows laid out right to left swap left and right: a single line unless it reads right to left.
    SetApplicationBiDiMode(bdRightToLeft);
    // The application's mode is global, so the three texts are drawn first and the mode is set
    // back before anything is checked or another window opens. In a 200 pixel wide area, ink
    // starting beyond 150 was mirrored to the right, and ink starting before 20 kept its place on
    // the left.
    const TRect Mirrored = Written("abc", taLeftJustify, false, false);
    const TRect Kept = Written("abc", taLeftJustify, false, true);
    const TRect MirroredWrapped = Written("abc", taLeftJustify, true, true);
    SetApplicationBiDiMode(bdLeftToRight);
    EXPECT_GT(Mirrored.Left, 150);
    EXPECT_LT(Kept.Left, 20);
    EXPECT_GT(MirroredWrapped.Left, 150);

    // The answer has to be set up before the dialog opens, because MsgDlg does not return until a
    // button is chosen.
    kvtest::DialogAnswer Answer("&Yes");
    EXPECT_EQ(MsgDlg("Go on?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0), mrYes);
}

TEST_F(WindowLibrary, ScreenFormatAndUnsupportedConversions) {
    EXPECT_EQ(ScreenPixelFormat(), PixelFormatForScreenDepth(Screen->Depth()));
    // A colour count exists only for palette depths: 8 bits give 1 << 8 = 256, and deeper screens
    // report 0.
    EXPECT_EQ(ScreenColorCount(), Screen->Depth() <= 8 ? 1 << Screen->Depth() : 0);

    kvtest::MessageBoxRecorder Boxes;
    // The hourglass is set first so that the reset to the default cursor can be seen after the
    // failure.
    Screen->SetCursor(crHourGlass);
    auto Bitmap = FilledBitmap(4, 4, clRed);
    Bitmap->SetPixelFormat(pf8bit);
    // The unsupported pair of format and method is reported in a message box and then ends in
    // EAbort. The recorder has to exist before the call to catch that box.
    EXPECT_THROW(BitmapToMemoryStream(*Bitmap, pf16bit, mmHistogram), EAbort);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, "Function not yet implemented");
    EXPECT_EQ(Screen->Cursor(), crDefault) << "the cursor is reset";
}

TEST_F(WindowLibrary, PictureFormatsAreRegisteredUntilTheProgramEnds) {
    // No registration call precedes this, so the formats must already be in place when the test
    // starts.
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_GIF));
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_ICON));

    // A GIF picture on the clipboard comes back as one.
    TGIFImage Gif;
    TBitmap Frame;
    Frame.SetPixelFormat(pf8bit);
    Frame.SetSize(4, 3);
    Gif.Assign(&Frame);
    // The frame is encoded before the picture takes the GIF and puts it on the clipboard.
    Gif.EncodeAllFrames();
    TPicture Source;
    Source.SetGraphic(&Gif);
    TClipboardFormat Format = 0;
    Source.SaveToClipboardFormat(Format);
    TPicture Pasted;
    Pasted.LoadFromClipboardFormat(CF_GIF);
    // The cast checks the class that came back, since a plain bitmap would also be a graphic. Back
    // belongs to Pasted, so it is used before Pasted loads something else.
    auto* Back = dynamic_cast<TGIFImage*>(Pasted.Graphic());
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Back->GetScreenWidth(), 4);

    // An icon file there comes back as an icon.
    auto Icon = CreateIconFromBitmap(FilledBitmap(8, 8, clRed).get(), clNone);
    CopyIconToClipboard(Icon.get(), clWhite);
    Pasted.LoadFromClipboardFormat(CF_ICON);
    ASSERT_NE(dynamic_cast<TIcon*>(Pasted.Graphic()), nullptr);
    EXPECT_EQ(Pasted.Width(), 8);

    // The registration is shared by the whole process. It is taken away for three checks and put
    // back at the end, or later tests would run without these formats.
    UnregisterImagingFormats();
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(CF_GIF));
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(CF_ICON));
    // The picture is refused because no class is registered for the extension any more, so no file
    // of that name is needed.
    EXPECT_THROW(Pasted.LoadFromFile("any.gif"), EInvalidGraphic);
    RegisterImagingFormats();
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_GIF));
}

} // namespace
