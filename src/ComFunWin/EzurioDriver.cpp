/*
 * Talks to the module in AT commands, one at a time. Exchange installs a receive handler, sends
 * the text and waits; the handler collects the bytes in FReceive, parses them against FCommand and
 * sets FReplyComplete once the answer is whole. Plain commands leave their text in FLastReply and
 * queries their lines in FReplyLines, while FReplyError tells of a refusal. The next exchange
 * overwrites this shared state, so a result must be taken before another command goes out. The
 * escape runs outside Exchange with pauses of its own.
 */
#include "ComFunWin/EzurioDriver.h"
#include "ComFunWin/FrameText.h"

#include "ComFunWin/EzurioReplies.h"
#include "ComFunWin/Free2MoveDriver.h"
#include "ComFunWin/Free2MoveReplies.h"
#include "framework/ExtCtrls.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

KV_PUBLISHED(TBTEzurio) {}

namespace {

constexpr std::size_t BufferCapacity = 4096;
constexpr int FoundRecords = 16;
constexpr int CommandPauseMs = 100;
constexpr const char* EscapeText = "!<PVRU>!\r";
constexpr int WKZ380SlaveType = 21;

// Pairs a baud index of the driver with the rate that the module's registers carry as decimal
// text.
struct TRate {
    std::uint8_t Index;
    int Rate;
};
constexpr TRate Rates[] = {{5, 2400},   {6, 4800},   {7, 9600},    {9, 19200},
                           {10, 38400}, {12, 57600}, {13, 115200}, {BTCustomBaudIndex, BTCustomBaudRate}};

} // namespace

TBTEzurio::TBTEzurio(TComponent* AOwner)
    : TBTDriver(AOwner, "Ezurio", 13, BufferCapacity, FoundRecords), FSecondTimer(new TTimer(this)) {
    FSecondTimer->SetEnabled(false);
    FSecondTimer->SetInterval(SecondTimeout);
}

void TBTEzurio::SetupPort(TSerialPort& Port) {
    Port.SetEvents({evRxChar, evRing, evBreak, evCTS, evDSR, evError, evRLSD});
    Port.Buffer()->SetInputSize(32768);
    Port.Buffer()->SetOutputSize(65520);
    TSerialTimeouts& T = *Port.Timeouts();
    // In Win32 terms, an interval of all ones with both read totals at zero makes a read return at
    // once with what has already arrived. Zero write totals set no limit on a write.
    T.SetReadInterval(-1);
    T.SetReadTotalConstant(0);
    T.SetReadTotalMultiplier(0);
    T.SetWriteTotalConstant(0);
    T.SetWriteTotalMultiplier(0);
}

void TBTEzurio::SetBaudRate(std::uint8_t Index) {
    if (TSerialPort* P = Port()) {
        P->BeginUpdate();
        TBTDriver::SetBaudRate(Index);
        P->EndUpdate();
    } else {
        TBTDriver::SetBaudRate(Index);
    }
}

bool TBTEzurio::Exchange(const AnsiString& Text, bool Query, int TimeoutMs) {
    if (!IsOpen() || Text.size() >= BufferCapacity)
        return false;
    Pause(CommandPauseMs);
    // Everything the handler works with is set before Send: an answer can come as soon as the text
    // is out, and an old line or error flag would pass for part of it.
    ClearReceive();
    FReplyError = false;
    FReplyLines.clear();
    Port()->OnRxChar = [this, Query](TObject*, int Count) {
        if (Query)
            ComRxLines(Count);
        else
            ComRxReply(Count);
    };
    // A query leaves the text of the last plain command in place.
    if (!Query)
        FLastReply.clear();
    FCommand = Text;
    Send(Text);
    // An "ERROR nn" answer completes the wait as any other: the module answered.
    return WaitReply(TimeoutMs);
}

bool TBTEzurio::SendCommand(const AnsiString& Text) {
    return Exchange(Text, false, QueryTimeout);
}

// Waits by the adjustable FQueryTimeout, which a scan stretches, while SendCommand keeps to the
// fixed 4000 ms.
bool TBTEzurio::SendQuery(const AnsiString& Text) {
    return Exchange(Text, true, FQueryTimeout);
}

bool TBTEzurio::SendSetting(const AnsiString& Text) {
    return SendCommand(Text) && !FReplyError;
}

// Takes the first line of the answer as the value: the lines "9600" and "OK" give "9600". Line is
// emptied first, so after a failure the caller finds an empty text and not an old value.
bool TBTEzurio::QueryLine(const AnsiString& Text, AnsiString& Line) {
    Line.clear();
    if (!SendQuery(Text) || FReplyError || ReplyLineCount() == 0)
        return false;
    Line = FReplyLines[0];
    return true;
}

