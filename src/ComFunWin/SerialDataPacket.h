// Cuts the bytes a port receives into packets: by a start and a stop string, by size, or by the rules of
// handlers. Received bytes are outside data: the buffer is bounded (MaxBufferSize, and never more than
// PacketBufferLimit), and every search looks at each byte a bounded number of times.
#pragma once

#include "ComFunWin/SerialLink.h"
#include "framework/Component.h"

#include <cstdint>
#include <functional>
#include <memory>

class TCustomSerialPort;

using TSerialStrEvent = std::function<void(TObject* Sender, const AnsiString& Str)>;
// Pos: -1 when the handler leaves the decision to the strings and the size; 0 for "not yet"; above 0 the
// 1-based position of the start, or the length of the packet.
using TCustPacketEvent = std::function<void(TObject* Sender, const AnsiString& Str, int& Pos)>;

class TSerialDataPacket : public TComponent {
    KV_CLASS(TSerialDataPacket, TComponent)
public:
    // The most a packet buffer holds, also when MaxBufferSize is 0 or less.
    static constexpr std::int32_t PacketBufferLimit = 1 << 20;

    explicit TSerialDataPacket(TComponent* AOwner);
    ~TSerialDataPacket() override;

    // Registers the packet's link with the port; the packet forgets a port that is destroyed.
    TCustomSerialPort* SerialPort() const { return FSerialPort; }
    void SetSerialPort(TCustomSerialPort* value);
    const AnsiString& StartString() const { return FStartString; }
    void SetStartString(const AnsiString& value);
    const AnsiString& StopString() const { return FStopString; }
    void SetStopString(const AnsiString& value);
    // Characters held at most while waiting for a packet's end; 0 or less: PacketBufferLimit.
    std::int32_t MaxBufferSize() const { return FMaxBufferSize; }
    void SetMaxBufferSize(std::int32_t value);
    // Packets of this many characters; 0 or less: no size rule. Held to PacketBufferLimit.
    std::int32_t Size() const { return FSize; }
    void SetSize(std::int32_t value);
    bool IncludeStrings() const { return FIncludeStrings; }
    void SetIncludeStrings(bool value) { FIncludeStrings = value; }
    bool CaseInsensitive() const { return FCaseInsensitive; }
    void SetCaseInsensitive(bool value);

    void AddData(const AnsiString& Str);
    virtual void HandleBuffer();
    // The buffer goes to OnDiscard and is cleared; the next packet needs a new start.
    void EmptyBuffer();
    void RxBuf(TObject* Sender, const void* Buffer, int Count);
    // A stop rule exists: a size, a stop string or an OnCustomStop handler.
    bool ValidStop() const;

    AnsiString Buffered() const { return FBuffer.substr(FHead); }
    bool InPacket() const { return FInPacket; }

    TSerialStrEvent OnPacket;
    TSerialStrEvent OnDiscard;
    TCustPacketEvent OnCustomStart;
    TCustPacketEvent OnCustomStop;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void DoDiscard(const AnsiString& Str);
    virtual void DoPacket(const AnsiString& Str);
    virtual void DoCustomStart(const AnsiString& Str, int& Pos);
    virtual void DoCustomStop(const AnsiString& Str, int& Pos);

private:
    void FindStart();
    // True when a packet was cut and handed out.
    bool FindEnd();
    // Positions count from the head: the characters before it are handed out and go at the next Compact.
    std::size_t Held() const;
    void Compact();
    // The position of what at or after from; npos when absent.
    std::size_t Find(const AnsiString& what, std::size_t from) const;
    // Takes count characters (at most those held) from the front.
    AnsiString Cut(std::size_t count);
    AnsiString Stripped(AnsiString packet) const;
    std::size_t BufferLimit() const;
    template <typename T>
    void SetEmptying(T& field, const T& value);

    std::unique_ptr<TSerialLink> FLink;
    TCustomSerialPort* FSerialPort = nullptr;
    AnsiString FStartString;
    AnsiString FStopString;
    std::int32_t FMaxBufferSize = 1024;
    std::int32_t FSize = 0;
    bool FIncludeStrings = false;
    bool FCaseInsensitive = false;
    bool FInPacket = false;
    AnsiString FBuffer;
    std::size_t FHead = 0;
    // How far the buffer is known to hold no start, and no stop: searches go on from there.
    std::size_t FStartSearched = 0;
    std::size_t FStopSearched = 0;
};
