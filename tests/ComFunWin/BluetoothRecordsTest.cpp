// The module-type table, address texts and the parsers of what Bluetooth modules send back.
#include "ComFunWin/BTDevice.h"
#include "ComFunWin/EzurioReplies.h"
#include "ComFunWin/Free2MoveReplies.h"
#include "framework/NamedEvent.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Takes numbers rather than a literal so that zero bytes inside the text are kept; a C string
// would end at the first one.
AnsiString Bytes(std::initializer_list<int> list) {
    AnsiString text;
    for (int b : list)
        text += char(b);
    return text;
}

// A key the table lacks and the empty key both answer 25, the index that BTModuleTypeSetup turns
// into the UNKNOWN type.
TEST(BTModuleTypes, KeysFindTheirTypeWithoutRegardToCase) {
    const std::pair<const char*, int> cases[] = {{"wkz380_s", 21}, {"PCMASTER", 0}, {"quda_folnek", 12},
                                                 {"NK160", 24},    {"XYZ", 25},     {"", 25}};
    for (const auto& [key, type] : cases)
        EXPECT_EQ(BTTypeIndexOf(key), type) << key;
}

TEST(BTModuleTypes, SetupsFollowTheTable) {
    const TBTDevice unknown = BTModuleTypeSetup(25, "Serial");
    EXPECT_EQ(unknown.LocalName, "UNKNOWN");
    EXPECT_EQ(unknown.BaudIndex, 7);
    EXPECT_EQ(unknown.Role, 0);
    EXPECT_EQ(unknown.ServiceName, "");
    EXPECT_EQ(unknown.Description, "Modulo sconosciuto");

    // Type 4 takes the second argument as its service name, whereas type 25 above leaves the name
    // empty although "Serial" was passed.
    const TBTDevice rtosva = BTModuleTypeSetup(4, "Serial_BISM2");
    EXPECT_EQ(rtosva.LocalName, "R-TOSVA");
    EXPECT_EQ(rtosva.ServiceName, "Serial_BISM2");
    EXPECT_EQ(rtosva.BaudIndex, BTCustomBaudIndex);
    EXPECT_EQ(rtosva.Role, 2);
    // Type 12 shares type 11's description.
    EXPECT_EQ(BTModuleTypeSetup(12, "Serial").Description, BTModuleTypeSetup(11, "Serial").Description);
    EXPECT_EQ(BTModuleTypeSetup(16, "Serial").Role, 1);
    // A negative index falls back to the same UNKNOWN entry as 25.
    EXPECT_EQ(BTModuleTypeSetup(-1, "Serial").LocalName, "UNKNOWN");
}

