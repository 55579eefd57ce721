// The GIF animator control: what it shows for each frame (against ImageMagick's coalesced frames, over a
// coloured parent), stepping by itself with each frame's delay, looping or stopping, the frame its owner
// selects, and a timer thread only while frames step. The glyph-strip control beside it.
#include "imaging/ImGIFAnimator.h"
#include "framework/Application.h"
#include "framework/ClassRegistry.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/GraphicsTestSupport.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "imaging/AnimatedImage.h"
#include "imaging/Netpbm.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using kvtest::WaitUntil;

const std::string Animations = KV_SOURCE_DIR "/tests/fixtures/gif/animations/";
constexpr TColor ParentColor = 0x3070C0;

// A GIF picture of Count frames of Width x Height, frame i filled with Colors[i], with the given delays (ms).
std::unique_ptr<TGIFImage> MadeGif(const std::vector<TColor>& Colors, const std::vector<uint16_t>& Delays,
                                   int Width = 8, int Height = 6) {
    auto Gif = std::make_unique<TGIFImage>();
    for (size_t i = 0; i < Colors.size(); ++i) {
        // Frame i takes both Colors[i] and Delays[i], so Delays must be at least as long as
        // Colors.
        auto Frame = kvtest::FilledBitmap(Width, Height, Colors[i], pf8bit);
        const int Index = Gif->AddFrame(Frame.get());
        Gif->GetFrame(Index)->SetAnimateInterval(Delays[i]);
    }
    Gif->EncodeAllFrames();
    // Leaves the first frame selected, which is where the stepping tests begin to count.
    Gif->SetFrameIndex(0);
    return Gif;
}

// Shows a form with one animator on it for each test. The form has its own colour, so a
// see-through pixel can be told from a painted one.
class ImGIFAnimatorTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 200, 120);
        Form->SetColor(ParentColor);
        Animator = new TImGIFAnimator(Form.get());
        Animator->SetParent(Form.get());
        Animator->SetBounds(10, 10, 50, 50);
        Form->Show();
        kvtest::Settle();
    }
    void TearDown() override {
        // The form owns the controls the tests create on it, so they are freed here, before the
        // base class takes down its part.
        Form.reset();
        GuiTest::TearDown();
    }

    std::unique_ptr<TForm> Form;
    // Owned by Form. A test may delete it earlier, after which this pointer must not be used.
    TImGIFAnimator* Animator = nullptr;
};

TEST_F(ImGIFAnimatorTest, ShowsEachFrameAsCoalescedOverItsParent) {
    for (const char* File : {"gl-transparent-first.gif", "gl-restore-previous.gif", "pil-moving.gif"}) {
        SCOPED_TRACE(File);
        kvtest::TempDir Dir;
        int Status = 0;
        // Coalescing turns each frame into the full picture as seen at that moment, with offsets
        // and disposal already applied. PAM output can keep the alpha channel, which tells clear
        // pixels from painted ones.
        kvtest::RunCommand("/usr/bin/convert '" + Animations + File + "' -coalesce '" +
                               Dir.Path("f-%03d.pam") + "'",
                           &Status);
        ASSERT_EQ(Status, 0);
        TGIFImage Gif;
        Gif.LoadFromFile(Animations + File);
        Animator->SetImage(&Gif);
        EXPECT_EQ(Animator->Width(), Gif.GetScreenWidth()) << "AutoSize";
        for (int F = 0; F < Gif.Count(); ++F) {
            char Name[32];
            std::snprintf(Name, sizeof Name, "f-%03d.pam", F);
            const auto Want = kvtest::ParseNetpbm(kvtest::ReadFile(Dir.Path(Name))).at(0);
            Animator->SetFrameIndex(F);
            const std::string Png = std::string("animator-") + File + "-" + std::to_string(F);
            // Cuts the file extension out of the picture's name: "animator-pil-moving.gif-2"
            // becomes "animator-pil-moving-2".
            const kvtest::Image Shown =
                kvtest::RenderToPng(Animator, Png.substr(0, Png.find('.')) + Png.substr(Png.rfind('-')));
            // Counting the wrong pixels gives one message per frame instead of one per pixel.
            int Wrong = 0;
            for (int Y = 0; Y < Want.Height; ++Y)
                for (int X = 0; X < Want.Width; ++X) {
                    // Samples are stored row by row with Depth values per pixel, so pixel (X, Y)
                    // starts at (Y * Width + X) * Depth.
                    const uint8_t* S = &Want.Samples[size_t(Y * Want.Width + X) * size_t(Want.Depth)];
                    // Depth 4 has its alpha in the fourth sample and depth 2 (grey and alpha) in
                    // the second. Other depths have no alpha, so their pixels count as opaque.
                    const bool Opaque = Want.Depth == 4 ? S[3] == 255 : Want.Depth == 2 ? S[1] == 255 : true;
                    // With one or two samples per pixel the first is a grey level, repeated here
                    // for red, green and blue.
                    const TColor Expected = Want.Depth <= 2 ? RGB(S[0], S[0], S[0]) : RGB(S[0], S[1], S[2]);
                    const TColor Got = Shown.Pixel(X, Y);
                    // Where the reference is clear, the parent shows when the picture is see-through.
                    if (Opaque)
                        Wrong += Got != Expected;
                    else if (Gif.Transparent() && Gif.GetTransparentColor() != clNone)
                        Wrong += Got != ParentColor;
                }
            EXPECT_EQ(Wrong, 0) << "frame " << F;
        }
    }
}

