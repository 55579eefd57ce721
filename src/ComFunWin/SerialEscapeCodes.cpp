/*
 * Turns received bytes into characters and terminal codes, and codes back into bytes, for two
 * emulations. ProcessChar hands each byte to Collect, which keeps the frame of a sequence and asks
 * the emulation's Examine after every byte inside it whether Data is complete. Examine looks the
 * text up in the emulation's table or takes it apart itself; EscCodeToStr reads the same table the
 * other way and writes the sequences with parameters on its own. Character, Code, Data and Params
 * are reused from one sequence to the next, so a caller reads them before it feeds the next byte.
 */
#include "ComFunWin/SerialEscapeCodes.h"

#include "rtl/Format.h"
#include "rtl/SysUtils.h"

namespace {

constexpr char Esc = 27;

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The sequences without parameters, as they follow ESC: what the generators write and the parsers know.
struct Sequence {
    TEscapeCode Code;
    const char* Text;
};

const Sequence Vt52Sequences[] = {
    {ecCursorUp, "A"},   {ecCursorDown, "B"},      {ecCursorRight, "C"},     {ecCursorLeft, "D"},
    {ecCursorHome, "H"}, {ecReverseLineFeed, "I"}, {ecEraseScreenFrom, "J"}, {ecEraseLineFrom, "K"},
    {ecIdentify, "Z"},   {ecIdentResponse, "/Z"},
};

const Sequence Vt100Sequences[] = {
    {ecCursorUp, "[A"},
    {ecCursorDown, "[B"},
    {ecCursorRight, "[C"},
    {ecCursorLeft, "[D"},
    {ecCursorHome, "[H"},
    {ecAppCursorLeft, "OD"},
    {ecAppCursorRight, "OC"},
    {ecAppCursorUp, "OA"},
    {ecAppCursorDown, "OB"},
    {ecEraseLineFrom, "[K"},
    {ecEraseScreenFrom, "[J"},
    {ecEraseLine, "[2K"},
    {ecEraseScreen, "[2J"},
    {ecSetTab, "H"},
    {ecClearTab, "[g"},
    {ecClearAllTabs, "[3g"},
    {ecIdentify, "[c"},
    {ecQueryDevice, "[5n"},
    {ecReportDeviceOK, "[0n"},
    {ecReportDeviceFailure, "[3n"},
    {ecQueryCursorPos, "[6n"},
    {ecAttributes, "[m"},
    {ecSetMode, "[h"},
    {ecResetMode, "[l"},
    {ecReset, "c"},
    {ecSaveCaretAndAttr, "7"},
    {ecRestoreCaretAndAttr, "8"},
    {ecSaveCaret, "[s"},
    {ecRestoreCaret, "[u"},
    {ecTest, "#8"},
};

// Codes that are written with parameters, such as ecCursorMove, have no entry in the tables and
// give "" here, so EscCodeToStr has to handle them before it comes to this.
template <std::size_t N>
AnsiString FixedSequence(const Sequence (&table)[N], TEscapeCode code) {
    for (const auto& s : table)
        if (s.Code == code)
            return Esc + AnsiString(s.Text);
    return "";
}

// Matches the whole text, never a beginning. Examine must therefore report the first byte of a
// longer entry ("/" of "/Z", "#" of "#8") as ecNotCompleted before it asks here, or the sequence
// would end at once as ecUnknown.
template <std::size_t N>
TEscapeCode CodeOf(const Sequence (&table)[N], const AnsiString& text) {
    for (const auto& s : table)
        if (text == s.Text)
            return s.Code;
    return ecUnknown;
}

} // namespace

int TEscapeCodes::GetParam(int Index, const TStrings* AParams) {
    if (!AParams || Index < 1 || Index > AParams->Count())
        return 1;
    return StrToIntDef(AParams->Get(Index - 1), 1);
}

// InSequence is the parser's own flag and the only state that tells a plain byte from one of a
// sequence; it falls again with each erCode.
TEscapeResult TEscapeCodes::Collect(char Ch, bool& InSequence) {
    if (!InSequence) {
        if (Ch == Esc) {
            Data.clear();
            InSequence = true;
            return erNothing;
        }
        Character = Ch;
        return erChar;
    }
    Data += Ch;
    TEscapeCode code = Examine();
    // The 64th byte is the last one collected: if the sequence is still open then, it ends as
    // ecUnknown, and the byte after it is read as plain again.
    if (code == ecNotCompleted && Data.size() < MaxSequence)
        return erNothing;
    if (code == ecNotCompleted)
        code = ecUnknown;
    InSequence = false;
    Code = code;
    return erCode;
}

// VT52

TEscapeResult TEscapeCodesVT52::ProcessChar(char Ch) {
    return Collect(Ch, FInSequence);
}

TEscapeCode TEscapeCodesVT52::Examine() {
    if (Data == "/" || Data == "Y" || (Data.size() == 2 && Data[0] == 'Y'))
        return ecNotCompleted;
    if (Data.size() == 3 && Data[0] == 'Y') {
        // Each coordinate is one byte, sent with 31 added: "Y%A" gives 37 - 31 = 6 and 65 - 31 =
        // 34. The cast keeps bytes above 127 from turning negative.
        Params.Clear();
        Params.Add(IntToStr(static_cast<unsigned char>(Data[1]) - 31));
        Params.Add(IntToStr(static_cast<unsigned char>(Data[2]) - 31));
        return ecCursorMove;
    }
    return CodeOf(Vt52Sequences, Data);
}

