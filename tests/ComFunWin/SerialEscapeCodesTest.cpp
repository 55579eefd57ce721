// The terminal's escape sequences: what each parser makes of received bytes, and that every sequence a
// generator writes parses back to its code.
#include "ComFunWin/SerialEscapeCodes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Feeds text to a parser; the result of its last byte, with the code and parameters it gave.
struct Parsed {
    TEscapeResult Result;
    // Has a meaning only when Result is erCode.
    TEscapeCode Code;
    std::string Params;
};

// The parser keeps its state between calls, so a text that ends inside a sequence leaves it
// waiting, and the next text would continue that sequence.
Parsed Parse(TEscapeCodes& codes, const std::string& text) {
    // Also the answer for an empty text, which feeds no byte at all.
    TEscapeResult result = erNothing;
    for (char c : text)
        result = codes.ProcessChar(c);
    std::string params;
    for (int i = 0; i < codes.Params.Count(); ++i) {
        if (i > 0)
            params += '|';
        params += codes.Params.Get(i);
    }
    // Emptied here so that the next call on this parser joins only its own parameters.
    codes.Params.Clear();
    return {result, codes.Code, params};
}

struct ParseCase {
    const char* Input;
    TEscapeResult Result;
    TEscapeCode Code;
    const char* Params;
};

// One parser takes all rows in turn, so each finished sequence must also leave it ready for the
// next. A row that ends in erNothing has to come last, as it leaves a sequence open.
void ExpectParses(TEscapeCodes& codes, std::initializer_list<ParseCase> cases) {
    for (const auto& c : cases) {
        // PrintToString shows the escape byte as readable text in the failure message.
        SCOPED_TRACE(testing::PrintToString(std::string(c.Input)));
        const auto got = Parse(codes, c.Input);
        EXPECT_EQ(got.Result, c.Result);
        // For other results the code and parameters in the row are only fillers and are not
        // compared.
        if (c.Result == erCode) {
            EXPECT_EQ(got.Code, c.Code);
            EXPECT_EQ(got.Params, c.Params);
        }
    }
}

// A ';' with no digits before it does not make an empty parameter but stays at the head of the
// next: "5;;7" gives "5" and ";7". A complete sequence that is not known is still erCode, with
// ecUnknown, so none of its bytes are shown as text. The parameter may choose the code: J alone
// erases from the caret, 2J the whole screen, and 1J is unknown.
TEST(EscapeCodesVT100, Sequences) {
    TEscapeCodesVT100 vt100;
    // Some literals are split after \x1b because a hex escape takes every hex digit that follows:
    // "\x1b7" would be read as one number.
    ExpectParses(vt100, {
                            {"x", erChar, ecUnknown, ""},
                            {"\x1b[5;10H", erCode, ecCursorHome, "5|10"},
                            {"\x1b[5;10f", erCode, ecCursorMove, "5|10"},
                            {"\x1b[;5H", erCode, ecCursorHome, ";5"},
                            {"\x1b[5;;7H", erCode, ecCursorHome, "5|;7"},
                            {"\x1b[2J", erCode, ecEraseScreen, "2"},
                            {"\x1b[J", erCode, ecEraseScreenFrom, ""},
                            {"\x1b[1J", erCode, ecUnknown, "1"},
                            {"\x1b[2K", erCode, ecEraseLine, "2"},
                            {"\x1b[0K", erCode, ecEraseLineFrom, "0"},
                            {"\x1b[3g", erCode, ecClearAllTabs, "3"},
                            {"\x1b[6n", erCode, ecQueryCursorPos, "6"},
                            {"\x1b[n", erCode, ecUnknown, ""},
                            {"\x1b[c", erCode, ecIdentify, ""},
                            {"\x1b[?1;2c", erCode, ecIdentResponse, "?1|2"},
                            {"\x1b[1;7m", erCode, ecAttributes, "1|7"},
                            {"\x1b[?3h", erCode, ecSetMode, "?3"},
                            {"\x1b[12;40R", erCode, ecReportCursorPos, "12|40"},
                            {"\x1b[5z", erCode, ecUnknown, "5"},
                            {"\x1b#8", erCode, ecTest, ""},
                            {"\x1bOA", erCode, ecAppCursorUp, ""},
                            {"\x1bOx", erCode, ecUnknown, ""},
                            {"\x1b"
                             "7",
                             erCode, ecSaveCaretAndAttr, ""},
                            {"\x1bH", erCode, ecSetTab, ""},
                            {"\x1b"
                             "c",
                             erCode, ecReset, ""},
                            {"\x1bZ", erCode, ecUnknown, ""},
                            {"\x1b[", erNothing, ecUnknown, ""},
                        });
}