TEST_F(ImGIFAnimatorTest, StepsWithEachFramesDelayAndLoops) {
    auto Gif = MadeGif({clRed, clLime, clBlue}, {60, 60, 60});
    Animator->SetImage(Gif.get());
    std::vector<int> Shown;
    // Records the frame index at each change, so the order of steps can be checked afterwards.
    Animator->OnFrameChanged = [&](TObject*) {
        Shown.push_back(Animator->FrameIndex());
    };
    int Starts = 0;
    Animator->OnStart = [&](TObject*) {
        ++Starts;
    };
    EXPECT_FALSE(Animator->TimerRunning()) << "an idle animator has no thread";
    Animator->SetAnimate(true);
    EXPECT_EQ(Starts, 1);
    EXPECT_TRUE(Animator->TimerRunning());
    ASSERT_TRUE(WaitUntil([&] { return Shown.size() >= 4; }));
    // Frame 0 is already showing when play starts, so the first change reports 1. After frame 2
    // the index wraps to 0 and goes on to 1.
    EXPECT_EQ(std::vector<int>(Shown.begin(), Shown.begin() + 4), (std::vector<int>{1, 2, 0, 1}));
    // Rendering a playing animation: each step shows its frame.
    for (int i = 0; i < 3; ++i) {
        const int Before = int(Shown.size());
        ASSERT_TRUE(WaitUntil([&] { return int(Shown.size()) > Before; }));
        const kvtest::Image Picture = kvtest::RenderToPng(Animator, "animator-playing-" + std::to_string(i));
        const TColor Colors[] = {clRed, clLime, clBlue};
        // The expected colour follows the index the animator has now, because the number of steps
        // taken by this point depends on timing.
        EXPECT_EQ(Picture.Pixel(3, 3), Colors[Animator->FrameIndex()]);
    }
    Animator->SetAnimate(false);
    // Checked without waiting: the timer must have stopped by the time SetAnimate returns.
    EXPECT_FALSE(Animator->TimerRunning());
}

// A stepping animator that gets a picture with short delays steps at once, without first sleeping out the
// longer delay it was waiting on.
TEST_F(ImGIFAnimatorTest, ANewPicturesShortDelayTakesEffectAtOnce) {
    auto Slow = MadeGif({clRed, clLime}, {5000, 5000});
    Animator->SetImage(Slow.get());
    Animator->SetAnimate(true);
    ASSERT_TRUE(Animator->TimerRunning());
    // A condition that is never true turns WaitUntil into a plain wait, here of 50 ms. Later tests
    // use the same form.
    WaitUntil([] { return false; }, 50); // the timer thread is asleep on the long delay
    int Changes = 0;
    Animator->OnFrameChanged = [&](TObject*) {
        ++Changes;
    };
    auto Fast = MadeGif({clRed, clLime}, {120, 120});
    Animator->SetImage(Fast.get());
    // The limit of 240 ms is twice the new delay and far below the nearly 5 seconds still left of
    // the old one, so a step within it cannot come from the old sleep running out.
    EXPECT_TRUE(WaitUntil([&] { return Changes > 0; }, 2 * 120));
    Animator->SetAnimate(false);
}

