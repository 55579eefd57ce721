// What the terminal shows for received bytes: caret movement, wrapping and scrolling, escape codes, answers
// to queries, attributes, and the screen's text.
#include "ComFunWin/SerialTermScreen.h"
#include "rtl/Stream.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A screen of the given size with an emulation, whose answers and unhandled codes are kept.
struct Screen {
    // The callbacks capture this, so a Screen has to stay at the address where it was built. The
    // size is set here before a test can hook OnResized, which keeps this first sizing out of any
    // count.
    explicit Screen(int columns = 80, int rows = 24, bool vt52 = false) {
        S.SetSize(columns, rows);
        if (vt52)
            S.SetEscapeCodes(std::make_unique<TEscapeCodesVT52>());
        else
            S.SetEscapeCodes(std::make_unique<TEscapeCodesVT100>());
        S.OnAnswer = [this](const AnsiString& a) {
            Answers += a;
        };
        // Reports are joined as code number, colon, data and semicolon, so several in a row can be
        // checked by one comparison, order included.
        S.OnUnhandledCode = [this](TEscapeCode c, const AnsiString& d) {
            Unhandled += std::to_string(int(c)) + ":" + d + ";";
        };
    }
    // The length is passed on, so a NUL inside a std::string reaches the screen; a plain literal
    // would end at its first NUL when converted.
    Screen& Put(const std::string& bytes) {
        S.Write(bytes.data(), int(bytes.size()));
        return *this;
    }
    // Saved text joins the rows with CR LF and leaves out trailing blanks and empty rows at the
    // end, so blank cells have to be checked through the caret or the buffer.
    std::string Text() const {
        TMemoryStream stream;
        S.SaveToStream(stream);
        return std::string(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.Size()));
    }
    TSerialTermScreen S;
    std::string Answers, Unhandled;
};

// CaretX and CaretY count from 1 and give the cell the next character goes to: "ab" on an empty
// screen leaves 3, 1.
struct ScreenCase {
    const char* Name;
    int Columns, Rows;
    bool Wrap;
    std::string Input;
    std::string Text;
    int CaretX, CaretY;
};

TEST(SerialTermScreen, CharactersAndCaretMovement) {
    // Four columns without wrap: a to d fill the row, then e and f each overwrite column 4, giving
    // "abcf" with the caret still at 4. With wrap, "abcdefghij" needs three rows of the two there
    // are, so "abcd" scrolls off. Tab stops lie at columns 9 and 17, so c lands on 17. The input
    // with control codes is put together from two strings because the b would otherwise be read as
    // another digit of the hex escape.
    const ScreenCase cases[] = {
        {"plain text", 80, 24, false, "ab", "ab", 3, 1},
        {"CR LF", 80, 24, false, "ab\r\ncd", "ab\r\ncd", 3, 2},
        {"LF keeps the column", 80, 24, false, "ab\ncd", "ab\r\n  cd", 5, 2},
        {"tab to the next stop", 80, 24, false, "a\tb\tc",
         std::string("a") + std::string(7, ' ') + "b" + std::string(7, ' ') + "c", 18, 1},
        {"backspace", 80, 24, false, "ab\bc", "ac", 3, 1},
        {"control codes are ignored", 80, 24, false, std::string("a\x01\x07") + "b", "ab", 3, 1},
        {"last column overwritten without wrap", 4, 2, false, "abcdef", "abcf", 4, 1},
        {"wrap and scroll", 4, 2, true, "abcdefghij", "efgh\r\nij", 3, 2},
        {"line feed on the last row scrolls", 10, 2, false, "1\r\n2\r\n3", "2\r\n3", 2, 2},
        {"cursor position", 80, 24, false, "\x1b[5;10Hx", "\r\n\r\n\r\n\r\n         x", 11, 5},
        {"cursor held to the screen", 10, 5, false, "\x1b[99;99H\x1b[3D\x1b[9A", "", 7, 1},
        {"erase screen homes", 80, 24, false, "abc\r\ndef\x1b[2J", "", 1, 1},
        {"erase to end of line", 80, 24, false, "abcdef\x1b[1;3H\x1b[K", "ab", 3, 1},
        {"erase to end of screen", 80, 24, false, "abc\r\ndef\x1b[1;2H\x1b[J", "a", 2, 1},
        {"erase line", 80, 24, false, "abc\r\ndef\x1b[2K", "abc", 1, 2},
        {"save and restore the caret", 80, 24, false, "ab\x1b[s\r\nxyz\x1b[uC", "abC\r\nxyz", 4, 1},
        {"cleared tab stops", 80, 24, false, "\x1b[3g\tx", "x", 2, 1},
        {"own tab stop", 80, 24, false, "\x1b[1;4H\x1bH\r\tx", "   x", 5, 1},
        {"wrap switched on by mode 7", 3, 2, false, "\x1b[7habcd", "abc\r\nd", 2, 2},
    };
    // A fresh screen for each case keeps modes, tab stops and saved carets from leaking into the
    // next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Screen screen(c.Columns, c.Rows);
        screen.S.WrapLines = c.Wrap;
        screen.Put(c.Input);
        EXPECT_EQ(screen.Text(), c.Text);
        EXPECT_EQ(screen.S.CaretX(), c.CaretX);
        EXPECT_EQ(screen.S.CaretY(), c.CaretY);
    }
}

