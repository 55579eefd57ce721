// The three service-data drivers end to end against simulated instruments on pseudo-terminals.
#include "ComFunWin/SerialeDriver.h"
#include "ComFunWin/Vuxlema.h"
#include "ServedModel.h"
#include "sim/ServiceDataInstrument.h"
#include "utilfunctions/SoftTimers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using kvsim::ServiceData;
using kvsim::ServiceDataInstrument;
using kvsim::ServiceFamily;

// Drops the three letters before the number, so "COM77" gives 77. The gas and opacimeter drivers
// take a port number where TvuxlEMA takes the name. A name without digits there makes std::stoi
// throw.
int PortNumber(const std::string& name) {
    return std::stoi(name.substr(3));
}

class DeviceDataDrivers : public kvtest::GuiTest {
protected:
    // Answers a copy of the instrument's state, so call it again after each exchange; an earlier
    // result does not follow later requests.
    ServiceData Seen(kvtest::ServedModel<ServiceDataInstrument>& i) { return i.Served->Data(); }
    // Reads the state, lets the caller change it and puts it back whole, so that fields the caller
    // leaves alone, such as the request log, keep their contents.
    void Set(kvtest::ServedModel<ServiceDataInstrument>& i, const std::function<void(ServiceData&)>& change) {
        ServiceData d = i.Served->Data();
        change(d);
        i.Served->Preset(d);
    }
};

TEST_F(DeviceDataDrivers, SerialNumbersWrittenAndReadBackInEachFamily) {
    kvtest::ServedModel<ServiceDataInstrument> vuxlema(ServiceFamily::Vuxlema, "85");
    TvuxlEMA family(nullptr, vuxlema.Name());
    // Without this call the driver talks to address 70, as the frames in
    // EachOperationSendsItsCodeToItsAddress show, and this instrument is served as 85.
    family.SetAddress("85");
    family.Open();
    ASSERT_TRUE(family.WriteSerialNumber('0', "AB1234567890"));
    EXPECT_EQ(Seen(vuxlema).Serial, "AB1234567890");
    AnsiString serial;
    ASSERT_TRUE(family.ReadSerialNumber('0', serial));
    EXPECT_EQ(serial, "AB1234567890");
    // A short serial goes out padded with spaces.
    ASSERT_TRUE(family.WriteSerialNumber('0', "12345"));
    // Code 001, the '0' passed in, then the text filled to twelve characters: five digits and
    // seven spaces.
    EXPECT_EQ(Seen(vuxlema).Requests.back(), "0010"
                                             "12345       ");

    kvtest::ServedModel<ServiceDataInstrument> zaq(ServiceFamily::Zaq);
    TZaqSeriale gas(nullptr, 150, 0x11, 7, PortNumber(zaq.Name()));
    gas.Open();
    ASSERT_EQ(gas.WriteSerialNumber("987654321098"), ddOk);
    // Cleared because a read can answer ddOk without touching its argument; the serial left from
    // the family above could otherwise hide that.
    serial.clear();
    ASSERT_EQ(gas.ReadSerialNumber(serial), ddOk);
    EXPECT_EQ(serial, "987654321098");

    kvtest::ServedModel<ServiceDataInstrument> kxw(ServiceFamily::Kxw);
    TKxwSeriale opacimeter(nullptr, 150, 0x11, 7, PortNumber(kxw.Name()));
    opacimeter.Open();
    ASSERT_EQ(opacimeter.WriteSerialNumber("K1234567"), ddOk);
    serial.clear();
    ASSERT_EQ(opacimeter.ReadSerialNumber(serial), ddOk);
    EXPECT_EQ(serial, "K1234567");
}