void TBTEzurio::ComRxReply(int Count) {
    const AnsiString Bytes = ReadAvailable(Count);
    std::size_t First = 0;
    // NULs before anything else are line noise of a module waking up.
    while (FReceive.empty() && First < Bytes.size() && Bytes[First] == '\0')
        ++First;
    Append(Bytes.data() + First, Bytes.size() - First);
    // An answer may come in pieces, so all the bytes so far are parsed again at each arrival, and
    // an unfinished one changes nothing but FReceive.
    const TEzurioReply Reply = ParseEzurioReply(FReceive, FCommand);
    if (!Reply.Complete)
        return;
    FLastReply = Reply.Text;
    if (Reply.Error)
        FireError(Reply.Text);
    if (OnReplyText)
        OnReplyText(this, Reply.Text);
    if (OnReplyDone)
        OnReplyDone(this, Reply.Echoed);
    // Set last, so that the wait ends only when the text and the error flag are in place and the
    // events have run.
    FReplyComplete = true;
}

void TBTEzurio::ComRxLines(int Count) {
    const AnsiString Bytes = ReadAvailable(Count);
    Append(Bytes.data(), Bytes.size());
    const TEzurioReply Reply = ParseEzurioLines(FReceive, FCommand);
    // Replaced, not appended to: the parser starts again from the first byte and returns the
    // earlier lines too.
    FReplyLines = Reply.Lines;
    if (Reply.Error) {
        // The parser stops at the error line, so that line is the last one.
        FireError(Reply.Lines.back());
    } else if (FInquiring && !Reply.Lines.empty()) {
        // During a scan the list is published at each arrival, before the closing "OK".
        PublishScan();
    }
    if (!Reply.Complete)
        return;
    if (OnReplyDone)
        OnReplyDone(this, Reply.Echoed);
    FReplyComplete = true;
}

void TBTEzurio::FireError(const AnsiString& Line) {
    FReplyError = true;
    if (OnError)
        OnError(this, EzurioErrorText(Line));
}

void TBTEzurio::FillFound(int Index, const AnsiString& Line) {
    const TEzurioModuleLine Module = ParseEzurioModuleLine(Line);
    TBTDevice& Found = FFound[std::size_t(Index)];
    Found.LocalAddress = Module.Address;
    TextToAddress(LowerCase(Line), Found.LocalAddressBytes);
    Found.LocalName = Module.Name;
}

void TBTEzurio::PublishScan() {
    if (!OnDeviceList)
        return;
    // The last line is held back because it may be the closing "OK". With two devices heard only
    // the first is listed; when "OK" follows as the third line, both are.
    FFoundCount = ReplyLineCount() - 1;
    TStringList List;
    for (int i = 0; i < ReplyLineCount() - 1 && i < FoundCapacity(); ++i) {
        // A device line is longer than its 12 address digits. A skipped line still uses up its
        // index, so a record keeps the number of its line.
        if (FReplyLines[std::size_t(i)].size() <= 12)
            continue;
        FillFound(i, FReplyLines[std::size_t(i)]);
        const TBTDevice& Found = FFound[std::size_t(i)];
        List.Add(ScanLine(Found.LocalAddressBytes, Found.LocalName));
    }
    FireDeviceList(&List);
}

bool TBTEzurio::Inquiry() {
    FFoundCount = 0;
    if (!SendQuery(EzurioCommand(ezBTI, "N")) || FReplyError)
        return false;
    // A query that completed without an error ends in "OK", so there is at least one line and the
    // count cannot go below zero: three lines mean two devices.
    FFoundCount = ReplyLineCount() - 1;
    for (int i = 0; i < FFoundCount && i < FoundCapacity(); ++i)
        FillFound(i, FReplyLines[std::size_t(i)]);
    return true;
}

bool TBTEzurio::SetEcho(bool On) {
    return SendSetting(EzurioCommand(ezATE, On ? "1" : "0"));
}

bool TBTEzurio::ReadVersion() {
    return QueryLine(EzurioCommand(ezATI, "3"), FDevice.Version);
}

bool TBTEzurio::ReadLocalAddress() {
    AnsiString Line;
    if (!QueryLine(EzurioCommand(ezATI, "4"), Line))
        return false;
    TextToAddress(LowerCase(Line), FDevice.LocalAddressBytes);
    // The text is made anew from the bytes, so that both forms of the address agree.
    FDevice.LocalAddress = AddressToText(FDevice.LocalAddressBytes, false);
    return true;
}

bool TBTEzurio::ReadSRegister(int Number, AnsiString& Value) {
    return QueryLine(EzurioCommand(ezATS, IntToStr(Number) + "?"), Value);
}

