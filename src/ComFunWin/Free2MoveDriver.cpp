/*
 * Talks to a Free2Move module in binary frames. SendAndWait empties the receive buffer, sends one
 * frame and waits, while ComRxChar appends arriving bytes and sets FReplyComplete or FAbort once
 * they form a whole reply or a refused inquiry. The callers then pick values out of the reply
 * still in the buffer, where data begins at byte 3, after code, length and status. The next
 * command clears that buffer, so a method must take what it needs before it sends again.
 */
#include "ComFunWin/Free2MoveDriver.h"
#include "ComFunWin/FrameText.h"

#include "ComFunWin/Free2MoveReplies.h"
#include "rtl/Format.h"

#include <cstdlib>

KV_PUBLISHED(TBTFree2Move) {}

const char* const BTModulePin = "7461";

namespace {

constexpr std::size_t ReceiveCapacity = 256;
// An inquiry's stream is read to its end mark however many modules answer with long names: 4096 bytes hold
// 97 modules with 32-character names (the first five are kept).
constexpr std::size_t InquiryCapacity = 4096;
constexpr int FoundRecords = 5;
constexpr std::uint8_t InquiryCode = 96;
constexpr std::size_t NameLimit = 32;
constexpr std::size_t ServiceLimit = 18;
// From this firmware version on, commands 216 and 217 read and write the extended rate mode.
constexpr double ExtendedRateVersion = 3.0;

// Rate codes 1 to 7 of commands 20 and 21, by baud index.
int RateCode(std::uint8_t Index) {
    switch (Index) {
    case 5:
        return 1;
    case 6:
        return 2;
    case 7:
        return 3;
    case 9:
        return 4;
    case 10:
        return 5;
    case 12:
        return 6;
    case 13:
        return 7;
    case BTCustomBaudIndex:
        return 3; // with the extended mode of commands 216 and 217
    default:
        return 0;
    }
}

// Reverses RateCode for codes 1 to 7, so 4 gives index 9; 0 marks a code outside the list. Code 3
// gives 7 here, and ReadUart decides afterwards whether it stands for the custom index.
std::uint8_t IndexOfRateCode(std::uint8_t Code) {
    static const std::uint8_t Indices[] = {5, 6, 7, 9, 10, 12, 13};
    return Code >= 1 && Code <= 7 ? Indices[Code - 1] : 0;
}

AnsiString Bytes(std::initializer_list<std::uint8_t> List) {
    AnsiString Text;
    for (std::uint8_t Byte : List)
        Text += static_cast<char>(Byte);
    return Text;
}

AnsiString AddressBytes(const TBTAddress& Address) {
    return AnsiString(Address.begin(), Address.end());
}

} // namespace

TBTFree2Move::TBTFree2Move(TComponent* AOwner)
    : TBTDriver(AOwner, "Free2Move", 10, ReceiveCapacity, FoundRecords) {}

void TBTFree2Move::SetupPort(TSerialPort& Port) {
    Port.SetEvents({evRxChar, evBreak, evCTS, evError});
    Port.Buffer()->SetInputSize(1024);
    Port.Buffer()->SetOutputSize(1024);
    TSerialTimeouts& T = *Port.Timeouts();
    T.SetReadInterval(0);
    T.SetReadTotalConstant(0);
    T.SetReadTotalMultiplier(0);
    T.SetWriteTotalConstant(100);
    T.SetWriteTotalMultiplier(0);
    Port.OnRxChar = [this](TObject*, int Count) {
        ComRxChar(Count);
    };
}

// The length byte holds at most 255, so a payload must not be longer; a command without payload,
// such as 18, goes out as the two bytes 18 and 0. Returns false without sending while the port is
// closed.
bool TBTFree2Move::SendAndWait(std::uint8_t Code, const AnsiString& Payload, int TimeoutMs) {
    if (!IsOpen())
        return false;
    AnsiString Frame = Bytes({Code, static_cast<std::uint8_t>(Payload.size())}) + Payload;
    FReceiveCapacity = Code == InquiryCode ? InquiryCapacity : ReceiveCapacity;
    ClearReceive();
    Send(Frame);
    return WaitReply(TimeoutMs);
}