TEST_F(ImGIFAnimatorTest, WithoutLoopStopsAtFrameZero) {
    // Delays of 0 and 30 ms are both played as 50 ms, so one pass through the three frames takes
    // about 150 ms.
    auto Gif = MadeGif({clRed, clLime, clBlue}, {0, 30, 0});
    Animator->SetImage(Gif.get());
    Animator->SetLoop(false);
    int Stops = 0;
    Animator->OnStop = [&](TObject*) {
        ++Stops;
    };
    Animator->SetAnimate(true);
    ASSERT_TRUE(WaitUntil([&] { return Stops == 1; }));
    // The pass ends by going back to the first frame, not by staying on the last. Animate turns
    // itself off as well, so playing again needs a new SetAnimate(true).
    EXPECT_EQ(Animator->FrameIndex(), 0);
    EXPECT_FALSE(Animator->Animate());
    EXPECT_FALSE(Animator->TimerRunning());
    // Long enough for about three more steps at 50 ms. If stepping went on, OnStop might be called
    // again.
    WaitUntil([] { return false; }, 150);
    EXPECT_EQ(Stops, 1);
}

TEST_F(ImGIFAnimatorTest, DelaysAreLimitedAndOneFrameNeverSteps) {
    struct Case {
        uint16_t Delay;
        // The delay the animator really uses, in milliseconds, as opposed to the one stored in the
        // frame.
        uint32_t Played;
    };
    // Delays below 50 ms are raised to 50, those above 10000 are lowered to 10000, and 120 passes
    // unchanged.
    for (const Case& C : {Case{0, 50}, Case{30, 50}, Case{120, 120}, Case{20000, 10000}}) {
        auto Gif = MadeGif({clRed, clLime}, {C.Delay, C.Delay});
        Animator->SetImage(Gif.get());
        EXPECT_EQ(Animator->GetDelayTime(), C.Played) << C.Delay;
    }
    auto Still = MadeGif({clRed}, {100});
    Animator->SetImage(Still.get());
    // A single frame reports 0, although its own delay of 100 lies within the limits.
    EXPECT_EQ(Animator->GetDelayTime(), 0u);
    int Changes = 0;
    Animator->OnFrameChanged = [&](TObject*) {
        ++Changes;
    };
    Animator->SetAnimate(true);
    EXPECT_FALSE(Animator->TimerRunning()) << "a single frame has nothing to step";
    WaitUntil([] { return false; }, 150);
    EXPECT_EQ(Changes, 0);
}

// Shows the interval its timer will sleep next.
class DelayProbe : public TImGIFAnimator {
public:
    using TImGIFAnimator::TImGIFAnimator;
    // Goes through StepTimer, so the test sees the interval set on the timer itself and not the
    // value GetDelayTime works out.
    uint32_t StepInterval() const { return StepTimer()->Interval(); }
};

TEST_F(ImGIFAnimatorTest, AStepThatFailsStillWaitsTheNewFramesDelay) {
    auto* Probe = new DelayProbe(Form.get());
    Probe->SetParent(Form.get());
    // The two delays are far apart, so the interval read at the end shows which frame it was taken
    // from.
    auto Gif = MadeGif({clRed, clLime}, {60, 4000});
    Probe->SetImage(Gif.get());
    std::vector<AnsiString> Reported;
    // The handler refers to a local vector, so it has to be removed from the application before
    // this test returns.
    Application->OnException = [&](TObject*, Exception& E) {
        Reported.push_back(E.Message);
    };
    Probe->OnFrameChanged = [](TObject*) {
        // Thrown in the middle of a step, after the frame has changed. It is expected to arrive at
        // Application->OnException.
        throw Exception("frame refused");
    };
    Probe->SetAnimate(true);
    // The result is kept and asserted later, because a failed ASSERT_TRUE returns at once and
    // would leave the exception handler in place.
    const bool Failed = WaitUntil([&] { return !Reported.empty(); });
    Probe->SetAnimate(false);
    Application->OnException = nullptr;
    ASSERT_TRUE(Failed);
    EXPECT_EQ(Reported.front(), "frame refused");
    // The index had already moved on when the handler threw, and the exception does not take it
    // back.
    EXPECT_EQ(Probe->FrameIndex(), 1);
    EXPECT_EQ(Probe->StepInterval(), 4000u) << "not the 60 ms of the frame before";
}