// Every operation sends its own code to its own address: the whole request, byte for byte.
TEST_F(DeviceDataDrivers, EachOperationSendsItsCodeToItsAddress) {
    kvtest::ServedModel<ServiceDataInstrument> zaq(ServiceFamily::Zaq);
    kvtest::ServedModel<ServiceDataInstrument> kxw(ServiceFamily::Kxw);
    kvtest::ServedModel<ServiceDataInstrument> vuxlema(ServiceFamily::Vuxlema, "70");
    TZaqSeriale gas(nullptr, 150, 0x11, 7, PortNumber(zaq.Name()));
    TKxwSeriale opacimeter(nullptr, 150, 0x11, 7, PortNumber(kxw.Name()));
    TvuxlEMA family(nullptr, vuxlema.Name());
    gas.Open();
    opacimeter.Open();
    // No SetAddress here: the frames below expect the driver's own default, 70.
    family.Open();
    AnsiString out;
    struct TCase {
        kvtest::ServedModel<ServiceDataInstrument>* Instrument;
        // Turns both kinds of result, the ddOk code and the plain bool, into one bool. The lambdas
        // hold the drivers and the output text by reference, so they must run within this test.
        std::function<bool()> Send;
        // A frame is 0x05, the two-character address, 0x02, code and data, 0x03, a checksum and
        // 0x04. The checksum is the low byte of the sum from 0x05 through 0x03, in two hexadecimal
        // digits: the first case adds up to 0x107 and sends "07". The literals are split because a
        // hexadecimal escape would swallow the digits after it. The gas and opacimeter drivers
        // send text as given; the family driver fills it with spaces to 12, 24 or 15 characters.
        std::string Frame;
    };
    // clang-format off
    const TCase cases[] = {
        {&zaq, [&] { return gas.ReadSerialNumber(out) == ddOk; }, "\x05" "20\x02" "254\x03" "07\x04"},
        {&zaq, [&] { return gas.WriteSerialNumber("12") == ddOk; }, "\x05" "20\x02" "25512\x03" "6B\x04"},
        {&zaq, [&] { return gas.ReadCustomerRow('1', out) == ddOk; }, "\x05" "90\x02" "9001\x03" "3D\x04"},
        {&zaq, [&] { return gas.WriteCustomerRow('2', "AB") == ddOk; }, "\x05" "90\x02" "9012AB\x03" "C2\x04"},
        {&zaq, [&] { return gas.ReadExaminer(out) == ddOk; }, "\x05" "90\x02" "902\x03" "0E\x04"},
        {&zaq, [&] { return gas.WriteExaminer("AB") == ddOk; }, "\x05" "90\x02" "903AB\x03" "92\x04"},
        {&kxw, [&] { return opacimeter.ReadSerialNumber(out) == ddOk; }, "\x05" "10\x02" "152\x03" "03\x04"},
        {&kxw, [&] { return opacimeter.WriteSerialNumber("12") == ddOk; }, "\x05" "10\x02" "15312\x03" "67\x04"},
        {&vuxlema, [&] { return family.ReadSerialNumber('0', out); }, "\x05" "70\x02" "0000\x03" "31\x04"},
        {&vuxlema, [&] { return family.WriteSerialNumber('0', "12"); },
         "\x05" "70\x02" "001012          \x03" "D5\x04"},
        {&vuxlema, [&] { return family.ReadCustomerData('3', out); }, "\x05" "70\x02" "0043\x03" "38\x04"},
        {&vuxlema, [&] { return family.WriteCustomerData('1', "A"); },
         "\x05" "70\x02" "0051A                       \x03" "58\x04"},
        {&vuxlema, [&] { return family.ReadExpiryDate('0', out); }, "\x05" "70\x02" "0200\x03" "33\x04"},
        {&vuxlema, [&] { return family.WriteExpiryDate('0', "31.12.2030"); },
         "\x05" "70\x02" "021031.12.2030     \x03" "BC\x04"},
    };
    // clang-format on
    for (const TCase& c : cases) {
        // Asserted, because without a request sent there might be no last frame to look at in the
        // next line.
        ASSERT_TRUE(c.Send()) << c.Frame;
        EXPECT_EQ(Seen(*c.Instrument).Frames.back(), c.Frame);
    }
}

