// The Free2Move module driver: byte-oriented commands (code, length, payload), replies read until their
// announced length, and the inquiry result stream.
#pragma once

#include "ComFunWin/BTDriver.h"

class TBTFree2Move : public TBTDriver {
    KV_CLASS(TBTFree2Move, TBTDriver)
public:
    explicit TBTFree2Move(TComponent* AOwner);

    static constexpr int DefaultShortTimeout = 2000;
    static constexpr int LongTimeout = 32000;
    void SetShortTimeout(int Milliseconds) { FShortTimeout = Milliseconds; }
    int ShortTimeout() const { return FShortTimeout; }

    bool Ping();
    bool ReadRole() override;
    // Role 1 (master) or 2 (slave); anything else is refused without sending.
    bool WriteRole(std::uint8_t Role);
    bool ReadUart() override;
    // Refuses an index the modules have no rate code for without sending.
    bool WriteUart(std::uint8_t Index);
    bool ReadVersion();
    bool ReadRemoteAddress() override;
    bool WriteRemoteAddress(const TBTAddress& Address);
    bool WriteAuxAddress(const TBTAddress& Address);
    bool ReadName() override;
    // Names and PINs with control bytes are refused without sending.
    bool WriteName(const AnsiString& Name);
    bool ReadService() override;
    bool WriteService(const AnsiString& Name);
    bool ReadLocalAddress() override;
    bool ExitConfig();
    bool Inquiry();
    bool SetPin(const AnsiString& Pin);
    bool Pair(const TBTAddress& Address);
    bool ConfigureByType(std::uint8_t Type, bool UseConfigBaud) override;
    static TBTDevice LoadType(std::uint8_t Type);

protected:
    void SetupPort(TSerialPort& Port) override;

private:
    bool SendAndWait(std::uint8_t Code, const AnsiString& Payload, int TimeoutMs);
    bool Command(std::uint8_t Code, const AnsiString& Payload = "") {
        return SendAndWait(Code, Payload, FShortTimeout);
    }
    bool SendAndWaitLong(std::uint8_t Code, const AnsiString& Payload) {
        return SendAndWait(Code, Payload, LongTimeout);
    }
    void ComRxChar(int Count);
    // The module's firmware version as a number; false when it cannot be read.
    bool VersionNumber(double& Version);
    bool ReadAddress(std::uint8_t Code, TBTAddress& Bytes, AnsiString& Text);
    bool ReadText(std::uint8_t Code, AnsiString& Text);
    bool WriteText(std::uint8_t Code, const AnsiString& Text, std::size_t MaxLength);

    int FShortTimeout = DefaultShortTimeout;
    TStringList FScanList;
};

// The PIN written into every module.
extern const char* const BTModulePin;
