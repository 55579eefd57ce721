/*
 * Cuts a stream of serial bytes into packets. Data is appended to FBuffer, and HandleBuffer
 * alternates between FindStart and FindEnd for as long as packets complete. Positions count from
 * FHead, the first byte not yet taken; Cut only moves FHead, and Compact later erases what lies
 * before it. FStartSearched and FStopSearched remember how far a failed search got, so they must
 * return to 0 whenever bytes are cut or a search setting changes. Bytes before a start, and a
 * buffer that reaches its limit, go to OnDiscard.
 */
#include "ComFunWin/SerialDataPacket.h"

#include "ComFunWin/SerialPort.h"
#include "rtl/SysUtils.h"

#include <algorithm>

KV_PUBLISHED(TSerialDataPacket) {
    KV_PROPERTY(SerialPort);
    KV_PROPERTY(CaseInsensitive).Default(false);
    KV_PROPERTY(IncludeStrings).Default(false);
    KV_PROPERTY(MaxBufferSize).Default(1024);
    KV_PROPERTY(StartString);
    KV_PROPERTY(StopString);
    KV_PROPERTY(Size).Default(0);
    KV_EVENT(OnDiscard);
    KV_EVENT(OnPacket);
    KV_EVENT(OnCustomStart);
    KV_EVENT(OnCustomStop);
}

TSerialDataPacket::TSerialDataPacket(TComponent* AOwner)
    : TComponent(AOwner), FLink(std::make_unique<TSerialLink>()) {
    FLink->OnLinkRxBuf = [this](TObject* Sender, const void* Buffer, int Count) {
        RxBuf(Sender, Buffer, Count);
    };
}

TSerialDataPacket::~TSerialDataPacket() {
    SetSerialPort(nullptr);
}

void TSerialDataPacket::SetSerialPort(TCustomSerialPort* value) {
    MoveSerialLink(FLink.get(), this, FSerialPort, value);
}

void TSerialDataPacket::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // The port is half destroyed by now: it is forgotten, not asked to unregister.
    if (Operation == opRemove && AComponent == FSerialPort)
        FSerialPort = nullptr;
}

// Buffered bytes are discarded when a setting changes, so that no packet is judged partly by the
// old rule and partly by the new. While properties are loading the buffer is left alone, and an
// equal value changes nothing.
template <typename T>
void TSerialDataPacket::SetEmptying(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    if (!ComponentState().Contains(csLoading))
        EmptyBuffer();
    FStartSearched = FStopSearched = 0;
}

void TSerialDataPacket::SetStartString(const AnsiString& value) {
    SetEmptying(FStartString, value);
}
void TSerialDataPacket::SetStopString(const AnsiString& value) {
    SetEmptying(FStopString, value);
}
void TSerialDataPacket::SetCaseInsensitive(bool value) {
    SetEmptying(FCaseInsensitive, value);
}
void TSerialDataPacket::SetSize(std::int32_t value) {
    SetEmptying(FSize, std::min(value, PacketBufferLimit));
}
void TSerialDataPacket::SetMaxBufferSize(std::int32_t value) {
    FMaxBufferSize = std::min(value, PacketBufferLimit);
}

std::size_t TSerialDataPacket::BufferLimit() const {
    return std::size_t(FMaxBufferSize > 0 ? FMaxBufferSize : PacketBufferLimit);
}

bool TSerialDataPacket::ValidStop() const {
    return FSize > 0 || !FStopString.empty() || bool(OnCustomStop);
}

void TSerialDataPacket::RxBuf(TObject*, const void* Buffer, int Count) {
    AddData(AnsiString(static_cast<const char*>(Buffer), std::size_t(std::max(Count, 0))));
}

// With no size, stop string or stop handler, no end could be found, so each chunk goes out as a
// packet at once, without a look at the start string.
void TSerialDataPacket::AddData(const AnsiString& Str) {
    if (!ValidStop()) {
        DoPacket(Str);
        return;
    }
    Compact();
    FBuffer += Str;
    HandleBuffer();
}

void TSerialDataPacket::HandleBuffer() {
    try {
        // One packet after another while they complete; each one takes at least one character.
        for (;;) {
            if (!FInPacket)
                FindStart();
            if (!FInPacket || !FindEnd())
                break;
        }
    } catch (...) {
        Compact();
        if (FBuffer.size() >= BufferLimit())
            EmptyBuffer();
        throw;
    }
    // The limit is checked after the packets are cut, so a large chunk still delivers what it
    // completes and only the rest counts.
    Compact();
    if (FBuffer.size() >= BufferLimit())
        EmptyBuffer();
}

void TSerialDataPacket::EmptyBuffer() {
    Compact();
    // The state is reset before OnDiscard runs, so a handler that throws or adds data finds an
    // empty buffer.
    const AnsiString discarded = std::move(FBuffer);
    FBuffer.clear();
    FInPacket = false;
    FStartSearched = FStopSearched = 0;
    if (!discarded.empty())
        DoDiscard(discarded);
}

std::size_t TSerialDataPacket::Held() const {
    return FBuffer.size() - FHead;
}

void TSerialDataPacket::Compact() {
    FBuffer.erase(0, FHead);
    FHead = 0;
}

