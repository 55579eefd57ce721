// What the serial terminal shows, without the window: the cells, the caret and the character attributes, and
// how received characters and escape codes change them. The terminal control paints it and sends its answers.
#pragma once

#include "ComFunWin/SerialEscapeCodes.h"
#include "ComFunWin/SerialTermBuffer.h"

#include <functional>
#include <memory>

class TStream;

KV_ENUM(TAdvanceCaret, acChar, acReturn, acLineFeed, acReverseLineFeed, acTab, acBackspace)

class TSerialTermScreen {
public:
    static constexpr int MinColumns = 2, MaxColumns = 256, MinRows = 2, MaxRows = 100;

    TSerialTermScreen();

    // Held to their limits; a change clears the screen.
    int Columns() const { return FBuffer.Columns(); }
    int Rows() const { return FBuffer.Rows(); }
    void SetSize(int Columns, int Rows);
    // Empty cells, default tab stops, the caret at (1,1).
    void ClearScreen();
    const TSerialTermBuffer& Buffer() const { return FBuffer; }

    // The parser of received escape sequences; none: every byte is a character.
    TEscapeCodes* EscapeCodes() const { return FEscapeCodes.get(); }
    void SetEscapeCodes(std::unique_ptr<TEscapeCodes> codes) { FEscapeCodes = std::move(codes); }

    // Colours the attributes are made of: the font's, the background and the bold text colour.
    TColor FontColor = 0xFFFFFF;
    TColor BackColor = 0;
    TColor AltColor = 0xA6A6A6;
    bool WrapLines = false;
    bool AppCursorKeys = false;

    int CaretX() const { return FCaretX; }
    int CaretY() const { return FCaretY; }
    // Held to the screen; below 1 is 1.
    void MoveCaret(int Column, int Row);
    void AdvanceCaret(TAdvanceCaret Kind);

    // Received bytes through the escape-code parser.
    void Write(const char* Buffer, int Count);
    // One character at the caret: BS, TAB, LF, FF and CR move the caret, 32 to 255 are stored, other control
    // codes are ignored.
    void PutChar(char Ch);
    // False for a code the terminal does not handle.
    bool PutEscapeCode(TEscapeCode Code, const TStrings* Params);
    // Every cell holds Ch in the font colour on the background.
    void PerformTest(char Ch);
    void ResetAttributes();

    // The text of the screen: rows up to the last used one, empty cells as blanks, CR LF between rows.
    void SaveToStream(TStream& Stream) const;
    // Every byte through PutChar, without escape handling.
    void LoadFromStream(TStream& Stream);

    // What the screen tells its terminal.
    std::function<void(int Lines)> OnScroll;         // +1: the rows moved up; -1: down
    std::function<void()> OnChanged;                 // cells changed: repaint
    std::function<void()> OnResized;                 // Columns or Rows changed
    std::function<void(const AnsiString&)> OnAnswer; // bytes to send, without local echo
    std::function<void(char)> OnChar;                // every character PutChar saw
    std::function<void(TEscapeCode, const AnsiString&)> OnUnhandledCode;

private:
    struct Attributes {
        bool Bold = false, Reverse = false, Underline = false;
    };
    TSerialTermChar CurrentCell(char Ch) const;
    void Scroll(int Lines);
    void Changed();
    void Answer(TEscapeCode Code, const TStrings* Params);
    void SetMode(const TStrings* Params, bool On);
    void SetAttributes(const TStrings* Params);

    TSerialTermBuffer FBuffer;
    std::unique_ptr<TEscapeCodes> FEscapeCodes;
    int FCaretX = 1, FCaretY = 1;
    int FSavedX = 1, FSavedY = 1;
    Attributes FAttributes, FSavedAttributes;
};