TEST_F(ImGIFAnimatorTest, SizeItWouldTakeAndPalette) {
    int Width = 50, Height = 40;
    // Width and Height go in as the size on offer and come out as the size the control would take.
    // An empty picture leaves them as they are.
    EXPECT_TRUE(Animator->CanAutoSize(Width, Height));
    EXPECT_EQ(std::pair(Width, Height), std::pair(50, 40)) << "empty picture";
    EXPECT_TRUE(Animator->GetPalette().empty());

    auto Gif = MadeGif({clRed, clLime}, {100, 100}, 8, 6);
    Animator->SetImage(Gif.get());
    // Each case starts from 50 x 40 with an 8 x 6 picture. Alignment keeps the side it governs:
    // top and bottom keep the width 50 and take the height 6, left and right take the width 8 and
    // keep the height 40, and client keeps both.
    const struct {
        TAlign Align;
        int Width, Height;
    } Cases[] = {
        {alNone, 8, 6},  {alTop, 50, 6},   {alBottom, 50, 6},
        {alLeft, 8, 40}, {alRight, 8, 40}, {alClient, 50, 40},
    };
    for (const auto& C : Cases) {
        Animator->SetAlign(C.Align);
        // The call overwrites both values, so they are set again for each alignment.
        Width = 50;
        Height = 40;
        Animator->CanAutoSize(Width, Height);
        EXPECT_EQ(std::pair(Width, Height), std::pair(C.Width, C.Height)) << int(C.Align);
    }
    const std::vector<TColor> Palette = Animator->GetPalette();
    EXPECT_EQ(Palette, Gif->GetBitmap()->Palette());
    // Equality alone would also hold for two empty palettes. Red is the colour of the frame being
    // shown.
    EXPECT_NE(std::find(Palette.begin(), Palette.end(), clRed), Palette.end());
}

// Whatever bounds an auto-sizing control is given, it keeps its picture's size on the sides its alignment
// leaves free.
TEST_F(ImGIFAnimatorTest, BoundsKeepThePictureSizeWhileAutoSizing) {
    auto Gif = MadeGif({clRed, clLime}, {100, 100}, 8, 6);
    Animator->SetImage(Gif.get());
    auto* Strip = new TAnimatedImage(Form.get());
    Strip->SetParent(Form.get());
    Strip->SetGlyph(kvtest::FilledBitmap(30, 8, clFuchsia).get());
    // A strip 30 wide with three glyphs has frames of 10 x 8, the size expected of it below.
    Strip->SetNumGlyphs(3);
    const int FullWidth = Form->ClientWidth(), FullHeight = Form->ClientHeight();
    struct Case {
        // The base class that the animator and the strip share, so one loop can test both.
        TImImageControl* Control;
        TAlign Align;
        bool AutoSize;
        int Width, Height;
    };
    const Case Cases[] = {
        {Animator, alNone, true, 8, 6},          {Animator, alTop, true, FullWidth, 6},
        {Animator, alLeft, true, 8, FullHeight}, {Animator, alClient, true, FullWidth, FullHeight},
        {Animator, alNone, false, 50, 40},       {Strip, alNone, true, 10, 8},
        {Strip, alBottom, true, FullWidth, 8},   {Strip, alNone, false, 50, 40},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Control->ClassName()) + " aligned " + std::to_string(C.Align) +
                     (C.AutoSize ? " auto-sizing" : ""));
        C.Control->SetAutoSize(C.AutoSize);
        C.Control->SetAlign(C.Align);
        // Asks for 50 x 40, which is kept as given only in the cases without auto-sizing. The
        // others put the picture's size on the free sides and the form's client size on the
        // aligned ones.
        C.Control->SetBounds(10, 10, 50, 40);
        EXPECT_EQ(std::pair(C.Control->Width(), C.Control->Height()), std::pair(C.Width, C.Height));
        // Takes the control out of alignment again, so it does not use up client area that the
        // next case expects to have in full.
        C.Control->SetAlign(alNone);
    }
}

