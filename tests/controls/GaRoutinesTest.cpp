// Number, text and geometry routines of the instrument library.
#include "RenderBitmap.h"
#include "controls/GaColor.h"
#include "controls/GaGeometry.h"
#include "controls/GaNumbers.h"
#include "controls/GaRound.h"
#include "controls/GaShell.h"
#include "controls/GaSignalSettings.h"
#include "controls/GaText.h"
#include "framework/GraphicsTestSupport.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <limits>

namespace {

// Feeds rounding, binary text, scale label, colour, geometry and text routines with inputs whose
// answers can be worked out by hand, with an emphasis on ties, limits and degenerate arguments.
// Several routines return their result through reference parameters or change the text or
// rectangle they are given, so later checks in a case may depend on earlier calls. The text cases
// draw on bitmaps and compare the ink with measured sizes. The shell cases start real processes
// through small scripts in a temporary folder and wait for their output.
TEST(GaRoutinesTest, RoundsHalvesToEvenAndSaturates) {
    const struct {
        double In;
        int32_t Out;
    } Cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {-0.5, 0},
                 {-1.5, -2},
                 {42.46, 42},
                 {1e12, 2147483647},
                 {-1e12, std::numeric_limits<int32_t>::min()},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& C : Cases)
        EXPECT_EQ(GaRound(C.In), C.Out) << C.In;
}

TEST(GaRoutinesTest, BinaryTexts) {
    // Digits is the number of the highest bit to show, so 7 gives eight characters. It only pads:
    // 5 with 0 or -3 keeps its three digits, and 40 is held to the 32 bits there are.
    const struct {
        int32_t Value;
        int Digits;
        const char* Text;
    } Cases[] = {{5, 0, "101"},
                 {5, 7, "00000101"},
                 {0, 0, "0"},
                 {5, -3, "101"},
                 {-1, 0, "11111111111111111111111111111111"},
                 {1, 40, "00000000000000000000000000000001"}};
    for (const auto& C : Cases)
        EXPECT_EQ(GaIntToBin(C.Value, C.Digits), C.Text) << C.Value << " " << C.Digits;

    // A character other than 0 or 1 counts as a zero but keeps its place: 4 + 0 + 1 = 5.
    EXPECT_EQ(GaBinToLWord("1x1"), 5u);
    EXPECT_EQ(GaBinToLWord(""), 0u);
    // Weights beyond bit 31 are lost: a leading 1 at position 33 adds nothing.
    EXPECT_EQ(GaBinToLWord("1" + AnsiString(32, '0')), 0u);
    // 32 ones set each bit of the integer, which in two's complement is -1.
    EXPECT_EQ(GaBinToInt(AnsiString(32, '1')), -1);
    // The text holds the float's bit pattern, not its value, so all 32 digits (highest bit 31) are
    // needed to get 1.5 back.
    EXPECT_EQ(GaBinToSingle(GaSingleToBin(1.5f, 31)), 1.5f);
    EXPECT_EQ(GaRemoveSign("1.234.5", '.'), "12345");
}

