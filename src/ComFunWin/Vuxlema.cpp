/*
 * Drives one family of instruments over a serial port with framed requests and replies. The public
 * reads and writes pass a code index, a selector and a field width to Read or Write, and both go
 * through SendCommand, which sends the frame up to three times. Received bytes reach FReceive
 * through the port's event while SendCommand waits, and Read takes its field from there
 * afterwards. The outcome stays in FLastResult, so a caller who gets false can ask LastResult for
 * the reason.
 */
#include "ComFunWin/Vuxlema.h"
#include "ComFunWin/FrameText.h"

#include "ComFunWin/BTDevice.h"
#include "ComFunWin/ConditionWait.h"
#include "ComFunWin/PortHelpers.h"
#include "utilfunctions/SoftTimers.h"

KV_PUBLISHED(TvuxlEMA) {}

namespace {

constexpr int Tries = 3;
// The reply time-out runs on this soft timer.
constexpr int ReplyTimer = 0;
constexpr int64_t CentisecondMs = 10;

} // namespace

TvuxlEMA::TvuxlEMA(TComponent* AOwner, const AnsiString& PortName) : TComponent(AOwner) {
    FPort = new TSerialPort(this);
    FPort->SetPort(PortName);
    FPort->SetBaudRate(br9600);
    FPort->Parity()->SetBits(prNone);
    FPort->SetStopBits(sbOneStopBit);
    FPort->Buffer()->SetInputSize(256);
    FPort->Buffer()->SetOutputSize(256);
    // The multipliers of 0 make the total times independent of the number of bytes: 500 ms for a
    // read and 1000 ms for a write, whatever their length.
    TSerialTimeouts& T = *FPort->Timeouts();
    T.SetReadInterval(50);
    T.SetReadTotalConstant(500);
    T.SetReadTotalMultiplier(0);
    T.SetWriteTotalConstant(1000);
    T.SetWriteTotalMultiplier(0);
    FPort->OnRxChar = [this](TObject*, int Count) {
        ComRxChar(Count);
    };
}

void TvuxlEMA::ComRxChar(int Count) {
    FReceive.Add(ReadArrived(*FPort, Count));
}

TvuxlEMA::~TvuxlEMA() {
    Close();
}

void TvuxlEMA::Open() {
    FPort->Open();
}

void TvuxlEMA::Close() noexcept {
    CloseQuietly(*FPort);
}

void TvuxlEMA::SetAddress(const AnsiString& Address) {
    // "7012" gives "70" and "7" gives "00". The address is read when a frame is built, so a change
    // counts from the next command on.
    FAddress = Address.size() >= 2 ? Address.substr(0, 2) : "00";
}

std::uint8_t TvuxlEMA::SendCommand(const AnsiString& Code, const AnsiString& Data) {
    FReceive.Clear();
    AnsiString Blanked = Data;
    // Bytes below 0x10 would be mixed up with the frame's own control bytes. The cast keeps
    // characters from 0x80 up, which are negative where char is signed, from being blanked too.
    for (char& c : Blanked)
        if (static_cast<unsigned char>(c) < 0x10)
            c = ' ';
    const AnsiString Frame = DeviceDataFrame::Request(FAddress, Code + Blanked);
    TDeviceDataResult Result = ddTimeout;
    for (int Try = 0; Try < Tries; ++Try) {
        FReceive.Restart();
        FPort->WriteStr(Frame);
        // FReplyTimeout counts in hundredths of a second: the initial 150 allows 1.5 seconds a
        // try, so 4.5 seconds of waiting for three silent tries.
        StartSoftTimer(FReplyTimeout, ReplyTimer);
        const auto Replied = [this] {
            return FReceive.Complete();
        };
        // Sleeps in the event loop, where the receive handler runs, until the reply is whole or the soft
        // timer has run out; the timer is looked at again after every wake-up.
        for (std::int32_t Left; !Replied() && (Left = SoftTimerRemaining(ReplyTimer)) > 0;)
            WaitForCondition(Replied, nullptr, Left * CentisecondMs);
        // Replied is asked once more, so a reply completed just as the time ran out still counts.
        // No address is handed to Classify, unlike in TSerialeDriver. Each try overwrites Result,
        // so silence on the last try gives ddTimeout even after an earlier answer.
        Result = Replied() ? DeviceDataFrame::Classify(FReceive.Reply(), Code, nullptr) : ddTimeout;
        if (Result == ddOk)
            break;
    }
    return FLastResult = Result;
}

// Code is an index into CommandCodes, not the code itself: ReadExpiryCode is 19 and stands for
// "020". Text stays untouched on failure.
bool TvuxlEMA::Read(std::size_t Code, char Selector, std::size_t Width, AnsiString& Text) {
    if (SendCommand(CommandCodes[Code], AnsiString(1, Selector)) != ddOk)
        return false;
    const AnsiString Field = FReceive.At(DeviceDataFrame::DataOffset, Width);
    Text = Field.substr(0, Field.find('\0'));
    return true;
}

bool TvuxlEMA::Write(std::size_t Code, char Selector, std::size_t Width, const AnsiString& Text) {
    const AnsiString Field = Text.substr(0, Width);
    // The check has to come before the padding, whose NULs are control bytes themselves. It sets
    // FLastResult by hand because SendCommand, which normally does so, isn't reached.
    if (!IsPlainText(AnsiString(1, Selector) + Field)) {
        FLastResult = ddTextRefused;
        return false;
    }
    // Short texts are padded with NULs, which go out as spaces.
    return SendCommand(CommandCodes[Code], Selector + Field + AnsiString(Width - Field.size(), '\0')) == ddOk;
}

bool TvuxlEMA::ReadSerialNumber(char Selector, AnsiString& Serial) {
    return Read(ReadSerialCode, Selector, 12, Serial);
}

bool TvuxlEMA::WriteSerialNumber(char Selector, const AnsiString& Serial) {
    return Write(WriteSerialCode, Selector, 12, Serial);
}

bool TvuxlEMA::ReadCustomerData(char Row, AnsiString& Text) {
    return Read(ReadCustomerCode, Row, 24, Text);
}

bool TvuxlEMA::WriteCustomerData(char Row, const AnsiString& Text) {
    return Write(WriteCustomerCode, Row, 24, Text);
}

bool TvuxlEMA::ReadExpiryDate(char Selector, AnsiString& Text) {
    return Read(ReadExpiryCode, Selector, 15, Text);
}

bool TvuxlEMA::WriteExpiryDate(char Selector, const AnsiString& Text) {
    return Write(WriteExpiryCode, Selector, 15, Text);
}
