/*
 * Runs request and reply exchanges with instruments on a serial port. SendCommand frames a body,
 * sends it and waits while the port's receive event feeds FReceive through ComRxChar, then
 * classifies the reply and tries again until one is good. ReadField and ReadSerial build on it and
 * pick their data out of FReceive, which still holds the reply of the last try. The two derived
 * drivers add only command codes, addresses and field widths. Open must come before a command.
 */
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

} // namespace

TSerialeDriver::TSerialeDriver(TComponent* AOwner, int BufferSize, int Flags, std::uint8_t BaudIndex,
                               int PortNumber)
    : TComponent(AOwner) {
    FPort = new TSerialPort(this);
    FPort->SetPort("COM" + std::to_string(PortNumber));
    // BaudIndex is the ordinal of a TBaudRate, not a rate: 7 selects br9600.
    FPort->SetBaudRate(static_cast<TBaudRate>(BaudIndex));
    // The lowest parity bit that is set wins, and the stop bits are chosen the same way: Flags
    // 0x12 means odd parity and one stop bit. With no bit of a group set, the port keeps the
    // setting it was created with.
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
    // Set before the port opens, so that bytes arriving right after opening already find their
    // handler.
    FPort->OnRxChar = [this](TObject*, int Count) {
        ComRxChar(Count);
    };
    FPort->Open();
}

void TSerialeDriver::ComRxChar(int Count) {
    FReceive.Add(ReadArrived(*FPort, Count));
}

int TSerialeDriver::CheckReply(const AnsiString& Code, const AnsiString& Address) const {
    return DeviceDataFrame::Classify(FReceive.Reply(), Code, &Address);
}

void TSerialeDriver::Close() noexcept {
    CloseQuietly(*FPort);
}

void TSerialeDriver::SendFrame(const AnsiString& Body, const AnsiString& Address) {
    // Drops what an earlier try or command left, so that a late reply already received isn't taken
    // for the answer to this frame.
    FReceive.Clear();
    const AnsiString Frame = DeviceDataFrame::Request(Address, Body);
    // Byte by byte, as these instruments were built to be fed.
    for (char c : Frame)
        FPort->Write(&c, 1);
}

int TSerialeDriver::SendCommand(const AnsiString& Code, const AnsiString& Body, const AnsiString& Address) {
    // Checked before anything is sent. Body and address share the frame with 8 further bytes, so a
    // body of 5 with an address of 2 needs 15 bytes, and that sum may reach the size of the reply
    // buffer but not pass it.
    if (!IsPlainText(Body) ||
        Body.size() + Address.size() + FrameOverhead > DeviceDataFrame::TReplyBuffer::Size)
        return ddTextRefused;
    int Result = ddNoReply;
    for (int Try = 0; Try < Tries; ++Try) {
        SendFrame(Body, Address);
        ProcessMessages();
        // A try without a complete reply leaves Result as it was, so a busy answer followed by
        // silence is still reported as busy and not as ddNoReply.
        if (WaitForCondition([this] { return FReceive.Complete(); }, nullptr, ReplyTimeMs))
            Result = CheckReply(Code, Address);
        if (Result == ddOk)
            break;
        const bool AnotherTry = Try + 1 < Tries;
        // The pause is skipped after the last try, where it would only delay the return. With a
        // pause of 1500 ms, five busy replies cost four pauses, 6 seconds in all.
        if (Result == ddBusy && BusyPauseMs() > 0 && AnotherTry)
            WaitMilliseconds(uint32_t(BusyPauseMs()));
    }
    return Result;
}

int TSerialeDriver::ReadField(const AnsiString& Code, const AnsiString& Body, const AnsiString& Address,
                              std::size_t Width, AnsiString& Text) {
    const int Result = SendCommand(Code, Body, Address);
    // Text is assigned only on success. The field ends at its first NUL; without one, find gives
    // npos and substr keeps the full width.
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
    // The reply carries no length, so the width is found by looking for the ETX that closes the
    // data. EightFirst matters only when both places hold one: the gas analysers then take 12
    // characters, the opacimeters 8.
    const bool EndsAt8 = FReceive.At(DataOffset + 8, 1) == AnsiString(1, DeviceDataFrame::ETX);
    const bool EndsAt12 = FReceive.At(DataOffset + 12, 1) == AnsiString(1, DeviceDataFrame::ETX);
    std::size_t Width = 0;
    if (EightFirst)
        Width = EndsAt8 ? 8 : (EndsAt12 ? 12 : 0);
    else
        Width = EndsAt12 ? 12 : (EndsAt8 ? 8 : 0);
    // With an ETX at neither place, Serial keeps the caller's value although the result is ddOk.
    if (Width > 0)
        Serial = FReceive.At(DataOffset, Width);
    return Result;
}

int TZaqSeriale::ReadSerialNumber(AnsiString& Serial) {
    return ReadSerial(CommandCodes[ReadSerialCode], SerialAddress, false, Serial);
}

int TZaqSeriale::WriteSerialNumber(const AnsiString& Serial) {
    const AnsiString Code = CommandCodes[WriteSerialCode];
    return SendCommand(Code, Code + Serial, SerialAddress);
}

int TZaqSeriale::ReadCustomerRow(char Row, AnsiString& Text) {
    // Code has to be an AnsiString: adding a char to the table's const char* would move the
    // pointer instead of appending. Row '1' gives the body "9001".
    const AnsiString Code = CommandCodes[ReadCustomerRowCode];
    return ReadField(Code, Code + Row, CustomerAddress, 24, Text);
}

int TZaqSeriale::WriteCustomerRow(char Row, const AnsiString& Text) {
    // The text goes out at its own length, neither cut nor padded; one too long for a frame comes
    // back from SendCommand as ddTextRefused.
    const AnsiString Code = CommandCodes[WriteCustomerRowCode];
    return SendCommand(Code, Code + Row + Text, CustomerAddress);
}

int TZaqSeriale::ReadExaminer(AnsiString& Text) {
    const AnsiString Code = CommandCodes[ReadExaminerCode];
    return ReadField(Code, Code, CustomerAddress, 24, Text);
}

int TZaqSeriale::WriteExaminer(const AnsiString& Text) {
    const AnsiString Code = CommandCodes[WriteExaminerCode];
    return SendCommand(Code, Code + Text, CustomerAddress);
}

int TKxwSeriale::ReadSerialNumber(AnsiString& Serial) {
    return ReadSerial(CommandCodes[ReadSerialCode], SerialAddress, true, Serial);
}

int TKxwSeriale::WriteSerialNumber(const AnsiString& Serial) {
    const AnsiString Code = CommandCodes[WriteSerialCode];
    return SendCommand(Code, Code + Serial, SerialAddress);
}