TEST(GaRoutinesTest, ScaleLabelTexts) {
    // Four steps give five labels, from the upper end down, and the last label is followed by a
    // separator as well.
    EXPECT_EQ(GaRangeStr(0, 100, 4, "0"), "100;75;50;25;0;");
    EXPECT_EQ(GaRangeStr(0, 100, 0, "0"), "0;"); // no steps: one label, no division by zero
    EXPECT_EQ(GaLogRangeStr(0, 3, 3, "0", false), "1;10;100;1000;");
    EXPECT_EQ(GaLogRangeStr(0, 3, 3, "0", true), "1000;100;10;1;");
    // The step is two decades, so the exponents run 0, 2, 4 and 6, and the last label passes the
    // upper end of 5.
    EXPECT_EQ(GaLogRangeStr(0, 5, 2, "0", false), "1;100;10000;1000000;");
    // Fewer decades than steps would never end: one decade a step.
    EXPECT_EQ(GaLogRangeStr(0, 2, 5, "0", false), "1;10;100;");
    // Here the first argument is the starting value itself, not an exponent as in GaLogRangeStr;
    // the second counts the decades to add.
    EXPECT_EQ(GaCalcLogStr(1, 2, "0", false), "1;10;100;");
    EXPECT_EQ(GaCalcLogStr(1, 2, "0", true), "100;10;1;");

    // Rounding happens on the logarithm, so the border lies near 316, not 550: log 300 is 2.48 and
    // goes to 2, log 400 is 2.60 and goes to 3. Zero and negative values have no logarithm and
    // give 1 with exponent 0.
    const struct {
        double In;
        double Out;
        int Exponent;
    } Logs[] = {{300, 100, 2}, {400, 1000, 3}, {0, 1, 0}, {-5, 1, 0}, {0.004, 0.01, -2}, {0.0004, 0.001, -3}};
    for (const auto& C : Logs) {
        // 99 is none of the expected exponents, so a call that leaves the parameter unset is
        // noticed.
        int Exponent = 99;
        EXPECT_DOUBLE_EQ(GaRoundLogValue(C.In, Exponent), C.Out) << C.In;
        EXPECT_EQ(Exponent, C.Exponent) << C.In;
    }
    EXPECT_NEAR(double(GaPower(2, 10)), 1024, 1e-9);
    // A negative base must work although it has no logarithm, and an odd exponent keeps the sign.
    EXPECT_EQ(double(GaPower(-2, 3)), -8);
}

TEST(GaRoutinesTest, ValueFormatTakesTheLongerSection) {
    EXPECT_EQ(GaGetValueFormat("##0"), "##0");
    // Length is counted in characters: six in the first section against two in the second.
    EXPECT_EQ(GaGetValueFormat("##0.00;-0"), "##0.00");
    EXPECT_EQ(GaGetValueFormat("0.0;#.#"), "#.#"); // a tie takes the second
}

TEST(GaRoutinesTest, ColourSteps) {
    EXPECT_EQ(GaCalcColor(clBtnFace, clBtnFace, 4, 2), clBtnFace); // equal colours come back unresolved
    // Step 1 of 2 is 127.5 per channel, and rounding to even gives 128.
    EXPECT_EQ(GaCalcColor(clBlack, clWhite, 2, 1), RGB(128, 128, 128));
    EXPECT_EQ(GaCalcColor(clBlack, RGB(5, 0, 0), 2, 1), RGB(2, 0, 0)); // 2.5 rounds to even
    EXPECT_EQ(GaCalcColor(clBlack, clWhite, 0, 1), clWhite);           // no steps counts as one
    EXPECT_EQ(GaCalcColor(clWhite, clBlack, 3, 3), clBlack);
}

