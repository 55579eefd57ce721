/*
 * Turns received bytes into changes of the cells, the caret and the attributes. Write passes each
 * byte through the escape-code parser, if there is one, and sends the result to PutChar or
 * PutEscapeCode; both work on the same buffer and caret. The owner learns of changes, answers and
 * unhandled codes through the callbacks, which may be left empty. A cell gets its final colours
 * when it is written, so later attribute changes affect new characters only.
 */
#include "ComFunWin/SerialTermScreen.h"

#include "rtl/Stream.h"
#include "rtl/SysUtils.h"

#include <algorithm>

TSerialTermScreen::TSerialTermScreen() {
    FBuffer.Init(80, 24);
}

void TSerialTermScreen::SetSize(int Columns, int Rows) {
    Columns = std::clamp(Columns, MinColumns, MaxColumns);
    Rows = std::clamp(Rows, MinRows, MaxRows);
    // The same size after clamping returns early, so the contents survive and OnResized isn't
    // called.
    if (Columns == FBuffer.Columns() && Rows == FBuffer.Rows())
        return;
    FBuffer.Init(Columns, Rows);
    ClearScreen();
    if (OnResized)
        OnResized();
}

// Init also brings back the default tab stops. The attributes and the saved caret stay as they
// were.
void TSerialTermScreen::ClearScreen() {
    FBuffer.Init(FBuffer.Columns(), FBuffer.Rows());
    MoveCaret(1, 1);
    Changed();
}

void TSerialTermScreen::Changed() {
    if (OnChanged)
        OnChanged();
}

// Callers rely on the clamping and pass targets off the screen. It doesn't report a change, so a
// caller that needs a repaint must ask for it.
void TSerialTermScreen::MoveCaret(int Column, int Row) {
    FCaretX = std::clamp(Column, 1, FBuffer.Columns());
    FCaretY = std::clamp(Row, 1, FBuffer.Rows());
}

// Only the sign of Lines counts: the rows move by one whatever its size, and Lines is passed on to
// OnScroll unchanged.
void TSerialTermScreen::Scroll(int Lines) {
    if (Lines > 0)
        FBuffer.ScrollUp();
    else
        FBuffer.ScrollDown();
    if (OnScroll)
        OnScroll(Lines);
}

void TSerialTermScreen::AdvanceCaret(TAdvanceCaret Kind) {
    switch (Kind) {
    case acChar:
        // In the last column without WrapLines the caret stays, so the next character overwrites
        // the same cell.
        if (FCaretX < FBuffer.Columns()) {
            MoveCaret(FCaretX + 1, FCaretY);
        } else if (WrapLines) {
            // On row 24 of 24 the rows move up first; the move to row 25 below is then clamped to
            // 24, the freed row.
            if (FCaretY == FBuffer.Rows())
                Scroll(1);
            MoveCaret(1, FCaretY + 1);
        }
        break;
    case acReturn:
        MoveCaret(1, FCaretY);
        break;
    case acLineFeed:
        // The column is kept; returning to column 1 takes a CR as well.
        if (FCaretY == FBuffer.Rows())
            Scroll(1);
        else
            MoveCaret(FCaretX, FCaretY + 1);
        break;
    case acReverseLineFeed:
        if (FCaretY == 1)
            Scroll(-1);
        else
            MoveCaret(FCaretX, FCaretY - 1);
        break;
    case acTab:
        // NextTab gives 0 when no stop follows, and the caret then stays.
        if (const int next = FBuffer.NextTab(FCaretX))
            MoveCaret(next, FCaretY);
        break;
    case acBackspace:
        // Moves only, without erasing, and stops at column 1.
        MoveCaret(FCaretX - 1, FCaretY);
        break;
    }
}

TSerialTermChar TSerialTermScreen::CurrentCell(char Ch) const {
    TSerialTermChar cell;
    cell.Ch = Ch;
    // Bold wins over Reverse for the text colour: with both set, the cell shows AltColor on
    // FontColor.
    cell.FrontColor = FAttributes.Bold ? AltColor : FAttributes.Reverse ? BackColor : FontColor;
    cell.BackColor = FAttributes.Reverse ? FontColor : BackColor;
    cell.Underline = FAttributes.Underline;
    return cell;
}

