// The service-data driver of the vuxlEMA family and the ZQG-5740: framed requests to one two-character
// address, three tries, a reply time in centiseconds.
#pragma once

#include "ComFunWin/DeviceDataFrame.h"
#include "ComFunWin/SerialPort.h"

#include <array>

class TvuxlEMA : public TComponent {
    KV_CLASS(TvuxlEMA, TComponent)
public:
    explicit TvuxlEMA(TComponent* AOwner, const AnsiString& PortName = "COM1");

    // The command codes the instruments know, in their order.
    static constexpr std::array<const char*, 23> CommandCodes = {
        "000", "001", "002", "003", "004", "005", "010", "011", "012", "017", "018", "019",
        "041", "042", "040", "080", "060", "061", "062", "020", "021", "022", "023"};
    // The codes of the operations below.
    static constexpr std::size_t ReadSerialCode = 0, WriteSerialCode = 1, ReadCustomerCode = 4,
                                 WriteCustomerCode = 5, ReadExpiryCode = 19, WriteExpiryCode = 20;
    ~TvuxlEMA() override;

    // Raises the port's exception when it cannot be opened.
    void Open();
    // Never raises.
    void Close() noexcept;
    // The first two characters; "00" for a shorter text.
    void SetAddress(const AnsiString& Address);
    const AnsiString& Address() const { return FAddress; }
    void SetReplyTimeout(int Centiseconds) { FReplyTimeout = Centiseconds; }
    TSerialPort* Port() const { return FPort; }

    // The result of the last exchange (0 success).
    std::uint8_t SendCommand(const AnsiString& Code, const AnsiString& Data);
    // Reads give their field (cut at a NUL); writes send the field cut or padded to its width. Text with
    // control bytes is refused without sending.
    bool ReadSerialNumber(char Selector, AnsiString& Serial);
    bool WriteSerialNumber(char Selector, const AnsiString& Serial);
    bool ReadCustomerData(char Row, AnsiString& Text);
    bool WriteCustomerData(char Row, const AnsiString& Text);
    bool ReadExpiryDate(char Selector, AnsiString& Text);
    bool WriteExpiryDate(char Selector, const AnsiString& Text);
    std::uint8_t LastResult() const { return FLastResult; }

private:
    void ComRxChar(int Count);
    bool Read(std::size_t Code, char Selector, std::size_t Width, AnsiString& Text);
    bool Write(std::size_t Code, char Selector, std::size_t Width, const AnsiString& Text);

    AnsiString FAddress = "70";
    int FReplyTimeout = 150;
    std::uint8_t FLastResult = 0;
    DeviceDataFrame::TReplyBuffer FReceive;
    TSerialPort* FPort;
};