// ESC Y takes the row first and then the column, each as a byte counted from 0x20: 0x24 is 4 above
// it, hence row 5, and 0x29 is 9 above it, hence column 10.
TEST(SerialTermScreen, Vt52MovesTheCaretByCodedBytes) {
    Screen screen(80, 24, true);
    screen.Put("\x1bY\x24\x29");
    EXPECT_EQ(screen.S.CaretX(), 10);
    EXPECT_EQ(screen.S.CaretY(), 5);
    screen.Put("\x1bZ");
    EXPECT_EQ(screen.Answers, "\x1b/Z");
    // A reverse line feed on the first row scrolls the screen down.
    Screen small(80, 3, true);
    // The scroll pushes "a" to row 2 and leaves row 1 empty, while the caret stays on row 1.
    small.Put("a\x1bI");
    EXPECT_EQ(small.Text(), "\r\na");
    EXPECT_EQ(small.S.CaretY(), 1);
}

TEST(SerialTermScreen, QueriesAreAnswered) {
    Screen screen;
    // Row comes before column in both the command and the report, so unequal numbers would reveal
    // a swap.
    screen.Put("\x1b[12;40H\x1b[6n");
    EXPECT_EQ(screen.Answers, "\x1b[12;40R");
    // Answers only ever grows, so it is emptied before the next queries are checked.
    screen.Answers.clear();
    screen.Put("\x1b[c\x1b[5n");
    EXPECT_EQ(screen.Answers, "\x1b[?1;2c\x1b[0n");
}

TEST(SerialTermScreen, UnknownSequencesAreReportedAndShowNothing) {
    Screen screen;
    // The z ends the first sequence, so the b after it is ordinary text. ESC Z, answered under
    // VT52, is unknown to the VT100 codes.
    screen.Put("a\x1b[5zb\x1bZ");
    EXPECT_EQ(screen.Text(), "ab");
    EXPECT_EQ(screen.Unhandled, "0:[5z;0:Z;");
}

TEST(SerialTermScreen, AttributesColourTheCells) {
    Screen screen;
    // Three different colours let each cell show which setting it was drawn from.
    screen.S.FontColor = 0xFFFFFF;
    screen.S.BackColor = 0x000000;
    screen.S.AltColor = 0xA6A6A6;
    // Saved with underline; reset for x at column 9; restored for y at the saved column 5.
    screen.Put("n\x1b[1mb\x1b[0;7mr\x1b[27;4mu\x1b"
               "7\x1b[m\x1b[1;9Hx\x1b"
               "8y");
    // Bold takes AltColor as its front colour, and reverse swaps front and back. The input is
    // split after some escape bytes because a hex escape swallows every hex digit that follows it,
    // here the 7 and the 8.
    const struct {
        int Column;
        TColor Front, Back;
        bool Underline;
    } cells[] = {{1, 0xFFFFFF, 0, false}, {2, 0xA6A6A6, 0, false}, {3, 0, 0xFFFFFF, false},
                 {4, 0xFFFFFF, 0, true},  {5, 0xFFFFFF, 0, true},  {9, 0xFFFFFF, 0, false}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.Column);
        const auto cell = screen.S.Buffer().GetChar(c.Column, 1);
        EXPECT_EQ(cell.FrontColor, c.Front);
        EXPECT_EQ(cell.BackColor, c.Back);
        EXPECT_EQ(cell.Underline, c.Underline);
    }
}

TEST(SerialTermScreen, SizesAreHeldAndChangesClear) {
    Screen screen;
    int resized = 0;
    screen.S.OnResized = [&] {
        ++resized;
    };
    screen.Put("text");
    // Both values are out of range: 300 columns are cut to 256 and 1 row is raised to 2.
    screen.S.SetSize(300, 1);
    EXPECT_EQ(screen.S.Columns(), 256);
    EXPECT_EQ(screen.S.Rows(), 2);
    EXPECT_EQ(screen.Text(), "");
    screen.Put("\x1b[?3h");
    EXPECT_EQ(screen.S.Columns(), 132);
    screen.Put("\x1b[?3l");
    EXPECT_EQ(screen.S.Columns(), 80);
    // One call for SetSize and one for each switch of mode 3, to 132 columns and back to 80.
    EXPECT_EQ(resized, 3);
}

TEST(SerialTermScreen, TestPatternAndTextRoundTrip) {
    Screen screen(3, 2);
    screen.Put("\x1b#8");
    EXPECT_EQ(screen.Text(), "EEE\r\nEEE");
    Screen source;
    // The empty row and the leading blanks are what a careless save or load would lose.
    source.Put("one\r\n\r\n  three");
    TMemoryStream stream;
    source.S.SaveToStream(stream);
    // Saving leaves the stream at its end, so it is rewound for the load to find the text.
    stream.SetPosition(0);
    Screen copy;
    copy.S.LoadFromStream(stream);
    EXPECT_EQ(copy.Text(), "one\r\n\r\n  three");
}

} // namespace
