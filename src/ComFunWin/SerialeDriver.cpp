#include "ComFunWin/SerialeDriver.h"
#include "ComFunWin/FrameText.h"

#include "ComFunWin/BTDevice.h"
#include "ComFunWin/ConditionWait.h"
#include "ComFunWin/PortHelpers.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

KV_PUBLISHED(TSerialeDriver) {}
KV_PUBLISHED(TZaqSeriale) {}
KV_PUBLISHED(TKxwSeriale) {}

namespace {

constexpr int Tries = 5;
constexpr int ReplyTimeMs = 1000;
// ENQ, address, STX, ETX, checksum and EOT around the body.
constexpr std::size_t FrameOverhead = 8;

const AnsiString SerialAddressZaq = "20";
const AnsiString CustomerAddressZaq = "90";
const AnsiString SerialAddressKxw = "10";

} // namespace

TSerialeDriver::TSerialeDriver(TComponent* AOwner, int BufferSize, int Flags, std::uint8_t BaudIndex,
                               int PortNumber)
    : TComponent(AOwner) {
    FPort = new TSerialPort(this);
    FPort->SetPort("COM" + std::to_string(PortNumber));
    FPort->SetBaudRate(static_cast<TBaudRate>(BaudIndex));
    if (Flags & 0x01)
        FPort->Parity()->SetBits(prNone);
    else if (Flags & 0x02)
        FPort->Parity()->SetBits(prOdd);
    else if (Flags & 0x04)
        FPort->Parity()->SetBits(prEven);
    if (Flags & 0x10)
        FPort->SetStopBits(sbOneStopBit);
    else if (Flags & 0x20)
        FPort->SetStopBits(sbTwoStopBits);
    FPort->Buffer()->SetInputSize(BufferSize);
    FPort->Buffer()->SetOutputSize(BufferSize);
}

TSerialeDriver::~TSerialeDriver() {
    Close();
}

void TSerialeDriver::Open() {
    FPort->OnRxChar = [this](TObject*, int Count) {
        FReceive.Add(ReadArrived(*FPort, Count));
    };
    FPort->Open();
}

void TSerialeDriver::Close() noexcept {
    CloseQuietly(*FPort);
}

void TSerialeDriver::SendFrame(const AnsiString& Body, const AnsiString& Address) {
    FReceive.Clear();
    const AnsiString Frame = DeviceDataFrame::Request(Address, Body);
    // Byte by byte, as these instruments were built to be fed.
    for (char c : Frame)
        FPort->Write(&c, 1);
}

int TSerialeDriver::SendCommand(const AnsiString& Code, const AnsiString& Body, const AnsiString& Address) {
    if (!IsPlainText(Body) ||
        Body.size() + Address.size() + FrameOverhead > DeviceDataFrame::TReplyBuffer::Size)
        return ddTextRefused;
    int Result = ddNoReply;
    for (int Try = 0; Try < Tries; ++Try) {
        SendFrame(Body, Address);
        ProcessMessages();
        if (WaitForCondition([this] { return FReceive.Complete(); }, nullptr, ReplyTimeMs))
            Result = DeviceDataFrame::Classify(FReceive.Reply(), Code, &Address);
        if (Result == ddOk)
            break;
        if (Result == ddBusy && BusyPauseMs() > 0)
            WaitMilliseconds(uint32_t(BusyPauseMs()));
    }
    return Result;
}

int TSerialeDriver::ReadField(const AnsiString& Code, const AnsiString& Body, const AnsiString& Address,
                              std::size_t Width, AnsiString& Text) {
    const int Result = SendCommand(Code, Body, Address);
    if (Result == ddOk) {
        const AnsiString Field = FReceive.At(DeviceDataFrame::DataOffset, Width);
        Text = Field.substr(0, Field.find('\0'));
    }
    return Result;
}

int TSerialeDriver::ReadSerial(const AnsiString& Code, const AnsiString& Address, bool EightFirst,
                               AnsiString& Serial) {
    const int Result = SendCommand(Code, Code, Address);
    if (Result != ddOk)
        return Result;
    using DeviceDataFrame::DataOffset;
    const bool EndsAt8 = FReceive.At(DataOffset + 8, 1) == AnsiString(1, DeviceDataFrame::ETX);
    const bool EndsAt12 = FReceive.At(DataOffset + 12, 1) == AnsiString(1, DeviceDataFrame::ETX);
    std::size_t Width = 0;
    if (EightFirst)
        Width = EndsAt8 ? 8 : (EndsAt12 ? 12 : 0);
    else
        Width = EndsAt12 ? 12 : (EndsAt8 ? 8 : 0);
    if (Width > 0)
        Serial = FReceive.At(DataOffset, Width);
    return Result;
}

int TZaqSeriale::ReadSerialNumber(AnsiString& Serial) {
    return ReadSerial("254", SerialAddressZaq, false, Serial);
}

int TZaqSeriale::WriteSerialNumber(const AnsiString& Serial) {
    return SendCommand("255", "255" + Serial, SerialAddressZaq);
}

int TZaqSeriale::ReadCustomerRow(char Row, AnsiString& Text) {
    return ReadField("900", "900" + AnsiString(1, Row), CustomerAddressZaq, 24, Text);
}

int TZaqSeriale::WriteCustomerRow(char Row, const AnsiString& Text) {
    return SendCommand("901", "901" + AnsiString(1, Row) + Text, CustomerAddressZaq);
}

int TZaqSeriale::ReadExaminer(AnsiString& Text) {
    return ReadField("902", "902", CustomerAddressZaq, 24, Text);
}

int TZaqSeriale::WriteExaminer(const AnsiString& Text) {
    return SendCommand("903", "903" + Text, CustomerAddressZaq);
}

int TKxwSeriale::ReadSerialNumber(AnsiString& Serial) {
    return ReadSerial("152", SerialAddressKxw, true, Serial);
}

int TKxwSeriale::WriteSerialNumber(const AnsiString& Serial) {
    return SendCommand("153", "153" + Serial, SerialAddressKxw);
}