// Row and column come as one byte each, 31 above their value: 0x24 is 36 and gives 5, 0x29 is 41
// and gives 10. With only the row byte received, the sequence is still open. "[" opens nothing
// here and ends at once as an unknown code.
TEST(EscapeCodesVT52, Sequences) {
    TEscapeCodesVT52 vt52;
    ExpectParses(vt52, {
                           {"\x1bY\x24\x29", erCode, ecCursorMove, "5|10"},
                           {"\x1b"
                            "A",
                            erCode, ecCursorUp, ""},
                           {"\x1bI", erCode, ecReverseLineFeed, ""},
                           {"\x1bJ", erCode, ecEraseScreenFrom, ""},
                           {"\x1bZ", erCode, ecIdentify, ""},
                           {"\x1b/Z", erCode, ecIdentResponse, ""},
                           {"\x1b/x", erCode, ecUnknown, ""},
                           {"\x1b[", erCode, ecUnknown, ""},
                           {"q", erChar, ecUnknown, ""},
                           {"\x1bY\x24", erNothing, ecUnknown, ""},
                       });
}

// The parser gives up on a sequence at some length below 200; otherwise a lost final byte would
// make it swallow everything that follows.
TEST(EscapeCodes, AnEndlessSequenceEndsAndLaterBytesArePlain) {
    TEscapeCodesVT100 vt100;
    const auto got = Parse(vt100, "\x1b[" + std::string(200, '1'));
    EXPECT_EQ(got.Result, erChar);
    EXPECT_EQ(vt100.Character, '1');
}

TEST(EscapeCodes, EveryGeneratedSequenceParsesBack) {
    TStringList params;
    params.Add("7");
    params.Add("42");
    // Writer and reader are separate objects, so nothing the writer remembers can help the reader.
    const std::pair<std::unique_ptr<TEscapeCodes>, std::unique_ptr<TEscapeCodes>> emulations[] = {
        {std::make_unique<TEscapeCodesVT100>(), std::make_unique<TEscapeCodesVT100>()},
        {std::make_unique<TEscapeCodesVT52>(), std::make_unique<TEscapeCodesVT52>()},
    };
    for (const auto& [writer, reader] : emulations) {
        // Walks the enumeration by number, so a code placed outside ecCursorUp to ecTest is not
        // tried.
        for (int code = ecCursorUp; code <= ecTest; ++code) {
            const auto text = writer->EscCodeToStr(TEscapeCode(code), &params);
            // An empty text means that this emulation has no sequence for the code, so there is
            // nothing to parse back.
            if (text.empty())
                continue;
            SCOPED_TRACE(testing::PrintToString(text));
            const auto got = Parse(*reader, text);
            EXPECT_EQ(got.Result, erCode);
            EXPECT_EQ(got.Code, TEscapeCode(code));
        }
    }
    TEscapeCodesVT52 vt52;
    // Each number plus 31: 7 gives 38, which is 0x26, and 42 gives 73, which is 0x49.
    EXPECT_EQ(vt52.EscCodeToStr(ecCursorMove, &params), "\x1bY\x26\x49");
    EXPECT_EQ(vt52.EscCodeToStr(ecEraseScreen, &params), "");
    TEscapeCodesVT100 vt100;
    EXPECT_EQ(vt100.EscCodeToStr(ecReportCursorPos, &params), "\x1b[7;42R");
    // Without a parameter list, row and column are both written as 1.
    EXPECT_EQ(vt100.EscCodeToStr(ecCursorMove, nullptr), "\x1b[1;1f");
    EXPECT_EQ(vt100.EscCodeToStr(ecReverseLineFeed, nullptr), "");
}

} // namespace