TEST_F(ImGIFAnimatorTest, SelectedFramesAndCopiedPictures) {
    auto Gif = MadeGif({clRed, clLime, clBlue}, {100, 100, 100});
    Animator->SetImage(Gif.get());
    int Changes = 0;
    Animator->OnFrameChanged = [&](TObject*) {
        ++Changes;
    };
    // Frame 0 is already shown, and -1, 3 and 99 lie outside the range 0 to 2. None of them may
    // change the frame or call the handler.
    for (int Ignored : {0, -1, 3, 99})
        Animator->SetFrameIndex(Ignored);
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Animator->FrameIndex(), 0);
    Animator->SetFrameIndex(2);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(kvtest::RenderToPng(Animator, "animator-selected").Pixel(1, 1), clBlue);

    // The animator holds a copy: later changes of the source do not reach it.
    Gif->DeleteFrame(2);
    Gif->GetFrame(0)->SetTopLeft(TPoint{3, 3});
    EXPECT_EQ(Animator->Image()->Count(), 3);
    EXPECT_EQ(Animator->Image()->GetFrame(0)->TopLeft(), (TPoint{0, 0}));
    // The deleted frame is the one being shown, so blue here proves that the pixels come from the
    // animator's own copy.
    EXPECT_EQ(kvtest::RenderToPng(Animator, "animator-copy").Pixel(1, 1), clBlue);
}

TEST_F(ImGIFAnimatorTest, FreedWhileSteppingOrFromItsOwnHandler) {
    // Delays of 0 play as 50 ms, so each wait of 120 ms below covers about two steps.
    auto Gif = MadeGif({clRed, clLime}, {0, 0});
    Animator->SetImage(Gif.get());
    Animator->SetAnimate(true);
    ASSERT_TRUE(Animator->TimerRunning());
    // The form owns the animator, so the deletion must also take it off the form's list, or
    // TearDown would free it a second time.
    delete Animator;
    // Lets events run, so a tick still on its way to the deleted animator would arrive during the
    // test.
    WaitUntil([] { return false; }, 120);

    auto* Second = new TImGIFAnimator(Form.get());
    Second->SetParent(Form.get());
    Second->SetImage(Gif.get());
    bool Freed = false;
    Second->OnFrameChanged = [&](TObject* Sender) {
        // The animator goes away in the middle of its own step, so the code that called this
        // handler must not use the object once the call returns.
        delete static_cast<TImGIFAnimator*>(Sender);
        Freed = true;
    };
    Second->SetAnimate(true);
    ASSERT_TRUE(WaitUntil([&] { return Freed; }));
    WaitUntil([] { return false; }, 120);
}

