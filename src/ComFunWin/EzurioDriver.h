// The Ezurio module driver: AT commands and S-registers, replies framed by CR LF after the echo.
#pragma once

#include "ComFunWin/BTDriver.h"
#include "ComFunWin/EzurioCommands.h"

#include <array>
#include <functional>
#include <vector>

class TTimer;

using TEzurioTextEvent = std::function<void(TObject* Sender, const AnsiString& Text)>;
using TEzurioReplyDoneEvent = std::function<void(TObject* Sender, bool Echoed)>;

class TBTEzurio : public TBTDriver {
    KV_CLASS(TBTEzurio, TBTDriver)
public:
    explicit TBTEzurio(TComponent* AOwner);

    static constexpr int QueryTimeout = 4000;
    // The module's second time-out, the interval of the second timer. The driver's own operations wait with
    // the query time-out; the second timer stays disabled and the receive record empty unless a caller uses
    // them.
    static constexpr int SecondTimeout = 32000;
    TTimer* SecondTimer() const { return FSecondTimer; }
    std::array<std::uint8_t, 255>& ReceiveRecord() { return FReceiveRecord; }

    // Each returns true when the module answered; an "ERROR nn" answer completes the wait as any other. The
    // writes of a setting, the reads of a value and the scan take an "ERROR nn" as the module's refusal and
    // return false: the setting is not made, the value not known. The escape and the reset count it as
    // answered.
    bool SetEcho(bool On);
    bool ReadVersion();
    bool ReadLocalAddress() override;
    bool ReadSRegister(int Number, AnsiString& Value);
    bool WriteSRegister(int Number, const AnsiString& Value);
    bool ReadRole() override;
    bool ReadUart() override;
    bool WriteUart(std::uint8_t Index);
    bool ReadRemoteAddress() override;
    // Sends the record's remote address, which must be twelve hexadecimal digits; Clear sends none.
    bool WriteRemoteAddress(bool Clear);
    bool ClearRemoteAddress() { return WriteRemoteAddress(true); }
    bool ReadName() override;
    bool WriteName();
    bool WriteFriendlyName(const AnsiString& Name);
    bool ReadService() override;
    bool WriteService();
    bool SetPin(const AnsiString& Pin);
    bool FactoryDefaults();
    bool StoreSettings();
    bool Reset();
    bool Inquiry();
    void WriteRaw(const AnsiString& Bytes);
    bool EscapeToCommandMode(bool WithReset);
    bool SetupRole(std::uint8_t Role, bool StandardSlave);
    bool ConfigureByType(std::uint8_t Type, bool UseConfigBaud) override;
    static TBTDevice LoadType(std::uint8_t Type);

    void SetBaudRate(std::uint8_t Index) override;
    void SetQueryTimeout(int Milliseconds) { FQueryTimeout = Milliseconds; }
    void SetInquiring(bool On) { FInquiring = On; }
    const AnsiString& LastReply() const { return FLastReply; }
    int ReplyLineCount() const { return static_cast<int>(FReplyLines.size()); }

    // A reply is complete (Echoed: the command came back before it); a command's reply text; an "ERROR"
    // reply's text. The adapter assigns none of them.
    TEzurioReplyDoneEvent OnReplyDone;
    TEzurioTextEvent OnReplyText;
    TEzurioTextEvent OnError;

protected:
    void SetupPort(TSerialPort& Port) override;

private:
    bool SendCommand(const AnsiString& Text);
    bool SendQuery(const AnsiString& Text);
    // A command that changes the module's setup: false when the module refused it.
    bool SendSetting(const AnsiString& Text);
    bool Exchange(const AnsiString& Text, bool Query, int TimeoutMs);
    bool QueryLine(const AnsiString& Text, AnsiString& Line);
    void ComRxReply(int Count);
    void ComRxLines(int Count);
    void FireError(const AnsiString& Line);
    void PublishScan();
    void FillFound(int Index, const AnsiString& Line);
    bool WriteQuoted(TEzurioStem Stem, const AnsiString& Text);
    // The escape sequence: a quiet 800 ms, then the escape text three times 315 ms apart. An abort ends it
    // after a pause (false), but never shortens one.
    bool SendEscapes();

    AnsiString FCommand;
    AnsiString FLastReply;
    std::vector<AnsiString> FReplyLines;
    bool FInquiring = false;
    bool FReplyError = false;
    int FQueryTimeout = QueryTimeout;
    TTimer* FSecondTimer;
    std::array<std::uint8_t, 255> FReceiveRecord{};
};