// Takes and returns offsets from FHead: with FHead 10, a match at buffer index 14 gives 4. An
// empty search text is never found, so a missing stop string ends no packet.
std::size_t TSerialDataPacket::Find(const AnsiString& what, std::size_t from) const {
    from += FHead;
    if (what.empty() || from > FBuffer.size())
        return AnsiString::npos;
    std::size_t found;
    if (!FCaseInsensitive) {
        found = FBuffer.find(what, from);
    } else {
        const auto at =
            std::search(FBuffer.begin() + std::ptrdiff_t(from), FBuffer.end(), what.begin(), what.end(),
                        [](char a, char b) { return AnsiUpperChar(a) == AnsiUpperChar(b); });
        found = at == FBuffer.end() ? AnsiString::npos : std::size_t(at - FBuffer.begin());
    }
    return found == AnsiString::npos ? found : found - FHead;
}

AnsiString TSerialDataPacket::Cut(std::size_t count) {
    AnsiString front = FBuffer.substr(FHead, count);
    FHead += front.size();
    FStartSearched = FStopSearched = 0;
    return front;
}

void TSerialDataPacket::FindStart() {
    int pos = -1;
    if (OnCustomStart) {
        Compact(); // the handler sees the buffer as it stands
        DoCustomStart(FBuffer, pos);
    }
    if (pos == -1) {
        if (FStartString.empty()) {
            FInPacket = true;
            return;
        }
        // With a 3-character start string and 10 characters held, a failed search resumes at
        // offset 8, the last two characters.
        const auto found = Find(FStartString, FStartSearched);
        if (found == AnsiString::npos) {
            // A start may still begin in the last characters.
            if (Held() >= FStartString.size())
                FStartSearched = Held() - FStartString.size() + 1;
            return;
        }
        // Positions are 1-based, as in the handlers: a match at offset 2 gives 3, and the two
        // characters before it are discarded while the start string stays in the buffer.
        pos = int(found) + 1;
    }
    // A 0 from the handler means no start yet; -1 has already left the search to the start string.
    if (pos <= 0)
        return;
    FInPacket = true;
    if (pos > 1)
        DoDiscard(Cut(std::size_t(pos - 1)));
}

bool TSerialDataPacket::FindEnd() {
    int pos = -1;
    if (OnCustomStop) {
        Compact();
        DoCustomStop(FBuffer, pos);
    }
    std::size_t length = 0;
    if (pos > 0) {
        length = std::min(std::size_t(pos), Held());
    } else if (pos == -1) {
        // A reached size wins over the stop string; before that, the stop string may end the
        // packet early.
        if (FSize > 0 && Held() >= std::size_t(FSize)) {
            length = std::size_t(FSize);
        } else {
            // Skips the start string, so the same text can serve as both: with # for each, #12#
            // gets length 4, not 1.
            const std::size_t from = std::max(FStartString.size(), FStopSearched);
            const auto found = Find(FStopString, from);
            if (found != AnsiString::npos)
                length = found + FStopString.size();
            else if (!FStopString.empty() && Held() >= FStopString.size())
                FStopSearched = std::max(from, Held() - FStopString.size() + 1);
        }
    }
    // An empty buffer makes no packet, whatever a handler says.
    if (length == 0)
        return false;
    AnsiString packet = Cut(length);
    // Cleared before OnPacket runs, so that after a throwing handler the next data looks for a new
    // start.
    FInPacket = false;
    DoPacket(Stripped(std::move(packet)));
    return true;
}

AnsiString TSerialDataPacket::Stripped(AnsiString packet) const {
    if (FIncludeStrings)
        return packet;
    auto same = [this](const AnsiString& a, const AnsiString& b) {
        return FCaseInsensitive ? AnsiUpperCase(a) == AnsiUpperCase(b) : a == b;
    };
    if (!FStartString.empty() && packet.size() >= FStartString.size() &&
        same(packet.substr(0, FStartString.size()), FStartString))
        packet.erase(0, FStartString.size());
    if (!FStopString.empty()) {
        const AnsiString upperPacket = FCaseInsensitive ? AnsiUpperCase(packet) : packet;
        const AnsiString upperStop = FCaseInsensitive ? AnsiUpperCase(FStopString) : FStopString;
        // Only a first occurrence that closes the packet is removed. With # as both strings, #12#
        // has become 12# by now; the # at 2 ends its 3 characters and goes, leaving 12.
        const auto first = upperPacket.find(upperStop);
        if (first != AnsiString::npos && first + FStopString.size() == packet.size())
            packet.erase(first);
    }
    return packet;
}

void TSerialDataPacket::DoDiscard(const AnsiString& Str) {
    if (OnDiscard)
        OnDiscard(this, Str);
}
void TSerialDataPacket::DoPacket(const AnsiString& Str) {
    if (OnPacket)
        OnPacket(this, Str);
}
void TSerialDataPacket::DoCustomStart(const AnsiString& Str, int& Pos) {
    if (OnCustomStart)
        OnCustomStart(this, Str, Pos);
}
void TSerialDataPacket::DoCustomStop(const AnsiString& Str, int& Pos) {
    if (OnCustomStop)
        OnCustomStop(this, Str, Pos);
}