TEST_F(ImGIFAnimatorTest, StreamsItsPictureAsCountAndFile) {
    RegisterClass(TImGIFAnimator::StaticClassInfo());
    TGIFImage Gif;
    Gif.LoadFromFile(Animations + "gl-local-tables.gif");
    Animator->SetImage(&Gif);
    Animator->SetStretch(true);
    TMemoryStream Stream;
    WriteComponentToStream(Stream, Animator);
    const std::string Bytes(Stream.Bytes().begin(), Stream.Bytes().end());
    // The binary value holds the picture's 32-bit count, then that many bytes of GIF file.
    const size_t Name = Bytes.find("Image.Data");
    ASSERT_NE(Name, std::string::npos);
    // "Image.Data" has ten characters. One byte for the value type and four for the length follow,
    // so Value is the first byte of the picture's count and the length starts at Value - 4.
    const size_t Value = Name + 10 + 1 + 4; // the value type, the binary length
    // Assembled low byte first. The top byte is widened to uint32_t before the shift, because a
    // value of 128 or more shifted by 24 does not fit a signed int.
    const uint32_t Count = uint8_t(Bytes[Value]) | uint8_t(Bytes[Value + 1]) << 8 |
                           uint8_t(Bytes[Value + 2]) << 16 | uint32_t(uint8_t(Bytes[Value + 3])) << 24;
    const uint32_t Length = uint8_t(Bytes[Value - 4]) | uint8_t(Bytes[Value - 3]) << 8 |
                            uint8_t(Bytes[Value - 2]) << 16 | uint32_t(uint8_t(Bytes[Value - 1])) << 24;
    // The binary length covers the four bytes of the count as well as the file.
    EXPECT_EQ(Count + 4, Length);
    EXPECT_EQ(Bytes.substr(Value + 4, 6), "GIF89a");
    // The last counted byte is the GIF trailer, so the count reaches exactly to the end of the
    // file.
    EXPECT_EQ(Bytes.substr(Value + 4 + Count - 1, 1), ";");

    // Writing left the position at the end, so reading has to start over from 0.
    Stream.SetPosition(0);
    TImGIFAnimator Copy(nullptr);
    ReadComponentFromStream(Stream, &Copy);
    EXPECT_EQ(Copy.Image()->Count(), 3);
    EXPECT_TRUE(Copy.Stretch());
    EXPECT_EQ(Copy.Width(), 16) << "sized to the picture";
}

TEST(AnimatedImageStrip, FramesOfTheStrip) {
    // A plain TEST has no GuiTest fixture to prepare the application, so it is done here.
    kvtest::EnsureApplication();
    struct Case {
        int Width, Height, NumGlyphs;
        TGlyphOrientation Orientation;
        int Frames, FrameWidth, FrameHeight;
    };
    // A NumGlyphs of 0 leaves the count to the strip, which tries square frames: 160 / 32 gives 5,
    // and 64 / 16 gives 4 going down. 100 is not a multiple of 32, so that strip is one frame.
    // With 3 set by hand, 160 / 3 is rounded down to 53.
    for (const Case& C :
         {Case{160, 32, 0, goHorizontal, 5, 32, 32}, Case{100, 32, 0, goHorizontal, 1, 100, 32},
          Case{160, 32, 3, goHorizontal, 3, 53, 32}, Case{16, 64, 0, goVertical, 4, 16, 16}}) {
        TAnimatedImage Strip(nullptr);
        Strip.SetOrientation(C.Orientation);
        auto Glyph = kvtest::FilledBitmap(C.Width, C.Height, clRed);
        Strip.SetGlyph(Glyph.get());
        if (C.NumGlyphs > 0)
            Strip.SetNumGlyphs(C.NumGlyphs);
        EXPECT_EQ(Strip.NumGlyphs(), C.Frames) << C.Width << "x" << C.Height;
        EXPECT_EQ(Strip.FrameWidth(), C.FrameWidth) << C.Width << "x" << C.Height;
        EXPECT_EQ(Strip.FrameHeight(), C.FrameHeight) << C.Width << "x" << C.Height;
    }
}