TEST_F(DeviceDataDrivers, SerialReadsTakeEightOrTwelveCharacters) {
    kvtest::ServedModel<ServiceDataInstrument> zaq(ServiceFamily::Zaq);
    TZaqSeriale gas(nullptr, 150, 0x11, 7, PortNumber(zaq.Name()));
    gas.Open();
    // Ten characters are neither of the accepted lengths: the read still answers ddOk but leaves
    // the caller's text alone. So ddOk by itself does not prove that a serial number was stored.
    const std::pair<const char*, const char*> cases[] = {
        {"12345678", "12345678"}, {"123456789012", "123456789012"}, {"1234567890", "unchanged"}};
    for (const auto& [stored, read] : cases) {
        Set(zaq, [&](ServiceData& d) { d.Serial = stored; });
        AnsiString serial = "unchanged";
        EXPECT_EQ(gas.ReadSerialNumber(serial), ddOk) << stored;
        EXPECT_EQ(serial, read) << stored;
    }

    kvtest::ServedModel<ServiceDataInstrument> vuxlema(ServiceFamily::Vuxlema, "70");
    TvuxlEMA family(nullptr, vuxlema.Name());
    family.Open();
    Set(vuxlema, [](ServiceData& d) { d.Serial = "ABCDEFGH"; });
    AnsiString serial;
    ASSERT_TRUE(family.ReadSerialNumber('0', serial));
    // The family driver takes twelve bytes whatever the reply's length: the frame's end comes along.
    EXPECT_EQ(serial.substr(0, 9), "ABCDEFGH\x03");
    EXPECT_EQ(serial.size(), 12u);
}

TEST_F(DeviceDataDrivers, CustomerRowsExaminerAndExpiry) {
    kvtest::ServedModel<ServiceDataInstrument> zaq(ServiceFamily::Zaq);
    TZaqSeriale gas(nullptr, 150, 0x11, 7, PortNumber(zaq.Name()));
    gas.Open();
    ASSERT_EQ(gas.WriteExaminer("Examiner Rossi"), ddOk);
    ASSERT_EQ(gas.WriteCustomerRow('3', "Officina Bianchi"), ddOk);
    AnsiString row, examiner;
    ASSERT_EQ(gas.ReadCustomerRow('3', row), ddOk);
    ASSERT_EQ(gas.ReadExaminer(examiner), ddOk);
    // The row goes out as given but comes back 24 characters long, here sixteen and eight spaces.
    // Callers who want the bare text have to trim it.
    EXPECT_EQ(row, "Officina Bianchi        ");
    EXPECT_EQ(examiner, "Examiner Rossi          ");

    kvtest::ServedModel<ServiceDataInstrument> vuxlema(ServiceFamily::Vuxlema, "85");
    TvuxlEMA family(nullptr, vuxlema.Name());
    family.SetAddress("85");
    family.Open();
    ASSERT_TRUE(family.WriteCustomerData('5', "Via Roma 1"));
    // Five characters of time and ten of date fill the fifteen of the field exactly, so nothing is
    // padded and the text comes back unchanged.
    ASSERT_TRUE(family.WriteExpiryDate('0', "00:0031.12.2030"));
    // The character '5' selects row 5, and the ten characters are filled up to 24.
    EXPECT_EQ(Seen(vuxlema).Rows[5], "Via Roma 1" + AnsiString(14, ' '));
    AnsiString expiry;
    ASSERT_TRUE(family.ReadExpiryDate('0', expiry));
    EXPECT_EQ(expiry, "00:0031.12.2030");
}