TEST(GaRoutinesTest, Geometry) {
    const TRect R = Rect(10, 20, 30, 40);
    EXPECT_TRUE(GaInRect(15, 40, R));  // bottom edge counts
    EXPECT_FALSE(GaInRect(30, 25, R)); // right edge does not
    // The limits follow the value, lower one first. Here they are crossed, 10 above 0, and the
    // result is the lower limit.
    EXPECT_EQ(GaMinMaxInt(5, 10, 0), 10);
    EXPECT_EQ(GaMinMaxInt(5, 0, 3), 3);

    TRect Out;
    EXPECT_TRUE(GaRectIntersection(R, Rect(25, 0, 50, 30), Out));
    // The larger of the left and top edges and the smaller of the right and bottom ones remain.
    EXPECT_EQ(Out, Rect(25, 20, 30, 30));
    EXPECT_FALSE(GaRectIntersection(R, Rect(40, 0, 50, 10), Out));
    // Shared edges count as inside, so a rectangle contains itself.
    EXPECT_TRUE(GaRectInRect(Rect(10, 20, 30, 40), R));
    EXPECT_FALSE(GaRectInRect(Rect(9, 20, 30, 40), R));

    GaMakeCenterSquare(Rect(0, 0, 40, 10), Out);
    // The side is the shorter one, 10, and the 30 pixels left over are split evenly. GaMakeSquare
    // below keeps the top left corner instead.
    EXPECT_EQ(Out, Rect(15, 0, 25, 10));
    GaMakeSquare(Rect(0, 0, 10, 40), Out);
    EXPECT_EQ(Out, Rect(0, 0, 10, 10));

    TRect Grown = R;
    GaGetMaxRect(5, 50, Grown);
    // Only sides that the point (5, 50) lies beyond are moved: left and bottom here.
    EXPECT_EQ(Grown, Rect(5, 20, 30, 50));
    TRect Shrunk = R;
    GaMultiBorder(Shrunk, 1, 2, 3, 4);
    EXPECT_EQ(Shrunk, Rect(11, 22, 27, 36));

    EXPECT_TRUE(GaInCircle(20, 30, R));
    // The circle has its centre at (20, 30) and a radius of 10; a point on the rim counts. The
    // next one is 10 across and 9 up, and 181 is more than 100.
    EXPECT_TRUE(GaInCircle(30, 30, R));
    EXPECT_FALSE(GaInCircle(30, 21, R));

    EXPECT_EQ(GaRotate(Point(10, 0), Point(0, 0), 90, true), Point(0, 10)); // clockwise on the screen
    EXPECT_EQ(GaRotate(Point(10, 0), Point(0, 0), 90, false), Point(0, -10));
    // Seen from the first point to the second, the angle runs clockwise from straight down: up is
    // 180 and right is 270.
    EXPECT_NEAR(GaGetAngle(Point(0, 0), Point(10, 0)), 270, 1e-3);
    EXPECT_NEAR(GaGetAngle(Point(0, 10), Point(0, 0)), 180, 1e-3);

    TPoint Header;
    GaArrowSettings(Header, 0, 1, 2, 3, 4);
    // The settings are packed as bytes, the earlier one of each pair low: 1 and 2 make 0x0201, 3
    // and 4 make 0x0403.
    EXPECT_EQ(Header, Point(0x0201, 0x0403));
}

TEST(GaRoutinesTest, Tokens) {
    AnsiString Text = "a;bb;";
    // The token and its separator are cut off the front of Text, so repeated calls walk through
    // the list. Once it is used up the result is empty, just as for an empty token.
    EXPECT_EQ(GaStrToken(Text, ';'), "a");
    EXPECT_EQ(Text, "bb;");
    EXPECT_EQ(GaStrToken(Text, ';'), "bb");
    EXPECT_EQ(GaStrToken(Text, ';'), "");
    EXPECT_EQ(Text, "");
}

class GaTextTest : public kvtest::GuiTest {};

TEST_F(GaTextTest, MeasuresTheWidestTokenAndAnchorsText) {
    auto Bitmap = kvtest::FilledBitmap(200, 60, clWhite);
    TCanvas* Canvas = Bitmap->Canvas();
    int W = 0, H = 0;
    GaGetMaxTokenSize(Canvas, W, H, "a;bbbb");
    EXPECT_EQ(W, Canvas->TextWidth("bbbb"));
    // The height is measured on the whole text, while the width is that of the widest single
    // token.
    EXPECT_EQ(H, Canvas->TextHeight("a;bbbb"));
    GaGetMaxTokenSize(Canvas, W, H, "abc");
    EXPECT_EQ(W, Canvas->TextWidth("abc"));
    GaGetMaxTokenSize(Canvas, W, H, "a;");
    EXPECT_EQ(W, Canvas->TextWidth("a"));

    TPoint Half;
    GaGetTextSize(Canvas, W, H, Half, "MMMMM");
    EXPECT_EQ(Half, Point(W / 2, H / 2));

    // Drawn in black on white with the reference point in the middle of the text.
    Canvas->Font()->SetColor(clBlack);
    // A clear brush keeps the text's background from being filled, so only the glyphs change
    // pixels.
    Canvas->Brush()->SetStyle(bsClear);
    GaTextOut(Canvas, 100, 30, "MMMMM", toMidCenter);
    const TRect Ink = kvtest::Extent(*Bitmap, clBlack);
    EXPECT_GE(Ink.Left, 100 - W / 2);
    // Adding W to the rounded left side keeps the odd pixel: for W = 7 the box runs from 97 to
    // 104.
    EXPECT_LE(Ink.Right, 100 - W / 2 + W);
    EXPECT_GE(Ink.Top, 30 - H / 2);
    EXPECT_LE(Ink.Bottom, 30 - H / 2 + H);
    EXPECT_NEAR((Ink.Left + Ink.Right) / 2.0, 100, 2);

    // Raised: shadow down-right, highlight up-left, the text over both; the font keeps the text colour.
    auto Raised = kvtest::FilledBitmap(200, 60, clGray);
    Raised->Canvas()->Brush()->SetStyle(bsClear);
    GaTextOut3D(Raised->Canvas(), 10, 10, clRed, clWhite, clBlack, "I", toTopLeft, true);
    EXPECT_EQ(Raised->Canvas()->Font()->Color(), clRed);
    EXPECT_GT(kvtest::CountPixels(*Raised, clRed), 0);
    // Shadow and highlight are the same glyph moved by one pixel, so each shows exactly one column
    // beyond the red text.
    EXPECT_EQ(kvtest::Extent(*Raised, clBlack).Right, kvtest::Extent(*Raised, clRed).Right + 1);
    EXPECT_EQ(kvtest::Extent(*Raised, clWhite).Left, kvtest::Extent(*Raised, clRed).Left - 1);
}

