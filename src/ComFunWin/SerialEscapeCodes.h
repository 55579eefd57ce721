// The escape sequences of the serial terminal: parsers that turn received bytes into characters and codes,
// and generators that turn codes into the bytes to send, for VT100/ANSI and for VT52.
#pragma once

#include "framework/EnumInfo.h"
#include "rtl/Strings.h"

KV_ENUM(TEscapeResult, erChar, erCode, erNothing)
KV_ENUM(TEscapeCode, ecUnknown, ecNotCompleted, ecCursorUp, ecCursorDown, ecCursorLeft, ecCursorRight,
        ecCursorHome, ecCursorMove, ecReverseLineFeed, ecAppCursorLeft, ecAppCursorRight, ecAppCursorUp,
        ecAppCursorDown, ecEraseLineFrom, ecEraseScreenFrom, ecEraseLine, ecEraseScreen, ecSetTab, ecClearTab,
        ecClearAllTabs, ecIdentify, ecIdentResponse, ecQueryDevice, ecReportDeviceOK, ecReportDeviceFailure,
        ecQueryCursorPos, ecReportCursorPos, ecAttributes, ecSetMode, ecResetMode, ecReset,
        ecSaveCaretAndAttr, ecRestoreCaretAndAttr, ecSaveCaret, ecRestoreCaret, ecTest)

class TEscapeCodes : public TObject {
public:
    // Received bytes are outside data: a sequence that runs longer than this ends as ecUnknown.
    static constexpr std::size_t MaxSequence = 64;

    // Outside a sequence ESC starts one (erNothing) and any other byte is a plain character (erChar, in
    // Character). Inside, each byte is collected into Data until the sequence is complete (erCode, in Code,
    // with its parameters in Params) or is known to be none (erCode with ecUnknown).
    virtual TEscapeResult ProcessChar(char Ch) = 0;
    // The bytes that send Code with the parameters given; "" when the emulation has no such sequence.
    virtual AnsiString EscCodeToStr(TEscapeCode Code, const TStrings* AParams) = 0;

    // Parameter Index (from 1) as a number; 1 when it is missing or no number.
    static int GetParam(int Index, const TStrings* AParams);

    char Character = 0;
    TEscapeCode Code = ecUnknown;
    AnsiString Data;
    TStringList Params;

protected:
    // The common frame of both parsers: Examine looks at Data after each byte of a sequence.
    TEscapeResult Collect(char Ch, bool& InSequence);
    virtual TEscapeCode Examine() = 0;
};

class TEscapeCodesVT52 : public TEscapeCodes {
public:
    TEscapeResult ProcessChar(char Ch) override;
    AnsiString EscCodeToStr(TEscapeCode Code, const TStrings* AParams) override;

protected:
    TEscapeCode Examine() override;

private:
    bool FInSequence = false;
};

class TEscapeCodesVT100 : public TEscapeCodes {
public:
    TEscapeResult ProcessChar(char Ch) override;
    AnsiString EscCodeToStr(TEscapeCode Code, const TStrings* AParams) override;

protected:
    TEscapeCode Examine() override;

private:
    TEscapeCode ExamineExtended();
    bool FInSequence = false;
    bool FInExtSequence = false;
};