TEST(BTAddress, TextsAndBytes) {
    const TBTAddress address{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    EXPECT_EQ(AddressToText(address, true), "12:34:56:78:9A:BC");
    EXPECT_EQ(AddressToText(address, false), "123456789ABC");

    TBTAddress read{};
    TextToAddress("1234567890aB", read);
    EXPECT_EQ(read, (TBTAddress{0x12, 0x34, 0x56, 0x78, 0x90, 0xAB}));
    // A pair that is not two digits ends the conversion; the bytes after it stay.
    TBTAddress partial{1, 2, 3, 4, 5, 6};
    // AA and BB are stored, then "x1" stops the conversion, so CC and DD are not reached. The
    // caller is left with two new bytes and four old ones.
    TextToAddress("AABBx1CCDD", partial);
    EXPECT_EQ(partial, (TBTAddress{0xAA, 0xBB, 3, 4, 5, 6}));

    // Valid means exactly twelve hexadecimal digits, in either case and without separators.
    // "0016A400112\r" also has twelve characters, so it fails by its last character and not by its
    // length.
    const std::pair<const char*, bool> texts[] = {{"0016A4001122", true}, {"0016a4001122", true},
                                                  {"0016A400112", false}, {"0016A40011223", false},
                                                  {"12:34:56:78", false}, {"0016A400112\r", false}};
    for (const auto& [text, valid] : texts)
        EXPECT_EQ(IsAddressText(text), valid) << text;
}

TEST(Free2MoveReplies, CompleteOnceTheAnnouncedLengthIsThere) {
    // The second byte announces how many bytes follow it: 0x05 needs 2 + 5 = 7 bytes, so six are
    // incomplete. The 0x80 cases check that it is read as unsigned 128: with 127 bytes after the
    // head the reply is one short. Read as a negative char, it would look complete at once.
    const std::pair<AnsiString, bool> cases[] = {
        {Bytes({0x12, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00}), true},
        {Bytes({0x12, 0x05, 0x00, 0x01, 0x00, 0x00}), false},
        // A byte more than announced (line noise, the next reply) still completes the reply.
        {Bytes({0x12, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x55}), true},
        {Bytes({0x12}), false},
        {AnsiString(1, 0x40) + char(0x80) + AnsiString(127, 'x'), false},
        {AnsiString(1, 0x40) + char(0x80) + AnsiString(128, 'x'), true},
    };
    for (const auto& [bytes, complete] : cases)
        EXPECT_EQ(Free2MoveReplyComplete(bytes), complete) << bytes.size();
}

TEST(Free2MoveReplies, InquiryStreamEntries) {
    // The length 0x0B is 11: one status byte, six address bytes, the three letters and the closing
    // NUL.
    const AnsiString entry = Bytes({0x60, 0x0B, 0x01, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}) + "ABC" + '\0';
    // A length of zero marks the end of the inquiry; without it the walk returns the entries found
    // but is not Complete.
    const AnsiString end = Bytes({0x60, 0x00});

    const TFree2MoveInquiry whole = WalkFree2MoveInquiry(entry + end);
    ASSERT_EQ(whole.Entries.size(), 1u);
    EXPECT_TRUE(whole.Complete);
    EXPECT_EQ(whole.Entries[0].Name, "ABC");
    EXPECT_EQ(ScanLine(whole.Entries[0].Address, whole.Entries[0].Name), "(12:34:56:78:9A:BC) ABC");

    // The second entry breaks off after six bytes. It is left out rather than returned in part,
    // and the first one stays usable.
    const TFree2MoveInquiry partial = WalkFree2MoveInquiry(entry + entry.substr(0, 6));
    EXPECT_EQ(partial.Entries.size(), 1u);
    EXPECT_FALSE(partial.Complete);

    // Byte 2 is the status, 1 in a good entry. Any change to the layout of the entry above has to
    // keep this index in step.
    AnsiString refused = entry;
    refused[2] = 2;
    EXPECT_TRUE(WalkFree2MoveInquiry(refused + end).Refused);
    // A length too short for status, address and NUL cannot be an entry.
    EXPECT_TRUE(WalkFree2MoveInquiry(Bytes({0x60, 0x03, 0x01, 0, 0, 0x60, 0x00})).Refused);
}

TEST(EzurioReplies, QueryLinesWithAndWithoutTheEcho) {
    const AnsiString reply = "\r\n4\r\n\r\nOK\r\n";
    // Modules may or may not send the command back before the answer, so both forms have to give
    // the same lines.
    for (const AnsiString& received : {AnsiString("ATS512?\r") + reply, reply}) {
        const TEzurioReply lines = ParseEzurioLines(received, "ATS512?\r");
        EXPECT_TRUE(lines.Complete);
        ASSERT_FALSE(lines.Lines.empty());
        EXPECT_EQ(lines.Lines[0], "4");
        EXPECT_FALSE(lines.Error);
    }
    // The echo still arriving, and a reply that has not ended.
    EXPECT_FALSE(ParseEzurioLines("ATS512?\r\n4", "ATS512?\r").Complete);
    // What has arrived is itself only the beginning of the echo, so it must not be taken for an
    // answer line.
    EXPECT_FALSE(ParseEzurioLines("ATS512", "ATS512?\r").Complete);
    // The first eight characters stop after the O of OK, so the closing line is not there yet.
    EXPECT_FALSE(ParseEzurioLines(reply.substr(0, 8), "ATS512?\r").Complete);
    // A CR inside a line stays part of it.
    EXPECT_EQ(ParseEzurioLines("\r\nA\rB\r\n\r\nOK\r\n", "X").Lines[0], "A\rB");
}

TEST(EzurioReplies, ErrorAnswersCompleteAsFailures) {
    const TEzurioReply command = ParseEzurioReply("\r\nERROR 05\r\n", "AT&W\r");
    EXPECT_TRUE(command.Complete);
    EXPECT_TRUE(command.Error);
    EXPECT_EQ(EzurioErrorText(command.Text), "Syntax Error");

    // A refused query brings neither a value nor an OK, so the ERROR line alone has to complete
    // it.
    const TEzurioReply query = ParseEzurioLines("\r\nERROR 01\r\n", "ATS999?\r");
    EXPECT_TRUE(query.Complete);
    EXPECT_TRUE(query.Error);

    // The echo ends in its own CR and the answer starts with CR LF, hence "\r\r\n". Text holds the
    // answer without the echo and the line ends.
    const TEzurioReply ok = ParseEzurioReply("AT&W\r\r\nOK\r\n", "AT&W\r");
    EXPECT_TRUE(ok.Complete);
    EXPECT_FALSE(ok.Error);
    EXPECT_EQ(ok.Text, "OK");
    // CR LF alone is not a reply yet.
    EXPECT_FALSE(ParseEzurioReply("\r\n\r\n", "").Complete);
}

// Codes 01 and 38 have a text, while 00, 39, a code that is not a number and a missing code all
// give "Empty String" instead of reaching outside the table.
TEST(EzurioReplies, ErrorTextsAreBounded) {
    const std::pair<const char*, const char*> cases[] = {{"ERROR 01", "Register not recognised"},
                                                         {"ERROR 38", "Get Remote Friendly name Failed"},
                                                         {"ERROR 39", "Empty String"},
                                                         {"ERROR 00", "Empty String"},
                                                         {"ERROR xx", "Empty String"},
                                                         {"ERROR", "Empty String"}};
    for (const auto& [line, text] : cases)
        EXPECT_EQ(EzurioErrorText(line), text) << line;
}

// The command is passed in every case; Echoed tells whether the module really sent it back, for
// both parsers.
TEST(EzurioReplies, EchoIsNotedOnEveryReply) {
    EXPECT_TRUE(ParseEzurioReply("AT&W\r\r\nOK\r\n", "AT&W\r").Echoed);
    EXPECT_FALSE(ParseEzurioReply("\r\nOK\r\n", "AT&W\r").Echoed);
    EXPECT_TRUE(ParseEzurioLines("ATS512?\r\r\n4\r\n\r\nOK\r\n", "ATS512?\r").Echoed);
    EXPECT_FALSE(ParseEzurioLines("\r\n4\r\n\r\nOK\r\n", "ATS512?\r").Echoed);
}

TEST(EzurioReplies, StatusBytesFallIntoFourClasses) {
    const struct {
        // Unsigned bytes, so that 200 counts as five or more and 0x80 has its top bit set instead
        // of being negative.
        std::uint8_t First, Second, Third;
        int Class;
    } Cases[] = {
        {0, 1, 0, 3},    {9, 0xFF, 0x80, 3}, // the second byte decides first
        {5, 0, 0x7F, 1}, {200, 0, 0, 1},     // five or more, top bit clear
        {4, 0, 0x80, 2}, {5, 0, 0xFF, 2},    // four or more, top bit set
        {4, 0, 0x7F, 0}, {3, 0, 0x80, 0},    {0, 0, 0, 0},
    };
    // The limit depends on the top bit of the third byte: a first byte of 4 gives class 2 with
    // 0x80 but class 0 with 0x7F, where class 1 starts at 5.
    for (const auto& C : Cases)
        EXPECT_EQ(EzurioClassifyStatus(C.First, C.Second, C.Third), C.Class)
            << int(C.First) << " " << int(C.Second) << " " << int(C.Third);
}

TEST(EzurioReplies, QuotedTextsAndModuleLines) {
    // A quote inside the text is doubled and the whole is put in quotes, which EzurioUnquote
    // reverses. Text without an opening quote gives the empty text, but a missing closing quote is
    // tolerated.
    EXPECT_EQ(EzurioQuote("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(EzurioUnquote(EzurioQuote("a\"b")), "a\"b");
    EXPECT_EQ(EzurioUnquote("plain"), "");
    EXPECT_EQ(EzurioUnquote("\"open"), "open");

    const TEzurioModuleLine line = ParseEzurioModuleLine("123456789ABC,001F00,\"WKZ380_S\"");
    EXPECT_EQ(line.Address, "123456789ABC");
    EXPECT_EQ(line.Name, "WKZ380_S");
    // A line with the address alone is accepted and leaves the name empty.
    EXPECT_EQ(ParseEzurioModuleLine("123456789ABC").Name, "");
}

} // namespace

namespace {

TEST(NamedEvents, ShareOneEventWhileAnyoneHoldsIt) {
    // Cleared first, so that the ENOENT checked below must come from this call and not from an
    // earlier one.
    errno = 0;
    EXPECT_EQ(OpenNamedEvent("Free2MoveCOM77"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    TNamedEvent created = CreateNamedEvent("Free2MoveCOM77", true, false);
    TNamedEvent opened = OpenNamedEvent("Free2MoveCOM77");
    ASSERT_EQ(opened, created);
    EXPECT_FALSE(IsEventSet(*opened));
    created->SetEvent();
    // One holder lets go while the other still keeps the event alive, so the name stays known and
    // the state set above is not lost.
    created.reset();
    // Created again while another holder keeps it: the same event, still set.
    created = CreateNamedEvent("Free2MoveCOM77", true, false);
    EXPECT_EQ(created, opened);
    EXPECT_TRUE(IsEventSet(*created));
    // The name disappears with its last holder. Both pointers have to be released before the final
    // open can find nothing.
    created.reset();
    opened.reset();
    EXPECT_EQ(OpenNamedEvent("Free2MoveCOM77"), nullptr);
}

} // namespace
