// The device data tool's own frames: their bytes, the reply checks, and the exchanges against simulated
// KH-9400, PF-9700 and VAVI instruments on a real serial port.
#include "tools/ToolFrames.h"
#include "../ComFunWin/ServedModel.h"
#include "ComFunWin/SerialPort.h"
#include "sim/ToolInstrument.h"

#include <gtest/gtest.h>

namespace {

using namespace ToolFrames;
using kvsim::ToolData;
using kvsim::ToolInstrument;
using kvsim::ToolKind;

// Takes numbers rather than a string literal so that a frame can hold a 0x00, at which a C string
// would end.
AnsiString Bytes(std::initializer_list<int> list) {
    AnsiString text;
    for (int b : list)
        text += char(b);
    return text;
}

TEST(ToolFrames, RequestBytes) {
    // The KH checksum is one raw byte that leaves out the leading 0x03: with no data the sum is
    // the command itself, hence 0x02 twice.
    EXPECT_EQ(KhRequest(0x02, ""), Bytes({0x03, 0x02, 0x02}));
    // The PF checksum covers the data alone, as two hex digits. Without data it is "00", whatever
    // the command letters are.
    EXPECT_EQ(PfRequest('R', 'S', ""), Bytes({0x02, 0x52, 0x53, 0x30, 0x30, 0x03}));
    // 12 digits sum to 0x270: the digits are "70".
    EXPECT_EQ(PfRequest('W', 'S', "123456789012"), "\x02WS123456789012"
                                                   "70\x03");
    // The VAVI sum runs from the byte after 0x02 through the last address digit. Here it is 0x23B,
    // and its low byte goes out as the digits "3B" (0x33, 0x42).
    EXPECT_EQ(VaviRequest("GAS", "123"), Bytes({0x02, 0x47, 0x41, 0x53, 0x17, 0x17, 0x41, 0x44, 0x17, 0x31,
                                                0x32, 0x33, 0x33, 0x42, 0x03}));
    // Nothing goes out for text that could break a frame, nor for an address that is no plain number.
    EXPECT_EQ(PfRequest('W', 'S', "1234\x03"), "");
    EXPECT_EQ(KhRequest(0x01, "12\x01"), "");
    for (const char* address : {"", "1234", "-1", "$1F", " 12", "1a"})
        EXPECT_EQ(VaviRequest("KXW", address), "") << address;
}

TEST(ToolFrames, ReplyChecks) {
    // Twelve "9" sum with the command to 0x2AE: the checksum byte 0xAE counts as unsigned.
    const AnsiString khSerial = Bytes({0x03, 0x02}) + AnsiString(12, '9') + char(0xAE);
    // The expected length 15 is 0x03, the command, twelve serial characters and the checksum byte.
    EXPECT_TRUE(KhReadReplyOk(khSerial, 0x02, 15));
    EXPECT_FALSE(KhReadReplyOk(khSerial.substr(0, 14), 0x02, 15));
    EXPECT_FALSE(KhReadReplyOk(khSerial, 0x09, 15));
    EXPECT_TRUE(KhWriteReplyOk(Bytes({0x03, 0x01, 0x00}), 0x01));
    EXPECT_FALSE(KhWriteReplyOk(Bytes({0x03, 0x01}), 0x01));

    const AnsiString pfSerial = "\x02RS123456789012"
                                "70\x03";
    // The expected length 18 is 0x02, two letters, twelve data characters, two checksum digits and
    // 0x03.
    EXPECT_TRUE(PfReadReplyOk(pfSerial, 'R', 'S', 18));
    EXPECT_FALSE(PfReadReplyOk("\x02RS123456789012"
                               "7a\x03",
                               'R', 'S', 18));
    EXPECT_FALSE(PfReadReplyOk(pfSerial, 'R', 'D', 18));
    EXPECT_TRUE(PfWriteReplyOk("\x02WS00\x03", 'W', 'S'));
    EXPECT_FALSE(PfWriteReplyOk("\x02WS00", 'W', 'S'));

    // Digits of another case or value never pass, even where their codes would add up.
    EXPECT_TRUE(CheckHex(0x3A, '3', 'A'));
    EXPECT_FALSE(CheckHex(0x3A, '3', 'a'));
    // Arithmetic meant for capitals would accept this pair: 'a' - 'A' + 10 is 42, and 1 * 16 + 42
    // is 58, which is 0x3A.
    EXPECT_FALSE(CheckHex(0x3A, '1', 'a'));

    const AnsiString request = VaviRequest("GAS", "123");
    // The reply carries the address before "AD", where the request has "AD" first. The literal is
    // split after \x17 because A and D are hex digits and would be read as part of the escape.
    const AnsiString head = request.substr(0, 5) + "123" +
                            "\x17"
                            "AD";
    const AnsiString reply = head + PutHex(Sum(head, 1, head.size())) + "\x03";
    EXPECT_TRUE(VaviReplyOk(reply, request, "123"));
    EXPECT_FALSE(VaviReplyOk(reply, request, "124"));
    AnsiString withNul = reply;
    // Index 6 is the middle digit of the address, after 0x02, "GAS", 0x17 and "1". The checksum is
    // left as it was.
    withNul[6] = '\0';
    EXPECT_FALSE(VaviReplyOk(withNul, request, "123"));
}

TEST(ToolFrames, Texts) {
    EXPECT_EQ(ShownText(AnsiString("A\x01") + "\x7F\xE9" + "z"), "A   z");
    EXPECT_EQ(Field("12345", 12), "12345       ");
    EXPECT_EQ(Field(AnsiString(14, '1'), 12), AnsiString(12, '1'));
    // A line is 24 characters wide: five converted ones and 19 spaces. Here 0x7F becomes "~",
    // while ShownText turns it into a space.
    EXPECT_EQ(LineText(AnsiString("a\x7F\tb\xE9")), "a~ b " + AnsiString(19, ' '));
}

// The main window's port as the tool uses it: 9600 baud, reads ending 50 ms after the last byte or 500 ms in.
class ToolLink : public kvtest::GuiTest {
protected:
    // Call it once per test, with an instrument already being served. Link works on *Comm, so the
    // port is set up and opened first; Link is also declared after Comm and is therefore destroyed
    // before it.
    template <class Served>
    void OpenOn(Served& instrument) {
        Comm = std::make_unique<TSerialPort>(nullptr);
        Comm->SetPort(instrument.Name());
        Comm->Timeouts()->SetReadInterval(50);
        Comm->Timeouts()->SetReadTotalConstant(500);
        Comm->Open();
        Link = std::make_unique<TToolLink>(*Comm);
    }
    std::unique_ptr<TSerialPort> Comm;
    std::unique_ptr<TToolLink> Link;
};

TEST_F(ToolLink, KhSerialAndDate) {
    kvtest::ServedModel<ToolInstrument> kh(ToolKind::Kh9400);
    OpenOn(kh);
    ASSERT_TRUE(Link->KhWriteSerial("12345"));
    EXPECT_EQ(kh.Served->Data().Serial, "12345       ");
    ASSERT_TRUE(Link->KhWriteDate("311230"));
    AnsiString serial, date;
    ASSERT_TRUE(Link->KhReadSerial(serial));
    ASSERT_TRUE(Link->KhReadDate(date));
    EXPECT_EQ(serial, "12345       ");
    EXPECT_EQ(date, "311230");
}

TEST_F(ToolLink, PfAllItems) {
    kvtest::ServedModel<ToolInstrument> pf(ToolKind::Pf9700);
    OpenOn(pf);
    ASSERT_TRUE(Link->PfWriteSerial("987654321098"));
    ASSERT_TRUE(Link->PfWriteDate("010131"));
    ASSERT_TRUE(Link->PfWriteLines({"Officina", "Via Roma 1", "", "Milano", "\x7F"}));
    ASSERT_TRUE(Link->PfWriteExaminer("Rossi"));
    const ToolData d = pf.Served->Data();
    EXPECT_EQ(d.Date, "010131    ");
    EXPECT_EQ(d.Lines[4], "~" + AnsiString(23, ' '));

    AnsiString serial, date, examiner;
    std::array<AnsiString, 5> lines;
    ASSERT_TRUE(Link->PfReadSerial(serial));
    ASSERT_TRUE(Link->PfReadDate(date));
    ASSERT_TRUE(Link->PfReadLines(lines));
    ASSERT_TRUE(Link->PfReadExaminer(examiner));
    EXPECT_EQ(serial, "987654321098");
    // The instrument keeps the date in a ten-character field, so just the six digits written are
    // compared.
    EXPECT_EQ(date.substr(0, 6), "010131");
    EXPECT_EQ(lines[1], Field("Via Roma 1", 24));
    EXPECT_EQ(examiner, Field("Rossi", 24));
}

TEST_F(ToolLink, PfLowerCaseChecksumIsACommunicationError) {
    kvtest::ServedModel<ToolInstrument> pf(ToolKind::Pf9700);
    ToolData d;
    d.LowerCaseDigits = true;
    // The characters sum to 0x27A, so the reply ends in "7a". A serial such as 123456789012, with
    // checksum "70", would look the same in either case and prove nothing.
    d.Serial = "12345678901<"; // its sum 0x7A has a letter digit
    pf.Served->Preset(d);
    OpenOn(pf);
    AnsiString serial = "kept";
    EXPECT_FALSE(Link->PfReadSerial(serial));
    EXPECT_EQ(serial, "kept");
}

TEST_F(ToolLink, SilentInstrumentGivesNoReply) {
    kvtest::ServedModel<ToolInstrument> kh(ToolKind::Kh9400);
    kvsim::Faults faults;
    faults.Silent = true;
    kh.Device.SetFaults(faults);
    OpenOn(kh);
    AnsiString serial = "kept";
    EXPECT_FALSE(Link->KhReadSerial(serial));
    EXPECT_EQ(serial, "kept");
}

TEST_F(ToolLink, VaviAddress) {
    kvtest::ServedModel<ToolInstrument> vavi(ToolKind::Vavi);
    OpenOn(vavi);
    ASSERT_TRUE(Link->WriteVaviAddress("KXW", "42"));
    EXPECT_EQ(vavi.Served->Data().VaviAddress, "42");
    EXPECT_FALSE(Link->WriteVaviAddress("KXW", "-1"));
    // The count is still 1 because the address "-1" was refused before a request went out.
    EXPECT_EQ(vavi.Served->Data().Requests, 1);

    kvsim::Faults faults;
    faults.CorruptReplies = 1;
    vavi.Device.SetFaults(faults);
    EXPECT_FALSE(Link->WriteVaviAddress("GAS", "7"));
}

} // namespace
