// What the gas-analyser and opacimeter service-data drivers share: a port set up from the caller's flags,
// framed requests written byte by byte, five tries of one second each, and the reply checks with the
// answering address compared.
#pragma once

#include "ComFunWin/DeviceDataFrame.h"
#include "ComFunWin/SerialPort.h"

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
    // The pause before the try after a busy reply.
    virtual int BusyPauseMs() const { return 0; }
    // The serial number of a reply whose data end at its eighth or twelfth byte.
    int ReadSerial(const AnsiString& Code, const AnsiString& Address, bool EightFirst, AnsiString& Serial);
    int ReadField(const AnsiString& Code, const AnsiString& Body, const AnsiString& Address,
                  std::size_t Width, AnsiString& Text);

private:
    void SendFrame(const AnsiString& Body, const AnsiString& Address);

    DeviceDataFrame::TReplyBuffer FReceive;
    TSerialPort* FPort;
};

class TZaqSeriale : public TSerialeDriver {
    KV_CLASS(TZaqSeriale, TSerialeDriver)
public:
    using TSerialeDriver::TSerialeDriver;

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

    int ReadSerialNumber(AnsiString& Serial);
    int WriteSerialNumber(const AnsiString& Serial);

protected:
    int BusyPauseMs() const override { return 1500; }
};