TEST_F(GaTextTest, TurnedTextLiesWhereItsAnchorTurnsIt) {
    const AnsiString Text = "MMMMM";
    auto Probe = kvtest::FilledBitmap(10, 10, clWhite);
    Probe->Canvas()->Font()->SetSize(14);
    // Measured at the same font size that the cases draw with, otherwise the boxes would not fit.
    const int W = Probe->Canvas()->TextWidth(Text), H = Probe->Canvas()->TextHeight(Text);
    // The box the turned line of text fills, around the point (100, 100).
    const struct {
        float Angle;
        toPos Anchor;
        TRect Box;
    } Cases[] = {
        {0, toTopLeft, Rect(100, 100, 100 + W, 100 + H)},
        {90, toTopLeft, Rect(100 - H, 100, 100, 100 + W)},
        {180, toTopLeft, Rect(100 - W, 100 - H, 100, 100)},
        {270, toTopLeft, Rect(100, 100 - W, 100 + H, 100)},
        {90, toMidCenter, Rect(100 - H / 2, 100 - W / 2, 100 + H - H / 2, 100 + W - W / 2)},
        {90, toBotRight, Rect(100, 100 - W, 100 + H, 100)},
    };
    // The sheet collects the cases in one picture for viewing, while each case measures its ink on
    // a fresh bitmap of its own.
    auto Sheet = kvtest::FilledBitmap(200, 200, clWhite);
    for (const auto& C : Cases) {
        auto Bitmap = kvtest::FilledBitmap(200, 200, clWhite);
        for (TCanvas* Canvas : {Bitmap->Canvas(), Sheet->Canvas()}) {
            Canvas->Font()->SetSize(14);
            Canvas->Font()->SetColor(clBlack);
            Canvas->Brush()->SetStyle(bsClear);
            GaRotTextOut(Canvas, Point(100, 100), C.Angle, Text, C.Anchor);
        }
        const TRect Ink = kvtest::Extent(*Bitmap, clBlack);
        const std::string Name = std::to_string(int(C.Angle)) + " " + std::to_string(int(C.Anchor));
        EXPECT_GE(Ink.Left, C.Box.Left - 1) << Name;
        EXPECT_GE(Ink.Top, C.Box.Top - 1) << Name;
        EXPECT_LE(Ink.Right, C.Box.Right + 1) << Name;
        EXPECT_LE(Ink.Bottom, C.Box.Bottom + 1) << Name;
        // The line's length runs along the turned direction.
        const bool Upright = int(C.Angle) % 180 == 0;
        // The limits above would also accept a tiny blot, so the ink must fill more than three
        // quarters of the text's length in the right direction.
        EXPECT_GT(Upright ? Ink.Width() : Ink.Height(), W * 3 / 4) << Name;
    }
    // A bottom-left anchor lies on the baseline: capitals stand above it.
    auto Baseline = kvtest::FilledBitmap(200, 200, clWhite);
    Baseline->Canvas()->Font()->SetSize(14);
    Baseline->Canvas()->Brush()->SetStyle(bsClear);
    GaRotTextOut(Baseline->Canvas(), Point(100, 100), 90, Text, toBotLeft);
    const TRect Ink = kvtest::Extent(*Baseline, clBlack);
    // After a quarter turn clockwise, above the baseline means right of the anchor, so the ink may
    // start only one pixel before 100.
    EXPECT_GE(Ink.Left, 99);
    EXPECT_LT(Ink.Right, 100 + H);
    kvtest::RenderBitmap(*Sheet, "gaRotTextOut");
}

