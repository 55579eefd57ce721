// What the gas-analyser and opacimeter service-data drivers share: a port set up from the caller's flags,
// framed requests written byte by byte, five tries of one second each, and the reply checks with the
// answering address compared.
#pragma once

#include "ComFunWin/DeviceDataFrame.h"
#include "ComFunWin/SerialPort.h"

#include <array>

class TSerialeDriver : public TComponent {
    KV_CLASS(TSerialeDriver, TComponent)
public:
    // Flags: bit 0 no parity, else bit 1 odd, else bit 2 even; bit 4 one stop bit, else bit 5 two.
    TSerialeDriver(TComponent* AOwner, int BufferSize, int Flags, std::uint8_t BaudIndex, int PortNumber);
    ~TSerialeDriver() override;

    // Raises the port's exception when it cannot be opened.
    void Open();
    // Never raises.
    void Close() noexcept;
    TSerialPort* Port() const { return FPort; }

    // The result of the last complete reply, 1 when none came; a body with control bytes or too long for a
    // frame gives 6 without sending.
    int SendCommand(const AnsiString& Code, const AnsiString& Body, const AnsiString& Address);

protected:
    // The pause before the next try after a busy reply; none after the last try.
    virtual int BusyPauseMs() const { return 0; }
    // The serial number of a reply whose data end at its eighth or twelfth byte.
    int ReadSerial(const AnsiString& Code, const AnsiString& Address, bool EightFirst, AnsiString& Serial);
    int ReadField(const AnsiString& Code, const AnsiString& Body, const AnsiString& Address,
                  std::size_t Width, AnsiString& Text);

private:
    void SendFrame(const AnsiString& Body, const AnsiString& Address);
    void ComRxChar(int Count);
    // The result of the complete reply to Code from Address.
    int CheckReply(const AnsiString& Code, const AnsiString& Address) const;

    DeviceDataFrame::TReplyBuffer FReceive;
    TSerialPort* FPort;
};

class TZaqSeriale : public TSerialeDriver {
    KV_CLASS(TZaqSeriale, TSerialeDriver)
public:
    using TSerialeDriver::TSerialeDriver;

    // The command codes the gas analysers know, in their order.
    static constexpr std::array<const char*, 65> CommandCodes = {
        "201", "202", "203", "204", "205", "206", "207", "218", "219", "220", "221", "222", "223",
        "224", "225", "226", "227", "228", "229", "230", "231", "232", "233", "235", "236", "237",
        "240", "241", "242", "243", "244", "245", "246", "247", "250", "251", "248", "249", "252",
        "253", "254", "255", "256", "257", "258", "259", "260", "261", "262", "263", "264", "265",
        "266", "267", "268", "269", "270", "024", "043", "020", "021", "900", "901", "902", "903"};
    // The codes of the operations below.
    static constexpr std::size_t ReadSerialCode = 40, WriteSerialCode = 41, ReadCustomerRowCode = 61,
                                 WriteCustomerRowCode = 62, ReadExaminerCode = 63, WriteExaminerCode = 64;
    // The serial number answers at one address, the customer data at another.
    static constexpr const char* SerialAddress = "20";
    static constexpr const char* CustomerAddress = "90";

    int ReadSerialNumber(AnsiString& Serial);
    int WriteSerialNumber(const AnsiString& Serial);
    int ReadCustomerRow(char Row, AnsiString& Text);
    int WriteCustomerRow(char Row, const AnsiString& Text);
    int ReadExaminer(AnsiString& Text);
    int WriteExaminer(const AnsiString& Text);
};

class TKxwSeriale : public TSerialeDriver {
    KV_CLASS(TKxwSeriale, TSerialeDriver)
public:
    using TSerialeDriver::TSerialeDriver;

    // The command codes the opacimeters know, in their order.
    static constexpr std::array<const char*, 54> CommandCodes = {
        "101", "102", "103", "104", "105", "108", "109", "110", "112", "118", "119", "120", "121", "122",
        "123", "124", "125", "126", "130", "131", "132", "133", "135", "140", "141", "142", "143", "144",
        "145", "146", "147", "148", "149", "150", "151", "152", "153", "154", "155", "156", "157", "158",
        "159", "160", "161", "162", "024", "043", "020", "021", "900", "901", "902", "903"};
    static constexpr std::size_t ReadSerialCode = 35, WriteSerialCode = 36;
    static constexpr const char* SerialAddress = "10";
    // The address of the customer-data codes (900 to 903), which no operation of this driver sends.
    static constexpr const char* SecondAddress = "90";

    int ReadSerialNumber(AnsiString& Serial);
    int WriteSerialNumber(const AnsiString& Serial);

protected:
    int BusyPauseMs() const override { return 1500; }
};