void TBTFree2Move::ComRxChar(int Count) {
    const AnsiString Bytes = ReadAvailable(Count);
    Append(Bytes.data(), Bytes.size());
    if (FReceive.size() < 3)
        return;
    if (ByteAt(0) != InquiryCode) {
        if (Free2MoveReplyComplete(FReceive))
            FReplyComplete = true;
        return;
    }
    const TFree2MoveInquiry Walk = WalkFree2MoveInquiry(FReceive);
    // The walk starts over from the first byte on each arrival, so the list is rebuilt; without
    // clearing it, earlier modules would appear twice. FireDeviceList runs once per entry, with
    // the list grown so far.
    FScanList.Clear();
    for (const auto& Entry : Walk.Entries) {
        FScanList.Add(ScanLine(Entry.Address, Entry.Name));
        FireDeviceList(&FScanList);
    }
    if (Walk.Refused)
        FAbort = true;
    else if (Walk.Complete)
        FReplyComplete = true;
}

bool TBTFree2Move::Ping() {
    if (!Command(1, Bytes({0xFF, 0x00, 0x55, 0xAA})))
        return false;
    // Accepts a 1 in any of the first three bytes, not only in a fixed place of the frame.
    return ByteAt(0) == 1 || ByteAt(1) == 1 || ByteAt(2) == 1;
}

bool TBTFree2Move::ReadRole() {
    FDevice.Role = 0;
    if (!Command(18))
        return false;
    const std::uint8_t Role = ByteAt(3);
    FDevice.Role = Role == 1 || Role == 2 ? Role : 0;
    return true;
}

bool TBTFree2Move::WriteRole(std::uint8_t Role) {
    if (Role != 1 && Role != 2)
        return false;
    return Command(19, Bytes({Role}));
}

bool TBTFree2Move::ReadVersion() {
    if (!Command(64)) {
        FDevice.Version = "0.00";
        return false;
    }
    // Bytes 11 and 12 are the whole part and the hundredths: 3 and 5 give "3.05".
    FDevice.Version = Format("%4.2f", ByteAt(11) + ByteAt(12) / 100.0);
    return true;
}

bool TBTFree2Move::VersionNumber(double& Version) {
    if (!ReadVersion())
        return false;
    char* End = nullptr;
    Version = std::strtod(FDevice.Version.c_str(), &End);
    if (End == FDevice.Version.c_str()) {
        FDevice.Version.clear();
        return false;
    }
    return true;
}

// Accepts only a known rate code followed by 1, 0, 8, 1, the same bytes WriteUart sends. Firmware
// from 3.0 on is then asked whether the extended mode replaces that rate; for older firmware the
// plain index is the answer.
bool TBTFree2Move::ReadUart() {
    if (!Command(20))
        return false;
    const std::uint8_t Index = IndexOfRateCode(ByteAt(3));
    if (Index == 0 || ByteAt(4) != 1 || ByteAt(5) != 0 || ByteAt(6) != 8 || ByteAt(7) != 1)
        return false;
    FDevice.BaudIndex = Index;
    double Version = 0;
    if (!VersionNumber(Version))
        return false;
    if (Version < ExtendedRateVersion)
        return true;
    if (!Command(216))
        return false;
    if (ByteAt(3) != 1)
        return true;
    if (ByteAt(4) != 2 || ByteAt(5) != 0)
        return false;
    FDevice.BaudIndex = BTCustomBaudIndex;
    return true;
}

// The custom index first goes out as plain code 3 and then needs command 217 to turn the extended
// mode on. Firmware below 3.0 is not sent that command, so custom returns false there although
// code 3 was written.
bool TBTFree2Move::WriteUart(std::uint8_t Index) {
    const int Code = RateCode(Index);
    if (Code == 0)
        return false;
    if (!Command(21, Bytes({std::uint8_t(Code), 1, 0, 8, 1})))
        return false;
    double Version = 0;
    if (!VersionNumber(Version))
        return false;
    const bool Custom = Index == BTCustomBaudIndex;
    if (Version < ExtendedRateVersion)
        return !Custom;
    // For a plain rate the zeros switch the extended mode off; left on, it would make ReadUart
    // report the custom index.
    return Command(217, Custom ? Bytes({1, 2, 0}) : Bytes({0, 0, 0}));
}

bool TBTFree2Move::ReadAddress(std::uint8_t Code, TBTAddress& Address, AnsiString& Text) {
    if (!Command(Code))
        return false;
    for (std::size_t i = 0; i < Address.size(); ++i)
        Address[i] = ByteAt(3 + i);
    Text = AddressToText(Address, false);
    return true;
}