void TSerialTermScreen::PutChar(char Ch) {
    // A plain char may be signed; without the cast, codes from 128 on could be negative and fail
    // the test for 32.
    const auto code = static_cast<unsigned char>(Ch);
    switch (code) {
    case 8:
        AdvanceCaret(acBackspace);
        break;
    case 9:
        AdvanceCaret(acTab);
        break;
    case 10:
    case 12:
        AdvanceCaret(acLineFeed);
        break;
    case 13:
        AdvanceCaret(acReturn);
        break;
    default:
        if (code >= 32) {
            FBuffer.SetChar(FCaretX, FCaretY, CurrentCell(Ch));
            Changed();
            AdvanceCaret(acChar);
        }
    }
    if (OnChar)
        OnChar(Ch);
}

void TSerialTermScreen::Write(const char* Buffer, int Count) {
    for (int i = 0; i < Count; ++i) {
        if (!FEscapeCodes) {
            PutChar(Buffer[i]);
            continue;
        }
        // The parser may need several bytes for one sequence and answers erNothing until it has a
        // result.
        switch (FEscapeCodes->ProcessChar(Buffer[i])) {
        case erChar:
            PutChar(FEscapeCodes->Character);
            break;
        case erCode:
            if (!PutEscapeCode(FEscapeCodes->Code, &FEscapeCodes->Params) && OnUnhandledCode)
                OnUnhandledCode(FEscapeCodes->Code, FEscapeCodes->Data);
            // Cleared only after the code has run, since PutEscapeCode reads the list through a
            // pointer; left in place, the values would reach the next sequence.
            FEscapeCodes->Params.Clear();
            break;
        case erNothing:
            break;
        }
    }
}

void TSerialTermScreen::ResetAttributes() {
    FAttributes = {};
}

void TSerialTermScreen::SetAttributes(const TStrings* Params) {
    if (!Params || Params->Count() == 0) {
        ResetAttributes();
        return;
    }
    // GetParam counts from 1. The parameters act in order, so 0 followed by 1 clears everything
    // and then sets bold. Unknown numbers are skipped.
    for (int i = 1; i <= Params->Count(); ++i) {
        switch (TEscapeCodes::GetParam(i, Params)) {
        case 0:
            ResetAttributes();
            break;
        case 1:
            FAttributes.Bold = true;
            break;
        case 4:
            FAttributes.Underline = true;
            break;
        case 7:
            FAttributes.Reverse = true;
            break;
        case 21:
            FAttributes.Bold = false;
            break;
        case 24:
            FAttributes.Underline = false;
            break;
        case 27:
            FAttributes.Reverse = false;
            break;
        default:
            break;
        }
    }
}

// Only the first parameter is read, as text. An unknown mode is ignored, but PutEscapeCode still
// returns true, so OnUnhandledCode isn't called for it.
void TSerialTermScreen::SetMode(const TStrings* Params, bool On) {
    const AnsiString mode = Params && Params->Count() > 0 ? Params->Get(0) : "";
    if (mode == "?1")
        AppCursorKeys = On;
    else if (mode == "7")
        WrapLines = On;
    else if (mode == "?3")
        SetSize(On ? 132 : 80, FBuffer.Rows());
}

// The parser also builds the outgoing text, so without a parser or a handler there is no answer.
void TSerialTermScreen::Answer(TEscapeCode Code, const TStrings* Params) {
    if (FEscapeCodes && OnAnswer)
        OnAnswer(FEscapeCodes->EscCodeToStr(Code, Params));
}

