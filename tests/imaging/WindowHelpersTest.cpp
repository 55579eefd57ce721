// The window helper library: command-line words, text fitting, bitmaps made from pictures, resources and
// cursors, the wait cursor, placement and geometry.
#include "imaging/WindowHelpers.h"
#include "framework/CursorTable.h"
#include "framework/ExtCtrls.h"
#include "framework/FilerExceptions.h"
#include "framework/Forms.h"
#include "framework/GraphicsTestSupport.h"
#include "imaging/BitmapHelpers.h"
#include "imaging/CommandLineWords.h"
#include "imaging/MemoryHelpers.h"
#include "imaging/ResourceHelpers.h"
#include "imaging/TextFitting.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace Imutils;
using kvtest::FilledBitmap;

// Each line is checked through the count and through every single word. Quotes group characters
// and are not part of the word.
TEST(CommandLineWords, SplittingAndJoining) {
    struct Case {
        const char* Line;
        std::vector<AnsiString> Words;
    };
    const Case Cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"prog a b", {"prog", "a", "b"}},
        {"\"C:/Program Files/x.exe\" -p", {"C:/Program Files/x.exe", "-p"}},
        {"a\"b c\"d e", {"ab cd", "e"}}, // quotes inside a word
        {"a \"\" b", {"a", "b"}},        // an empty pair separates
        {"\"\"a", {"a"}},
        {"x \"unclosed quote", {"x", "unclosed quote"}},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(CountCommandLineWords(C.Line), int(C.Words.size())) << C.Line;
        for (size_t i = 0; i < C.Words.size(); ++i)
            EXPECT_EQ(CommandLineWordAt(C.Line, int(i)), C.Words[i]) << C.Line;
        // The index one past the last word gives an empty string instead of failing.
        EXPECT_EQ(CommandLineWordAt(C.Line, int(C.Words.size())), "") << C.Line;
    }
    // Both start with text, to show that the call replaces what they held.
    AnsiString Program = "old", Parameters = "old";
    SplitCommandLine("/opt/kv/prog a \"b c\" d", Program, Parameters);
    EXPECT_EQ(Program, "/opt/kv/prog");
    // The parameters are the rest of the line as written, quotes included, so that they can be
    // split again later.
    EXPECT_EQ(Parameters, "a \"b c\" d");
    // A blank line has to clear the results of the call before.
    SplitCommandLine("  ", Program, Parameters);
    EXPECT_EQ(Program, "");
    EXPECT_EQ(Parameters, "");
}

TEST(StringHelpers, DropTAndUpperFirst) {
    // The leading T goes in either case, but a T standing alone stays, since nothing would be left
    // of the name.
    EXPECT_EQ(DropT("TForm1"), "Form1");
    EXPECT_EQ(DropT("tLabel"), "Label");
    EXPECT_EQ(DropT("T"), "T");
    EXPECT_EQ(DropT("Form"), "Form");
    // The first letter is raised and all others are lowered, including those that start later
    // words.
    EXPECT_EQ(AnsiUpperFirstChar("hELLO wORLD"), "Hello world");
    EXPECT_EQ(AnsiUpperFirstChar(""), "");
    ::setenv("KV_IMUTILS_TEST", "value", 1);
    EXPECT_EQ(GetEnvVar("KV_IMUTILS_TEST"), "value");
    EXPECT_EQ(GetEnvVar("KV_IMUTILS_UNSET_VARIABLE"), "");
}