bool TBTEzurio::WriteSRegister(int Number, const AnsiString& Value) {
    return SendSetting(EzurioCommand(ezATS, IntToStr(Number) + "=" + Value));
}

bool TBTEzurio::ReadRole() {
    AnsiString Line;
    const bool Ok = ReadSRegister(512, Line);
    // Registers 512 values "4" and "0" are the two slave settings that SetupRole writes, and both
    // read back as role 2. A failed read leaves Line empty and gives 0.
    FDevice.Role = Line == "1" ? 1 : (Line == "4" || Line == "0") ? 2 : 0;
    return Ok;
}

bool TBTEzurio::ReadUart() {
    // Stays 100 when the read fails or the rate matches no entry of the table.
    FDevice.BaudIndex = 100;
    AnsiString Line;
    const bool Ok = ReadSRegister(520, Line);
    // An answer that is no number is taken as 9600.
    const int Rate = StrToIntDef(Line, 9600);
    for (const TRate& R : Rates)
        if (Ok && R.Rate == Rate)
            FDevice.BaudIndex = R.Index;
    // Read into a local text because QueryLine empties its target first: a failed query here keeps
    // the version already known.
    AnsiString Version;
    if (QueryLine(EzurioCommand(ezATI, "3"), Version))
        FDevice.Version = Version;
    return Ok;
}

// The rate is sent only after the module has accepted register 526. Index 13 then goes out as
// "ATS521=115200".
bool TBTEzurio::WriteUart(std::uint8_t Index) {
    if (!WriteSRegister(526, "2"))
        return false;
    for (const TRate& R : Rates)
        if (R.Index == Index)
            return WriteSRegister(521, IntToStr(R.Rate));
    return false;
}

bool TBTEzurio::ReadRemoteAddress() {
    if (!QueryLine(EzurioCommand(ezBTR, "?"), FDevice.RemoteAddress))
        return false;
    TextToAddress(LowerCase(FDevice.RemoteAddress), FDevice.RemoteAddressBytes);
    return true;
}

bool TBTEzurio::WriteRemoteAddress(bool Clear) {
    // Clearing sends the bare "AT+BTR" and leaves the address in FDevice as it is.
    if (Clear)
        return SendSetting(EzurioCommand(ezBTR));
    // An empty address would build the same text as a clear, so it must be stopped here.
    if (!IsAddressText(FDevice.RemoteAddress))
        return false;
    return SendSetting(EzurioCommand(ezBTR, FDevice.RemoteAddress));
}

bool TBTEzurio::ReadName() {
    AnsiString Line;
    const bool Ok = QueryLine(EzurioCommand(ezBTN, "?"), Line);
    // A failed query, or an answer without an opening quote, leaves the name empty.
    FDevice.LocalName = EzurioUnquote(Line);
    return Ok;
}

// Sends the text as a quoted argument: the name Meter becomes AT+BTN="Meter". Text that
// IsPlainText rejects is not sent, and the result is false.
bool TBTEzurio::WriteQuoted(TEzurioStem Stem, const AnsiString& Text) {
    if (!IsPlainText(Text))
        return false;
    AnsiString Argument = "=";
    Argument += EzurioQuote(Text);
    return SendSetting(EzurioCommand(Stem, Argument));
}

bool TBTEzurio::WriteName() {
    return WriteQuoted(ezBTN, FDevice.LocalName);
}

bool TBTEzurio::WriteFriendlyName(const AnsiString& Name) {
    return WriteQuoted(ezBTF, Name);
}

bool TBTEzurio::ReadService() {
    AnsiString Line;
    const bool Ok = QueryLine(EzurioCommand(ezBTS, "?"), Line);
    FDevice.ServiceName = EzurioUnquote(Line);
    return Ok;
}

bool TBTEzurio::WriteService() {
    return WriteQuoted(ezBTS, FDevice.ServiceName);
}

bool TBTEzurio::SetPin(const AnsiString& Pin) {
    return WriteQuoted(ezBTK, Pin);
}

bool TBTEzurio::FactoryDefaults() {
    return SendSetting(EzurioCommand(ezATAndF));
}

bool TBTEzurio::StoreSettings() {
    return SendSetting(EzurioCommand(ezATAndW));
}

bool TBTEzurio::Reset() {
    return SendCommand(EzurioCommand(ezATZ));
}

// Goes around Exchange: nothing is cleared or awaited, and whatever comes back reaches the handler
// installed last.
void TBTEzurio::WriteRaw(const AnsiString& Bytes) {
    if (Port())
        Send(Bytes);
}

bool TBTEzurio::SendEscapes() {
    for (const int QuietMs : {800, 315, 315}) {
        // The stop is looked at only after the full pause; the three pauses add up to 1430 ms.
        WaitMilliseconds(QuietMs);
        if (Stopping())
            return false;
        WriteRaw(EscapeText);
    }
    return !Stopping();
}