AnsiString TEscapeCodesVT52::EscCodeToStr(TEscapeCode Code, const TStrings* AParams) {
    // The reverse of the 31 taken off in Examine. A missing parameter counts as 1 and is sent as a
    // space (32).
    if (Code == ecCursorMove)
        return AnsiString{Esc, 'Y', char(GetParam(1, AParams) + 31), char(GetParam(2, AParams) + 31)};
    return FixedSequence(Vt52Sequences, Code);
}

// VT100

TEscapeResult TEscapeCodesVT100::ProcessChar(char Ch) {
    // Examine only ever raises this flag. Left over from an earlier "[" sequence, it would make a
    // short one such as ESC 7 wait for a letter.
    if (!FInSequence)
        FInExtSequence = false;
    return Collect(Ch, FInSequence);
}

TEscapeCode TEscapeCodesVT100::Examine() {
    if (Data.size() == 1 && Data[0] == '[')
        FInExtSequence = true;
    // The first letter ends the sequence; digits, ";", "?" and the "[" itself keep it open. Data
    // has at least one character here, as Collect appends before it asks.
    if (FInExtSequence)
        return IsLetter(Data.back()) ? ExamineExtended() : ecNotCompleted;
    if (Data == "#" || Data == "O")
        return ecNotCompleted;
    return CodeOf(Vt100Sequences, Data); // Data never starts with "[" here
}

// The final letter picks the code, for some letters together with the first parameter: "[5;10f"
// leaves "5" and "10" in Params and gives ecCursorMove.
TEscapeCode TEscapeCodesVT100::ExamineExtended() {
    // The text between "[" and the final letter, split at ";"; a ";" after an empty parameter stays in the
    // next parameter's text.
    Params.Clear();
    AnsiString param;
    // Starts behind the "[" and stops before the final letter.
    for (std::size_t i = 1; i + 1 < Data.size(); ++i) {
        if (Data[i] == ';' && !param.empty()) {
            Params.Add(param);
            param.clear();
        } else {
            param += Data[i];
        }
    }
    if (!param.empty())
        Params.Add(param);
    const int count = Params.Count();
    const AnsiString first = count > 0 ? Params.Get(0) : "";
    auto startsWith = [&](char c) {
        return !first.empty() && first[0] == c;
    };
    switch (Data.back()) {
    case 'A':
        return ecCursorUp;
    case 'B':
        return ecCursorDown;
    case 'C':
        return ecCursorRight;
    case 'D':
        return ecCursorLeft;
    case 'H':
        // Also with a position: "[5;10H" gives ecCursorHome with "5" and "10" in Params.
        return ecCursorHome;
    case 'f':
        return ecCursorMove;
    case 'R':
        return ecReportCursorPos;
    case 'h':
        return ecSetMode;
    case 'l':
        return ecResetMode;
    case 'm':
        return ecAttributes;
    case 's':
        return ecSaveCaret;
    case 'u':
        return ecRestoreCaret;
    // No parameter means the same as 0: "[J" and "[0J" both give ecEraseScreenFrom, "[2J" gives
    // ecEraseScreen.
    case 'J':
        return count == 0 || startsWith('0') ? ecEraseScreenFrom
               : startsWith('2')             ? ecEraseScreen
                                             : ecUnknown;
    case 'K':
        return count == 0 || startsWith('0') ? ecEraseLineFrom : startsWith('2') ? ecEraseLine : ecUnknown;
    case 'g':
        return count == 0 || startsWith('0') ? ecClearTab : startsWith('3') ? ecClearAllTabs : ecUnknown;
    case 'n':
        if (startsWith('0'))
            return ecReportDeviceOK;
        if (startsWith('3'))
            return ecReportDeviceFailure;
        if (startsWith('5'))
            return ecQueryDevice;
        if (startsWith('6'))
            return ecQueryCursorPos;
        return ecUnknown;
    case 'c':
        // The same letter asks and answers: "[c" and "[0c" ask, "[?1;2c" answers. In the answer
        // "?1" is parameter 1 and the value is parameter 2, while EscCodeToStr takes that value as
        // its parameter 1.
        if (count == 0 || (count == 1 && first == "0"))
            return ecIdentify;
        if (count == 2 && first == "?1")
            return ecIdentResponse;
        return ecUnknown;
    default:
        return ecUnknown;
    }
}

AnsiString TEscapeCodesVT100::EscCodeToStr(TEscapeCode Code, const TStrings* AParams) {
    auto param = [&](int index) {
        return GetParam(index, AParams);
    };
    switch (Code) {
    case ecCursorMove:
        return Esc + Format("[%d;%df", param(1), param(2));
    case ecIdentResponse:
        return Esc + Format("[?1;%dc", param(1));
    case ecReportCursorPos:
        return Esc + Format("[%d;%dR", param(1), param(2));
    default:
        return FixedSequence(Vt100Sequences, Code);
    }
}