TEST_F(DeviceDataDrivers, RefusedBusyAndStrangeRepliesAreTriedAgain) {
    kvtest::ServedModel<ServiceDataInstrument> zaq(ServiceFamily::Zaq);
    TZaqSeriale gas(nullptr, 150, 0x11, 7, PortNumber(zaq.Name()));
    gas.Open();
    // Each counter spoils one reply: a refusal, a busy answer, a reply from a stranger and a wrong
    // checksum. That uses four tries, and the fifth brings the serial number, which is the last
    // try the driver has.
    Set(zaq, [](ServiceData& d) {
        d.RefusedReplies = 1;
        d.BusyReplies = 1;
        d.StrangerReplies = 1;
        d.BadChecksumReplies = 1;
    });
    AnsiString serial;
    EXPECT_EQ(gas.ReadSerialNumber(serial), ddOk);
    EXPECT_EQ(Seen(zaq).Requests.size(), 5u);

    kvtest::ServedModel<ServiceDataInstrument> kxw(ServiceFamily::Kxw);
    TKxwSeriale opacimeter(nullptr, 150, 0x11, 7, PortNumber(kxw.Name()));
    opacimeter.Open();
    Set(kxw, [](ServiceData& d) { d.BusyReplies = 1; });
    // Measured on the real clock, so this test does wait out the one pause.
    const double ms = kvtest::MillisecondsOf([&] { EXPECT_EQ(opacimeter.ReadSerialNumber(serial), ddOk); });
    EXPECT_GE(ms, 1500); // the opacimeter is given time after a busy answer
}

TEST_F(DeviceDataDrivers, TheOpacimeterPausesAfterABusyReplyOnlyWhenAnotherTryFollows) {
    kvtest::ServedModel<ServiceDataInstrument> kxw(ServiceFamily::Kxw);
    TKxwSeriale opacimeter(nullptr, 150, 0x11, 7, PortNumber(kxw.Name()));
    opacimeter.Open();
    Set(kxw, [](ServiceData& d) { d.BusyReplies = 5; });
    kvtest::FastClock fast;
    const std::int64_t start = fast.Clock().NowMs();
    AnsiString serial;
    // Once the tries are used up, the result tells what the last reply was, here busy.
    EXPECT_EQ(opacimeter.ReadSerialNumber(serial), ddBusy);
    EXPECT_EQ(Seen(kxw).Requests.size(), 5u);
    // A pause of 1500 ms between each two of the five tries, none after the last.
    const std::int64_t waited = fast.Clock().NowMs() - start;
    EXPECT_GE(waited, 4 * 1500);
    // A pause after the last try would bring the total to 7500 ms. The room above 6000 ms is for
    // the exchanges themselves.
    EXPECT_LT(waited, 5 * 1500);
}

TEST_F(DeviceDataDrivers, SilenceEndsWithTheLastResult) {
    kvtest::ServedModel<ServiceDataInstrument> zaq(ServiceFamily::Zaq);
    TZaqSeriale gas(nullptr, 150, 0x11, 7, PortNumber(zaq.Name()));
    gas.Open();
    AnsiString serial;
    // Five refusals use up all five tries of one read.
    Set(zaq, [](ServiceData& d) { d.RefusedReplies = 5; });
    EXPECT_EQ(gas.ReadSerialNumber(serial), ddRefused);

    // Tries without any reply keep the result of the last one that came.
    kvtest::FastClock fast;
    // The instrument refuses once and then falls silent. The four tries after that get nothing,
    // yet the result stays ddRefused instead of turning into ddNoReply.
    Set(zaq, [](ServiceData& d) {
        d.RefusedReplies = 1;
        d.RepliesLeft = 1;
    });
    EXPECT_EQ(gas.ReadSerialNumber(serial), ddRefused);
    // Five requests from the first read and five from this one; the log is not emptied between
    // them.
    EXPECT_EQ(Seen(zaq).Requests.size(), 5u + 5u);

    kvsim::Faults faults;
    faults.Silent = true;
    zaq.Device.SetFaults(faults);
    // With no reply to any of the tries there is no earlier result to keep, so this is ddNoReply.
    EXPECT_EQ(gas.ReadSerialNumber(serial), ddNoReply);

    kvtest::ServedModel<ServiceDataInstrument> vuxlema(ServiceFamily::Vuxlema, "85");
    vuxlema.Device.SetFaults(faults);
    TvuxlEMA family(nullptr, vuxlema.Name());
    family.SetAddress("85");
    family.Open();
    // The family driver answers just true or false; the reason is in LastResult, and for silence
    // it is ddTimeout where the gas driver says ddNoReply.
    EXPECT_FALSE(family.ReadSerialNumber('0', serial));
    EXPECT_EQ(family.LastResult(), ddTimeout);
}