// Brings the module to command mode and returns true once it has answered. The steps keep their
// order: handler and 9600 baud first, then the optional reset, the escapes and the wait for the
// answer.
bool TBTEzurio::EscapeToCommandMode(bool WithReset) {
    FAbort = false;
    if (!IsOpen())
        return false;
    ClearReceive();
    // The parser recognises an echo by comparing with FCommand, so the escape text has to stand
    // there although Exchange is not used.
    FCommand = EscapeText;
    Port()->OnRxChar = [this](TObject*, int Count) {
        ComRxReply(Count);
    };
    FLastReply.clear();
    // The escape is sent at 9600 whatever rate the port had, and the port stays at that rate when
    // this returns.
    TSerialPort& P = *Port();
    P.BeginUpdate();
    P.SetBaudRate(br9600);
    P.EndUpdate();
    // The module tells the escape from data by these pauses: an abort is looked at between them and never
    // shortens one.
    WaitMilliseconds(100);
    if (Stopping())
        return false;
    int TimeoutMs = 1000;
    // A module may answer the escape while a pause still runs: that answer counts.
    FReplyComplete = false;
    if (WithReset) {
        P.SetDTR(true);
        P.SetDTR(true);
        P.SetDTR(false);
        P.SetBreak(true);
        WaitMilliseconds(1000);
        P.SetBreak(false);
        // The break is already off when the stop is looked at, so an abort cannot leave the line
        // held in it.
        const bool Sent = !Stopping() && SendEscapes();
        if (Sent)
            WaitMilliseconds(210);
        // DTR goes on again however the reset ends, so that the module is never left held off.
        P.SetDTR(true);
        if (!Sent || Stopping())
            return false;
        // Shorter than the 1000 ms of the plain escape; the reset path has already waited 210 ms
        // after its last escape.
        TimeoutMs = 500;
    } else if (!SendEscapes()) {
        return false;
    }
    // Any answer, "ERROR nn" too, comes from a module in command mode.
    if (!AwaitReply(TimeoutMs))
        return false;
    WaitMilliseconds(500);
    return true;
}

// A role other than 1 or 2 sends nothing and returns true.
bool TBTEzurio::SetupRole(std::uint8_t Role, bool StandardSlave) {
    bool Ok = true;
    // Every step runs, whatever an earlier one answered.
    auto Step = [&Ok](bool Result) {
        Ok = Result && Ok;
    };
    if (Role == 1) {
        // The defaults come first because they would undo the settings below; storing comes after
        // the registers and the echo so that it takes them in.
        Step(FactoryDefaults());
        Step(WriteSRegister(512, "1"));
        Step(WriteSRegister(504, "1"));
        Step(WriteSRegister(507, "1"));
        Step(WriteSRegister(530, "2000"));
        Step(WriteSRegister(535, "4"));
        Step(SetEcho(false));
        Step(StoreSettings());
    } else if (Role == 2) {
        Step(FactoryDefaults());
        Step(ClearRemoteAddress());
        // Both values are slave roles; ConfigureByType asks for "0" only for type 21.
        Step(WriteSRegister(512, StandardSlave ? "4" : "0"));
        Step(WriteSRegister(0, "-1"));
        Step(WriteSRegister(538, "1"));
        Step(SetEcho(false));
        Step(StoreSettings());
        Step(ClearRemoteAddress());
    }
    return Ok;
}

TBTDevice TBTEzurio::LoadType(std::uint8_t Type) {
    return BTModuleTypeSetup(Type, "Serial_BISM2");
}

// Loads the type's setup, writes role, names and PIN, and changes the rate last, because the port
// itself stays at its old rate here and later commands would no longer match the module's.
bool TBTEzurio::ConfigureByType(std::uint8_t Type, bool UseConfigBaud) {
    const TBTDevice Setup = LoadType(Type);
    const std::uint8_t Rate = UseConfigBaud ? ConfigBaudRate() : Setup.BaudIndex;
    // WriteName and WriteService send what stands in FDevice, so the setup is copied there before
    // they run.
    FDevice.LocalName = Setup.LocalName;
    FDevice.ServiceName = Setup.ServiceName;
    bool Ok = SetupRole(Setup.Role, Type != WKZ380SlaveType);
    // The call stands left of &&, so it is sent even after an earlier step failed, and the failure
    // is still kept.
    Ok = WriteName() && Ok;
    Ok = WriteFriendlyName(Setup.LocalName) && Ok;
    Ok = WriteService() && Ok;
    Ok = SetPin(BTModulePin) && Ok;
    // The module answers the rate change at its old rate or not at all: its answer does not count.
    WriteUart(Rate);
    return Ok;
}