class GaShellTest : public kvtest::GuiTest {
protected:
    kvtest::TempDir Dir;
};

TEST_F(GaShellTest, OpensTheFileInItsFolderWithTheDesktopsOpener) {
    const std::string Out = Dir.Path("opened.txt");
    const std::string Opener = Dir.Path("bin/xdg-open");
    kvtest::MadeFolder(Dir.Path("bin"));
    kvtest::WriteFile(Opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + Out + "'\n");
    ::chmod(Opener.c_str(), 0755);
    // The folder goes in front of the old search path, so this script is found before an installed
    // opener.
    kvtest::ScopedEnv Path{"PATH", Dir.Path("bin") + ":" + std::getenv("PATH")};
    // The folder is joined with a single slash whether or not it ends in one. An absolute path and
    // a web address ignore it, and an empty folder leaves the name as it is.
    const struct {
        const char* File;
        const char* Folder;
        const char* Opened;
    } Cases[] = {
        {"manual.pdf", "/work folder", "/work folder/manual.pdf"},
        {"manual.pdf", "/work folder/", "/work folder/manual.pdf"},
        {"/abs/manual.pdf", "/work folder", "/abs/manual.pdf"},
        {"https://example.org/a", "/work folder", "https://example.org/a"},
        {"manual.pdf", "", "manual.pdf"},
    };
    std::string Want;
    for (const auto& C : Cases) {
        EXPECT_EQ(GaExecuteFile(C.File, "-x", C.Folder, 1), GaShellStarted) << C.File;
        // The expected text grows with the script's output. It has no line for "-x", so parameters
        // must not be passed to the opener.
        Want += std::string(C.Opened) + "\n";
        // The call returns before the script has finished, so the output is awaited; doing so in
        // each pass also keeps the lines in order.
        ASSERT_TRUE(kvtest::WaitUntil([&] { return kvtest::ReadFile(Out) == Want; }))
            << kvtest::ReadFile(Out);
    }
    kvtest::ScopedEnv NoOpener{"PATH", Dir.Path("empty")};
    EXPECT_EQ(GaExecuteFile("manual.pdf", "", "", 1), GaShellNoOpener);
}

TEST_F(GaShellTest, StartsAProgramWithItsParametersInItsFolder) {
    const std::string Out = Dir.Path("ran.txt");
    kvtest::MadeFolder(Dir.Path("work dir"));
    kvtest::WriteFile(Dir.Path("work dir/tool"),
                      "#!/bin/sh\n{ pwd; printf '[%s]' \"$@\"; echo; } > '" + Out + "'\n");
    ::chmod(Dir.Path("work dir/tool").c_str(), 0755);
    // No desktop opener: a program never goes through it.
    kvtest::ScopedEnv NoOpener{"PATH", Dir.Path("empty") + ":/usr/bin:/bin"};
    EXPECT_EQ(GaExecuteFile("tool", "-a \"two words\" b", Dir.Path("work dir"), 1), GaShellStarted);
    // The first line proves the working directory; the brackets show that the quoted words arrive
    // as one argument without their quotes.
    const std::string Want = Dir.Path("work dir") + "\n[-a][two words][b]\n";
    EXPECT_TRUE(kvtest::WaitUntil([&] { return kvtest::ReadFile(Out) == Want; })) << kvtest::ReadFile(Out);

    // A file that may not be executed is a document.
    kvtest::WriteFile(Dir.Path("work dir/notes.txt"), "text");
    kvtest::ScopedEnv Empty{"PATH", Dir.Path("empty")};
    EXPECT_EQ(GaExecuteFile("notes.txt", "-a", Dir.Path("work dir"), 1), GaShellNoOpener);
}

} // namespace