bool TSerialTermScreen::PutEscapeCode(TEscapeCode Code, const TStrings* Params) {
    const int n = TEscapeCodes::GetParam(1, Params);
    switch (Code) {
    case ecCursorUp:
    case ecAppCursorUp:
        MoveCaret(FCaretX, FCaretY - n);
        break;
    case ecCursorDown:
    case ecAppCursorDown:
        MoveCaret(FCaretX, FCaretY + n);
        break;
    case ecCursorLeft:
    case ecAppCursorLeft:
        MoveCaret(FCaretX - n, FCaretY);
        break;
    case ecCursorRight:
    case ecAppCursorRight:
        MoveCaret(FCaretX + n, FCaretY);
        break;
    case ecCursorHome:
    case ecCursorMove:
        // The parameters come as row, then column: 5 and 10 put the caret in column 10 of row 5.
        MoveCaret(TEscapeCodes::GetParam(2, Params), n);
        break;
    case ecReverseLineFeed:
        AdvanceCaret(acReverseLineFeed);
        break;
    case ecEraseLineFrom:
        FBuffer.EraseLine(FCaretY, FCaretX);
        break;
    case ecEraseScreenFrom:
        FBuffer.EraseScreen(FCaretX, FCaretY);
        break;
    case ecEraseLine:
        FBuffer.EraseLine(FCaretY);
        MoveCaret(1, FCaretY);
        break;
    case ecEraseScreen:
        FBuffer.EraseScreen();
        MoveCaret(1, 1);
        break;
    case ecSetTab:
        FBuffer.SetTab(FCaretX, true);
        break;
    case ecClearTab:
        FBuffer.SetTab(FCaretX, false);
        break;
    case ecClearAllTabs:
        FBuffer.ClearAllTabs();
        break;
    case ecIdentify: {
        TStringList identity;
        identity.Add("2");
        Answer(ecIdentResponse, &identity);
        break;
    }
    case ecQueryDevice:
        Answer(ecReportDeviceOK, nullptr);
        break;
    case ecQueryCursorPos: {
        TStringList position;
        // Row first, the same order in which ecCursorMove reads its parameters.
        position.Add(IntToStr(FCaretY));
        position.Add(IntToStr(FCaretX));
        Answer(ecReportCursorPos, &position);
        break;
    }
    case ecAttributes:
        SetAttributes(Params);
        break;
    case ecSetMode:
        SetMode(Params, true);
        break;
    case ecResetMode:
        SetMode(Params, false);
        break;
    case ecReset:
        ResetAttributes();
        break;
    case ecSaveCaretAndAttr:
        FSavedAttributes = FAttributes;
        // Saving the attributes includes saving the caret; the restoring case below mirrors this.
        [[fallthrough]];
    case ecSaveCaret:
        FSavedX = FCaretX;
        FSavedY = FCaretY;
        break;
    case ecRestoreCaretAndAttr:
        FAttributes = FSavedAttributes;
        [[fallthrough]];
    case ecRestoreCaret:
        // Clamped to the present size: a caret saved in column 100 comes back in column 80 after a
        // change to 80 columns. Without an earlier save it goes to (1,1).
        MoveCaret(FSavedX, FSavedY);
        break;
    case ecTest:
        PerformTest('E');
        break;
    default:
        // Leaves before Changed, so an unhandled code causes no repaint. The handled ones all
        // reach it, including plain caret moves.
        return false;
    }
    Changed();
    return true;
}

// Ignores the current attributes and leaves the caret where it is.
void TSerialTermScreen::PerformTest(char Ch) {
    TSerialTermChar cell{Ch, FontColor, BackColor, false};
    for (int row = 1; row <= FBuffer.Rows(); ++row)
        for (int column = 1; column <= FBuffer.Columns(); ++column)
            FBuffer.SetChar(column, row, cell);
    Changed();
}

void TSerialTermScreen::SaveToStream(TStream& Stream) const {
    AnsiString text;
    const int last = FBuffer.GetLastLine();
    for (int row = 1; row <= last; ++row) {
        if (row > 1)
            text += "\r\n";
        // Empty cells after the last character are left out, those before it become blanks: A in
        // column 1 and C in column 3 give "A C".
        for (int column = 1, length = FBuffer.GetLineLength(row); column <= length; ++column) {
            const char ch = FBuffer.GetChar(column, row).Ch;
            text += ch ? ch : ' ';
        }
    }
    Stream.WriteBuffer(text.data(), int64_t(text.size()));
}

// The screen isn't cleared first: the text starts at the present caret, in the present attributes.
// Reading ends when Read returns 0.
void TSerialTermScreen::LoadFromStream(TStream& Stream) {
    char chunk[4096];
    while (const auto got = Stream.Read(chunk, sizeof chunk))
        for (int64_t i = 0; i < got; ++i)
            PutChar(chunk[i]);
}
