// What every decoder reads from and writes to: a source of compressed pieces, a bit reader over it, and a
// window that keeps the last 32 KB of output for matches and hands the output on in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

// The member's compressed bytes, one piece at a time.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Points Data at the next piece and answers its length; 0 once the member's bytes are used up.
    virtual size_t Refill(const uint8_t*& Data) = 0;
};

// Where decoded bytes go.
class TByteSink {
public:
    virtual ~TByteSink() = default;
    virtual void Write(const uint8_t* Data, size_t Count) = 0;
};

// Raised inside a decoder for data it cannot decode; the decoder answers Result.
struct TDecodeError {
    int Result = 1;
};

// What every decoder answers when a block it needs cannot be allocated.
constexpr int kDecoderOutOfMemory = 3;

// Called before each block a decoder allocates (windows and tables): raises std::bad_alloc when a test has
// chosen this allocation to fail.
void CheckDecoderAllocation();
// Tests: the Nth decoder allocation from now (0: the next one) fails, once; -1 lets every one succeed.
void FailDecoderAllocation(int N);

// Runs a decoder's work and turns its failures into its result: TDecodeError's result, or
// kDecoderOutOfMemory when memory ran out.
template <class Work>
int RunDecoder(Work&& Body) {
    try {
        return Body();
    } catch (const TDecodeError& Error) {
        return Error.Result;
    } catch (const std::bad_alloc&) {
        return kDecoderOutOfMemory;
    }
}

// The low N bits set, for N from 0 to 16.
constexpr uint16_t mask_bits[17] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F, 0x007F, 0x00FF,
                                    0x01FF, 0x03FF, 0x07FF, 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};

// Bits least significant first. Past the end of the member it feeds zero bytes, but consuming any of them
// is an error: a truncated member ends instead of decoding padding.
class TBitReader {
public:
    explicit TBitReader(TByteSource& Source) : FSource(Source) {}

    uint64_t Bits = 0;  // pending bits, next bit lowest
    unsigned Count = 0; // valid bits in Bits (padding included)
    const uint8_t* Next = nullptr;
    const uint8_t* End = nullptr;

    bool NextByte(uint8_t& Byte) {
        if (Next == End && !Fill())
            return false;
        Byte = *Next++;
        return true;
    }
    // Makes at least N (up to 56) bits available.
    void Need(unsigned N) {
        while (Count < N) {
            uint8_t byte = 0;
            if (!NextByte(byte))
                FPadBits += 8;
            Bits |= uint64_t(byte) << Count;
            Count += 8;
        }
    }
    // Tops the buffer up to 56 or more bits in one load while the current piece has eight bytes left.
    bool FastRefill() {
        if (End - Next < 8)
            return false;
        uint64_t word;
        std::memcpy(&word, Next, 8);
        Bits |= word << Count;
        Next += (63 - Count) >> 3;
        Count |= 56;
        return true;
    }
    // The next N bits, N up to 16.
    uint32_t Peek(unsigned N) const { return static_cast<uint32_t>(Bits) & mask_bits[N]; }
    void Drop(unsigned N) {
        Bits >>= N;
        Count -= N;
        if (Count < FPadBits)
            throw TDecodeError{};
    }
    uint32_t Take(unsigned N) {
        Need(N);
        const uint32_t value = Peek(N);
        Drop(N);
        return value;
    }
    void AlignToByte() { Drop(Count & 7); }

    // The read used by shrink and reduce: tops up to 25 bits when fewer than N are held; EndOfInput tells
    // that not a single byte could be added. Missing bits read as zero.
    uint32_t ReadBits(unsigned N);
    bool EndOfInput = false;

private:
    bool Fill() {
        const size_t n = FSource.Refill(Next);
        End = Next + n;
        return n > 0;
    }
    TByteSource& FSource;
    unsigned FPadBits = 0;
};

// Output with 32 KB of history in front. Bytes before the first output read as zero.
class TOutputWindow {
public:
    static constexpr size_t kHistory = 32768;
    static constexpr size_t kChunk = 1 << 18;
    static constexpr size_t kSlack = 512; // room for a longest match and for copies that overrun by 8

    explicit TOutputWindow(TByteSink& Sink);

    // Output may run up to here before Flush must be called.
    uint8_t* Limit() { return FBuffer.get() + kHistory + kChunk; }
    uint8_t* Pos = nullptr;
    // Bytes produced so far, up to Pos.
    uint64_t Produced() const { return FFlushedTotal + (Pos - FStart); }

    void Put(uint8_t Byte) {
        *Pos++ = Byte;
        if (Pos >= Limit())
            Flush();
    }
    // Copies Length bytes from Distance back (at most kHistory), byte by byte where they overlap.
    void Copy(size_t Distance, size_t Length);
    // Hands the bytes since the last flush to the sink and keeps the last kHistory as history.
    void Flush();

private:
    TByteSink& FSink;
    std::unique_ptr<uint8_t[]> FBuffer;
    uint8_t* FStart = nullptr;
    uint64_t FFlushedTotal = 0;
};