TEST_F(DeviceDataDrivers, TheVuxlemaReplyTimeOutRunsOnTheCentisecondTimers) {
    kvtest::ServedModel<ServiceDataInstrument> vuxlema(ServiceFamily::Vuxlema, "85");
    kvsim::Faults faults;
    faults.Silent = true;
    vuxlema.Device.SetFaults(faults);
    TvuxlEMA family(nullptr, vuxlema.Name());
    family.SetAddress("85");
    family.Open();
    // Every look at the clock finds 20 centiseconds gone, whatever the real time.
    std::int32_t now = 0;
    int looks = 0;
    // The lambda refers to two locals of this test. Up to the call that removes it, use EXPECT and
    // not ASSERT: an early return would leave the clock pointing at variables that are gone.
    SetCentisecondClock([&] {
        ++looks;
        return now += 20;
    });
    AnsiString serial;
    EXPECT_FALSE(family.ReadSerialNumber('0', serial));
    SetCentisecondClock(nullptr);
    EXPECT_EQ(family.LastResult(), ddTimeout);
    // The family driver gives up after three tries, where the other two make five.
    EXPECT_EQ(Seen(vuxlema).Requests.size(), 3u);
    // The division is in whole numbers: 450 / 20 gives 22 looks at least. Fewer would mean that a
    // try ended before its time.
    EXPECT_GE(looks, 3 * 150 / 20) << "each try waits out its 150 centiseconds";
}

TEST_F(DeviceDataDrivers, TextWithControlBytesIsNeverSent) {
    kvtest::ServedModel<ServiceDataInstrument> zaq(ServiceFamily::Zaq);
    TZaqSeriale gas(nullptr, 150, 0x11, 7, PortNumber(zaq.Name()));
    gas.Open();
    // 0x04 is the byte that ends a frame, so inside the text it would cut the frame short. The
    // literal is split because "\x0434" would be read as one escape.
    EXPECT_EQ(gas.WriteSerialNumber(AnsiString("12\x04") + "34"), ddTextRefused);
    EXPECT_EQ(gas.WriteCustomerRow('1', "line\r"), ddTextRefused);
    // No control byte here: this text is refused for its length of 300 characters.
    EXPECT_EQ(gas.WriteExaminer(AnsiString(300, 'x')), ddTextRefused);

    kvtest::ServedModel<ServiceDataInstrument> vuxlema(ServiceFamily::Vuxlema, "85");
    TvuxlEMA family(nullptr, vuxlema.Name());
    family.SetAddress("85");
    family.Open();
    EXPECT_FALSE(family.WriteSerialNumber('0', "1234\x01"));
    EXPECT_EQ(family.LastResult(), ddTextRefused);
    // Gives bytes that were sent after all the time to arrive; without it, the empty logs could
    // just mean that nothing had been read yet.
    kvtest::PumpFor(100);
    EXPECT_TRUE(Seen(zaq).Requests.empty());
    EXPECT_TRUE(Seen(vuxlema).Requests.empty());
}

TEST_F(DeviceDataDrivers, CloseNeverRaisesAfterTheDeviceVanished) {
    kvtest::ServedModel<ServiceDataInstrument> zaq(ServiceFamily::Zaq);
    // Held by pointer so that the destructor can be run and checked inside the test, on a driver
    // that is already closed.
    auto gas = std::make_unique<TZaqSeriale>(nullptr, 150, 0x11, 7, PortNumber(zaq.Name()));
    gas->Open();
    zaq.Sim().Vanish();
    kvtest::PumpFor(50);
    EXPECT_NO_THROW(gas->Close());
    // Close has to leave the port marked as closed even though the device behind it is gone.
    EXPECT_FALSE(gas->Port()->Connected());
    EXPECT_NO_THROW(gas.reset());
}

} // namespace