bool TBTFree2Move::ReadRemoteAddress() {
    return ReadAddress(22, FDevice.RemoteAddressBytes, FDevice.RemoteAddress);
}

bool TBTFree2Move::ReadLocalAddress() {
    return ReadAddress(66, FDevice.LocalAddressBytes, FDevice.LocalAddress);
}

bool TBTFree2Move::WriteRemoteAddress(const TBTAddress& Address) {
    return Command(23, AddressBytes(Address));
}

bool TBTFree2Move::WriteAuxAddress(const TBTAddress& Address) {
    return Command(25, AddressBytes(Address));
}

bool TBTFree2Move::ReadText(std::uint8_t Code, AnsiString& Text) {
    Text.clear();
    if (!Command(Code))
        return false;
    const AnsiString Data = FReceive.size() > 3 ? FReceive.substr(3) : AnsiString();
    Text = Data.substr(0, Data.find('\0'));
    return true;
}

bool TBTFree2Move::WriteText(std::uint8_t Code, const AnsiString& Text, std::size_t MaxLength) {
    if (!IsPlainText(Text))
        return false;
    // The text is cut before the NUL is added, so a full 32-character name makes a payload of 33
    // bytes.
    return Command(Code, Text.substr(0, MaxLength) + '\0');
}

bool TBTFree2Move::ReadName() {
    return ReadText(28, FDevice.LocalName);
}

bool TBTFree2Move::WriteName(const AnsiString& Name) {
    return WriteText(29, Name, NameLimit);
}

bool TBTFree2Move::ReadService() {
    return ReadText(30, FDevice.ServiceName);
}

bool TBTFree2Move::WriteService(const AnsiString& Name) {
    return WriteText(31, Name, ServiceLimit);
}

bool TBTFree2Move::ExitConfig() {
    return Command(80);
}

bool TBTFree2Move::SetPin(const AnsiString& Pin) {
    if (!IsPlainText(Pin))
        return false;
    // An empty PIN goes out as one NUL byte, not as an empty payload.
    return Command(105, Pin.empty() ? AnsiString(1, '\0') : Pin);
}

bool TBTFree2Move::Inquiry() {
    FFoundCount = 0;
    if (!SendAndWaitLong(InquiryCode, Bytes({0x1E, 0, 0, 0, 0, 1})))
        return false;
    const TFree2MoveInquiry Walk = WalkFree2MoveInquiry(FReceive);
    for (const auto& Entry : Walk.Entries) {
        // Modules beyond the capacity get no record, though ComRxChar has already put them in the
        // scan list.
        if (FFoundCount == FoundCapacity())
            break;
        TBTDevice& Found = FFound[std::size_t(FFoundCount++)];
        Found.LocalAddressBytes = Entry.Address;
        Found.LocalAddress = AddressToText(Entry.Address, false);
        Found.LocalName = Entry.Name;
    }
    return true;
}

// The PIN follows the address bytes in one payload, and only this first command gets the long
// timeout. The chain stops at the first command that fails, so the later ones are sent only after
// the pairing was answered.
bool TBTFree2Move::Pair(const TBTAddress& Address) {
    return SendAndWaitLong(100, AddressBytes(Address) + BTModulePin) && Command(62) && Command(68) &&
           Command(67, Bytes({0, 1, 0}));
}

TBTDevice TBTFree2Move::LoadType(std::uint8_t Type) {
    return BTModuleTypeSetup(Type, "Serial");
}

bool TBTFree2Move::ConfigureByType(std::uint8_t Type, bool UseConfigBaud) {
    const TBTDevice Setup = LoadType(Type);
    const std::uint8_t Rate = UseConfigBaud ? ConfigBaudRate() : Setup.BaudIndex;
    const TBTAddress None{};
    // Every step runs, so that one refused setting does not leave the later ones unwritten.
    bool Ok = WriteRole(Setup.Role);
    // The call stands left of the && because the other order would skip it after an earlier
    // failure.
    Ok = WriteUart(Rate) && Ok;
    Ok = WriteName(Setup.LocalName) && Ok;
    Ok = WriteService("Serial") && Ok;
    Ok = WriteRemoteAddress(None) && Ok;
    Ok = WriteAuxAddress(None) && Ok;
    Ok = Command(103, Bytes({0, 0, 0})) && Ok;
    Ok = SetPin(BTModulePin) && Ok;
    return Ok;
}