TEST_F(ImGIFAnimatorTest, StripSkipsItsInactiveFrameWhileRunning) {
    auto* Strip = new TAnimatedImage(Form.get());
    Strip->SetParent(Form.get());
    // 96 x 32 makes three square frames: red stays in the first, and the fills below turn the
    // second lime and the third blue.
    auto Glyph = kvtest::FilledBitmap(96, 32, clRed);
    Glyph->Canvas()->Brush()->SetColor(clLime);
    Glyph->Canvas()->FillRect(TRect{32, 0, 64, 32});
    Glyph->Canvas()->Brush()->SetColor(clBlue);
    Glyph->Canvas()->FillRect(TRect{64, 0, 96, 32});
    Strip->SetGlyph(Glyph.get());
    // By default the strip takes its transparent colour from the bottom-left pixel, which is red
    // here. Without this line frame 0 would be see-through and the red pixel below would not be
    // found.
    Strip->SetTransparentColor(clNone);
    Strip->SetInactiveGlyph(0);
    Strip->SetGlyphNum(2);
    EXPECT_EQ(Strip->GlyphNum(), 0) << "stopped, the inactive frame shows";
    EXPECT_EQ(kvtest::RenderToPng(Strip, "strip-inactive").Pixel(5, 5), clRed);
    std::vector<int> Shown;
    Strip->OnFrameChanged = [&](TObject*) {
        Shown.push_back(Strip->GlyphNum());
    };
    Strip->SetInterval(20);
    Strip->SetActive(true);
    // Only two frames are left to show, so four changes are enough to go past the end of the strip
    // and back to its start.
    ASSERT_TRUE(WaitUntil([&] { return Shown.size() >= 4; }));
    Strip->SetActive(false);
    // The last entry is left out, because stopping returns the strip to its inactive frame 0 and
    // may report that as a change.
    for (size_t i = 0; i + 1 < Shown.size(); ++i)
        EXPECT_NE(Shown[i], 0) << "frame 0 is skipped while running";
    EXPECT_EQ(Strip->GlyphNum(), 0);
    EXPECT_FALSE(Strip->TimerRunning());
}

TEST_F(ImGIFAnimatorTest, StripSizeItWouldTakePaletteAndStoredTransparentColour) {
    auto* Strip = new TAnimatedImage(Form.get());
    int Width = 50, Height = 40;
    Strip->CanAutoSize(Width, Height);
    EXPECT_EQ(std::pair(Width, Height), std::pair(50, 40)) << "empty strip";
    EXPECT_TRUE(Strip->GetPalette().empty());

    // Three 10 x 8 frames on an 8-bit strip whose bottom-left pixel is fuchsia.
    auto Glyph = kvtest::FilledBitmap(30, 8, clFuchsia);
    // An 8-bit bitmap has a colour table, which the palette checks below rely on.
    Glyph->SetPixelFormat(pf8bit);
    Strip->SetGlyph(Glyph.get());
    Strip->SetNumGlyphs(3);
    const struct {
        TAlign Align;
        int Width, Height;
    } Cases[] = {{alNone, 10, 8}, {alTop, 50, 8}, {alLeft, 10, 40}, {alClient, 50, 40}};
    for (const auto& C : Cases) {
        Strip->SetAlign(C.Align);
        // Overwritten by each call, so the offered size is set again.
        Width = 50;
        Height = 40;
        Strip->CanAutoSize(Width, Height);
        EXPECT_EQ(std::pair(Width, Height), std::pair(C.Width, C.Height)) << int(C.Align);
    }
    Strip->SetAlign(alNone);
    EXPECT_EQ(Strip->GetPalette(), Strip->Glyph()->Palette());
    EXPECT_FALSE(Strip->GetPalette().empty());

    // The transparent colour is stored only where it is not the strip's own.
    RegisterClass(TAnimatedImage::StaticClassInfo());
    // Writes the strip in its present state and returns the bytes, both for searching property
    // names and for reading back.
    const auto Streamed = [&] {
        TMemoryStream Stream;
        WriteComponentToStream(Stream, Strip);
        return std::string(Stream.Bytes().begin(), Stream.Bytes().end());
    };
    EXPECT_EQ(Strip->TransparentColor(), clFuchsia);
    EXPECT_EQ(Streamed().find("TransparentColor"), std::string::npos);
    // Both values differ from the strip's own fuchsia. clNone has to be stored too, or a strip
    // read back would take fuchsia again.
    for (TColor Chosen : {TColor(clRed), TColor(clNone)}) {
        Strip->SetTransparentColor(Chosen);
        const std::string Bytes = Streamed();
        EXPECT_NE(Bytes.find("TransparentColor"), std::string::npos) << Chosen;
        TMemoryStream Stream;
        Stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
        Stream.SetPosition(0);
        // No component is passed in, so the reader creates one from the class name in the stream.
        // That is why the class was registered above.
        std::unique_ptr<TComponent> Copy(ReadComponentFromStream(Stream));
        EXPECT_EQ(static_cast<TAnimatedImage*>(Copy.get())->TransparentColor(), Chosen);
    }
}

} // namespace