TEST(Geometry, PointsInRectanglesAndPolygons) {
    const TRect R{10, 10, 20, 20};
    EXPECT_TRUE(PointInRect({10, 10}, R));
    // Unlike a FillRect area, the right and bottom edges belong to the rectangle here.
    EXPECT_TRUE(PointInRect({20, 20}, R)) << "edges included";
    EXPECT_FALSE(PointInRect({21, 15}, R));
    // A square, and a star whose middle the winding rule counts as inside.
    const std::vector<TPoint> Square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(PointInPolyRgn({5, 5}, Square));
    EXPECT_FALSE(PointInPolyRgn({15, 5}, Square));
    // The outline jumps to every second tip and crosses itself, so it runs twice around the
    // middle. An even-odd rule would therefore put (50, 50) outside.
    const std::vector<TPoint> Star{{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
    EXPECT_TRUE(PointInPolyRgn({50, 50}, Star));
    // This point lies within the star's bounding box but between its arms, so a test of the box
    // alone would fail here.
    EXPECT_FALSE(PointInPolyRgn({5, 5}, Star));
}

TEST(Geometry, WidthAndHeightOfRectangles) {
    EXPECT_EQ(WidthOf(TRect{10, 20, 25, 60}), 15);
    EXPECT_EQ(HeightOf(TRect{10, 20, 25, 60}), 40);
    // The sign is kept: 10 - 25 = -15. Callers can thus recognise a reversed rectangle.
    EXPECT_EQ(WidthOf(TRect{25, 60, 10, 20}), -15) << "a rectangle given the wrong way round";
    EXPECT_EQ(HeightOf(TRect{25, 60, 10, 20}), -40);
}

TEST(BlockMemory, ComparingAndCopyingOverlappingBlocks) {
    const unsigned char A[7] = {1, 2, 3, 4, 5, 6, 7};
    const unsigned char B[7] = {1, 2, 3, 4, 5, 6, 8};
    const struct {
        const unsigned char* Other;
        std::size_t Length;
        bool Equal;
    } Cases[] = {{A, 7, true}, {B, 7, false}, {B, 6, true}, {B, 0, true}};
    // A and B differ only in the seventh byte, so comparing six finds them equal, and a length of
    // 0 is equal whatever the blocks hold.
    for (const auto& C : Cases)
        EXPECT_EQ(CompareMem(A, C.Other, C.Length), C.Equal) << C.Length;

    // Overlapping copies in both directions keep every byte.
    std::string Up = "abcdefgh", Down = "abcdefgh";
    // Source and target share four bytes. Copied upwards from the front, byte by byte, the first
    // two letters would repeat and give abababab.
    HMemCpy(Up.data() + 2, Up.data(), 6);
    // The opposite direction: here a copy that starts at the end would spoil the source and give
    // ghghghgh.
    HMemCpy(Down.data(), Down.data() + 2, 6);
    EXPECT_EQ(Up, "ababcdef");
    EXPECT_EQ(Down, "cdefghgh");
}

TEST(BlockMemory, FreeAndNilClearsTheReferenceBeforeFreeing) {
    // Refers to the very pointer that FreeAndNil is given, so its destructor can see whether that
    // pointer was already null when the deletion began.
    struct Watched {
        Watched*& Reference;
        bool& SawNull;
        ~Watched() { SawNull = Reference == nullptr; }
    };
    Watched* Object = nullptr;
    bool SawNull = false;
    Object = new Watched{Object, SawNull};
    FreeAndNil(Object);
    EXPECT_EQ(Object, nullptr);
    EXPECT_TRUE(SawNull);
    FreeAndNil(Object); // nothing to free
}

class WindowHelpers : public kvtest::GuiTest {};

// The allowed widths are measured on the same canvas, so the expected texts do not depend on the
// font in use.
TEST_F(WindowHelpers, MinimizeTextShortensUntilItFits) {
    TBitmap Surface;
    Surface.SetSize(10, 10);
    TCanvas* Canvas = Surface.Canvas();
    const AnsiString Text = "Eleven char";
    // A text exactly as wide as the space still fits and comes back unchanged.
    EXPECT_EQ(MinimizeText(Text, Canvas, Canvas->TextWidth(Text)), Text);
    EXPECT_EQ(MinimizeText(Text, Canvas, Canvas->TextWidth("Eleven ch...")), "Eleven ch...");
    EXPECT_EQ(MinimizeText(Text, Canvas, Canvas->TextWidth("Eleven c...")), "Eleven c...");
    // The three dots are the shortest result, even where they are wider than the space.
    EXPECT_EQ(MinimizeText(Text, Canvas, 1), "...");
    const TPoint Average = GetAveCharSize(Canvas);
    EXPECT_GT(Average.X, 3);
    EXPECT_EQ(Average.Y, Canvas->TextHeight("W"));
}

TEST_F(WindowHelpers, CellTextIsClippedAndAligned) {
    auto Bitmap = FilledBitmap(200, 40, clWhite);
    TCanvas* Canvas = Bitmap->Canvas();
    Canvas->Font()->SetColor(clBlack);
    Canvas->Brush()->SetColor(clYellow);
    const TRect Cell{10, 5, 110, 35};
    DrawCellText(Canvas, Cell, "Right", taRightJustify, vaCenter);
    EXPECT_EQ(kvtest::Extent(*Bitmap, clYellow), Cell) << "the cell is filled, nothing beyond it";
    const TRect Ink = kvtest::Extent(*Bitmap, clBlack);
    // The text keeps at least three pixels from the right edge. Its start, more than 40 pixels
    // from the left edge, shows that it is really moved to the right.
    EXPECT_LE(Ink.Right, Cell.Right - 3);
    EXPECT_GT(Ink.Left, Cell.Left + 40);
    // Centred text wraps inside the cell.
    auto Wrapped = FilledBitmap(200, 60, clWhite);
    Wrapped->Canvas()->Font()->SetColor(clBlack);
    DrawCellText(Wrapped->Canvas(), TRect{0, 0, 60, 60}, "word word word", taCenter, vaTopJustify);
    const TRect Lines = kvtest::Extent(*Wrapped, clBlack);
    EXPECT_LE(Lines.Right, 60);
    // Ink taller than one line of text proves that the words were broken into several lines.
    EXPECT_GT(Lines.Height(), Wrapped->Canvas()->TextHeight("W"));
}

TEST_F(WindowHelpers, BitmapsMadeFromPictures) {
    // A strip of four 8 x 8 cells, cell 2 green.
    auto Strip = FilledBitmap(32, 8, clRed);
    Strip->Canvas()->Brush()->SetColor(clLime);
    Strip->Canvas()->FillRect(TRect{16, 0, 24, 8});
    TBitmap Cell;
    // With four cells across, cell 2 counted from 0 begins at 2 * 8 = 16, which is where the green
    // was painted.
    AssignBitmapCell(Strip.get(), &Cell, 4, 0, 2);
    EXPECT_EQ(Cell.Width(), 8);
    EXPECT_EQ(Cell.Height(), 8);
    EXPECT_EQ(kvtest::CountPixels(Cell, clLime), 64);

    auto Changed = ChangeBitmapColor(Strip.get(), clLime, clBlue);
    EXPECT_EQ(kvtest::CountPixels(*Changed, clBlue), 64);
    // The strip has 32 * 8 = 256 pixels; the 64 green ones change and the other 192 stay red.
    EXPECT_EQ(kvtest::CountPixels(*Changed, clRed), 192);

    auto Pattern = CreateTwoColorsBrushPattern(clWhite, clBlack);
    // The second colour lies on the pixels whose x and y add up to an even number.
    EXPECT_EQ(Pattern->Canvas()->Pixels(0, 0), clBlack);
    EXPECT_EQ(Pattern->Canvas()->Pixels(1, 0), clWhite);
    EXPECT_EQ(Pattern->Canvas()->Pixels(1, 1), clBlack);
    EXPECT_EQ(kvtest::CountPixels(*Pattern, clBlack), 32);

    // A black square on white, disabled: shadow where the square is, highlight one pixel down and right.
    auto Glyph = FilledBitmap(6, 6, clWhite);
    Glyph->Canvas()->Brush()->SetColor(clBlack);
    Glyph->Canvas()->FillRect(TRect{1, 1, 3, 3});
    auto Disabled = CreateDisabledBitmapEx(Glyph.get(), clWhite, clSilver, clYellow, clGray, true);
    EXPECT_EQ(kvtest::Extent(*Disabled, clGray), (TRect{1, 1, 3, 3}));
    // The highlight is the same 2 x 2 square moved to (2, 2). Its first pixel is covered by the
    // shadow, which leaves 4 - 1 = 3.
    EXPECT_EQ(kvtest::CountPixels(*Disabled, clYellow), 3);
    EXPECT_EQ(Disabled->Canvas()->Pixels(3, 3), clYellow);

    auto Shaded = FilledBitmap(8, 4, clWhite);
    ShadeRect(Shaded->Canvas(), TRect{0, 0, 8, 4});
    // Two pixels in each of four rows make 8. The checks below show that the kept pixel moves one
    // column to the left from row 0 to row 1.
    EXPECT_EQ(kvtest::CountPixels(*Shaded, clWhite), 8) << "two pixels of every row keep their colour";
    EXPECT_EQ(Shaded->Canvas()->Pixels(3, 0), clWhite);
    EXPECT_EQ(Shaded->Canvas()->Pixels(2, 1), clWhite);
}

TEST_F(WindowHelpers, ResourcesAndCursors) {
    EXPECT_EQ(MakeIcon("KVTESTICON")->Width(), 16);
    // An unknown name gives null here, while DefineCursor below throws for one.
    EXPECT_EQ(MakeIcon("NO_SUCH_ICON"), nullptr);
    EXPECT_EQ(MakeBitmap("KVTESTBMP")->Width(), 13);
    EXPECT_EQ(MakeBitmapID(4711), nullptr);
    auto Icon = MakeIcon("KVTESTICON");
    auto OnGreen = CreateBitmapFromIcon(Icon.get(), clLime);
    EXPECT_EQ(OnGreen->Canvas()->Pixels(0, 0), clLime) << "the icon's see-through corner";
    EXPECT_TRUE(OnGreen->Transparent());

    const TCursor First = DefineCursor("KVTESTCUR");
    // Numbers are handed out upwards from 100, and a resource that is already defined gets a new
    // number each time.
    EXPECT_EQ(First, 100);
    EXPECT_EQ(DefineCursor("KVTESTCUR"), 101);
    EXPECT_EQ(DefineCursor("KVTESTANI"), 102) << "an animated cursor by its first frame";
    // The exception is caught by hand because its text is checked too; without ADD_FAILURE a call
    // that did not throw would pass.
    try {
        DefineCursor("NO_SUCH_CURSOR");
        ADD_FAILURE() << "no exception";
    } catch (const EResNotFound& E) {
        EXPECT_EQ(E.Message, "Resource NO_SUCH_CURSOR not found");
    }

    // Under a number of the program's choice; a missing resource leaves the number as it was.
    EXPECT_TRUE(LoadCursorResource(1, "KVTESTCUR"));
    EXPECT_TRUE(ScreenCursorDefined(1));
    EXPECT_FALSE(LoadCursorResource(2, "NO_SUCH_CURSOR"));
    EXPECT_FALSE(ScreenCursorDefined(2));
    // Number 1 gets a null cursor in place of the one loaded above, so that the test's cursor does
    // not stay behind in the table.
    DefineScreenCursor(1, nullptr, {});
}

TEST_F(WindowHelpers, WaitCursorNestsAndControlsCentre) {
    // A cursor other than the default shows that the wait restores the earlier one and does not
    // simply reset it.
    Screen->SetCursor(crCross);
    StartWait();
    StartWait();
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    StopWait();
    // Two starts need two stops: the first stop must leave the hourglass on.
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    StopWait();
    EXPECT_EQ(Screen->Cursor(), crCross);
    StopWait(); // one too many changes nothing
    EXPECT_EQ(Screen->Cursor(), crCross);
    // Screen is shared, so the cursor is put back for the tests that follow.
    Screen->SetCursor(crDefault);

    TForm Form(nullptr);
    Form.SetBounds(0, 0, 300, 200);
    auto* Inner = kvtest::NewControl<TPanel>(&Form, &Form, "Inner", 0, 0, 100, 50);
    CenterControl(Inner);
    // The client area counts, not the form's outer size of 300 x 200.
    EXPECT_EQ(Inner->Left(), (Form.ClientWidth() - 100) / 2);
    EXPECT_EQ(Inner->Top(), (Form.ClientHeight() - 50) / 2);
    // Now larger than the form: centring alone would give a negative position, which is held at 0.
    Inner->SetBounds(0, 0, 1000, 1000);
    CenterControl(Inner);
    EXPECT_EQ(Inner->Left(), 0) << "never left of the parent";
    CenterControl(&Form);
    // A form without a parent is centred on the screen.
    EXPECT_EQ(Form.Left(), (Screen->Width() - 300) / 2);

    TBitmap Surface;
    Surface.SetSize(1, 1);
    // Four horizontal dialog units are one average character width.
    EXPECT_EQ(DialogUnitsToPixelsX(4), GetAveCharSize(Surface.Canvas()).X);
    // 80 units are ten character heights at eight units each, so nothing is lost to rounding on
    // the way there and back.
    EXPECT_EQ(PixelsToDialogUnitsY(DialogUnitsToPixelsY(80)), 80);
    try {
        RaiseWin32Error(2);
        ADD_FAILURE() << "no exception";
    } catch (const EWin32Error& E) {
        EXPECT_EQ(E.ErrorCode, 2);
        // Only the start of the message is compared; the text after it is not fixed here.
        EXPECT_EQ(E.Message.rfind("Win32 Error.  Code: 2.\n", 0), 0u) << E.Message;
    }
    // Code 0 stands for success, so nothing is raised.
    EXPECT_NO_THROW(RaiseWin32Error(0));
}

} // namespace
