#include "ComFunWin/SerialEscapeCodes.h"

#include "rtl/SysUtils.h"

namespace {

constexpr char Esc = 27;

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

int TEscapeCodes::GetParam(int Index, const TStrings* AParams) {
    if (!AParams || Index < 1 || Index > AParams->Count())
        return 1;
    return StrToIntDef(AParams->Get(Index - 1), 1);
}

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
    if (Data.size() == 1) {
        switch (Data[0]) {
        case 'A':
            return ecCursorUp;
        case 'B':
            return ecCursorDown;
        case 'C':
            return ecCursorRight;
        case 'D':
            return ecCursorLeft;
        case 'H':
            return ecCursorHome;
        case 'I':
            return ecReverseLineFeed;
        case 'J':
            return ecEraseScreenFrom;
        case 'K':
            return ecEraseLineFrom;
        case 'Z':
            return ecIdentify;
        case '/':
        case 'Y':
            return ecNotCompleted;
        default:
            return ecUnknown;
        }
    }
    if (Data[0] == '/')
        return Data == "/Z" ? ecIdentResponse : ecUnknown;
    if (Data[0] == 'Y') {
        if (Data.size() < 3)
            return ecNotCompleted;
        Params.Clear();
        Params.Add(IntToStr(static_cast<unsigned char>(Data[1]) - 31));
        Params.Add(IntToStr(static_cast<unsigned char>(Data[2]) - 31));
        return ecCursorMove;
    }
    return ecUnknown;
}

AnsiString TEscapeCodesVT52::EscCodeToStr(TEscapeCode Code, const TStrings* AParams) {
    const char* tail = nullptr;
    switch (Code) {
    case ecCursorUp:
        tail = "A";
        break;
    case ecCursorDown:
        tail = "B";
        break;
    case ecCursorRight:
        tail = "C";
        break;
    case ecCursorLeft:
        tail = "D";
        break;
    case ecCursorHome:
        tail = "H";
        break;
    case ecReverseLineFeed:
        tail = "I";
        break;
    case ecEraseLineFrom:
        tail = "K";
        break;
    case ecEraseScreenFrom:
        tail = "J";
        break;
    case ecIdentify:
        tail = "Z";
        break;
    case ecIdentResponse:
        tail = "/Z";
        break;
    case ecCursorMove:
        return AnsiString{Esc, 'Y', char(GetParam(1, AParams) + 31), char(GetParam(2, AParams) + 31)};
    default:
        return "";
    }
    return Esc + AnsiString(tail);
}

// VT100

TEscapeResult TEscapeCodesVT100::ProcessChar(char Ch) {
    if (!FInSequence)
        FInExtSequence = false;
    return Collect(Ch, FInSequence);
}

TEscapeCode TEscapeCodesVT100::Examine() {
    if (Data.size() == 1 && Data[0] == '[')
        FInExtSequence = true;
    if (FInExtSequence)
        return IsLetter(Data.back()) ? ExamineExtended() : ecNotCompleted;
    if (Data == "7")
        return ecSaveCaretAndAttr;
    if (Data == "8")
        return ecRestoreCaretAndAttr;
    if (Data == "H")
        return ecSetTab;
    if (Data == "c")
        return ecReset;
    if (Data == "#" || Data == "O")
        return ecNotCompleted;
    if (Data == "#8")
        return ecTest;
    if (Data == "OA")
        return ecAppCursorUp;
    if (Data == "OB")
        return ecAppCursorDown;
    if (Data == "OC")
        return ecAppCursorRight;
    if (Data == "OD")
        return ecAppCursorLeft;
    return ecUnknown;
}

TEscapeCode TEscapeCodesVT100::ExamineExtended() {
    // The text between "[" and the final letter, split at ";"; a ";" after an empty parameter stays in the
    // next parameter's text.
    Params.Clear();
    AnsiString param;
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
        return IntToStr(GetParam(index, AParams));
    };
    AnsiString tail;
    switch (Code) {
    case ecCursorUp:
        tail = "[A";
        break;
    case ecCursorDown:
        tail = "[B";
        break;
    case ecCursorRight:
        tail = "[C";
        break;
    case ecCursorLeft:
        tail = "[D";
        break;
    case ecCursorHome:
        tail = "[H";
        break;
    case ecCursorMove:
        tail = "[" + param(1) + ";" + param(2) + "f";
        break;
    case ecAppCursorLeft:
        tail = "OD";
        break;
    case ecAppCursorRight:
        tail = "OC";
        break;
    case ecAppCursorUp:
        tail = "OA";
        break;
    case ecAppCursorDown:
        tail = "OB";
        break;
    case ecEraseLineFrom:
        tail = "[K";
        break;
    case ecEraseScreenFrom:
        tail = "[J";
        break;
    case ecEraseLine:
        tail = "[2K";
        break;
    case ecEraseScreen:
        tail = "[2J";
        break;
    case ecSetTab:
        tail = "H";
        break;
    case ecClearTab:
        tail = "[g";
        break;
    case ecClearAllTabs:
        tail = "[3g";
        break;
    case ecIdentify:
        tail = "[c";
        break;
    case ecIdentResponse:
        tail = "[?1;" + param(1) + "c";
        break;
    case ecQueryDevice:
        tail = "[5n";
        break;
    case ecReportDeviceOK:
        tail = "[0n";
        break;
    case ecReportDeviceFailure:
        tail = "[3n";
        break;
    case ecQueryCursorPos:
        tail = "[6n";
        break;
    case ecReportCursorPos:
        tail = "[" + param(1) + ";" + param(2) + "R";
        break;
    case ecAttributes:
        tail = "[m";
        break;
    case ecSetMode:
        tail = "[h";
        break;
    case ecResetMode:
        tail = "[l";
        break;
    case ecReset:
        tail = "c";
        break;
    case ecSaveCaretAndAttr:
        tail = "7";
        break;
    case ecRestoreCaretAndAttr:
        tail = "8";
        break;
    case ecSaveCaret:
        tail = "[s";
        break;
    case ecRestoreCaret:
        tail = "[u";
        break;
    case ecTest:
        tail = "#8";
        break;
    default:
        return "";
    }
    return Esc + tail;
}
