/*
 * Supplies decoders with bits from a byte source and with an output window that keeps recent
 * history for back-references. The window passes each filled chunk to the sink and slides the
 * history down.
 */
#include "ziparchive/DecoderIO.h"

namespace {
int AllocationsBeforeFailure = -1;
}

void CheckDecoderAllocation() {
    // With N = 2 two checks pass and the third throws; the counter is then -1, which turns the
    // test off.
    if (AllocationsBeforeFailure >= 0 && AllocationsBeforeFailure-- == 0)
        throw std::bad_alloc();
}

void FailDecoderAllocation(int N) {
    AllocationsBeforeFailure = N;
}

uint32_t TBitReader::ReadBits(unsigned N) {
    if (N > Count) {
        EndOfInput = true;
        uint8_t byte;
        // EndOfInput remains set only if not a single byte could be added.
        while (Count < 25 && NextByte(byte)) {
            Bits |= uint64_t(byte) << Count;
            Count += 8;
            EndOfInput = false;
        }
    }
    const uint32_t value = Peek(N);
    Bits >>= N;
    Count = Count > N ? Count - N : 0;
    return value;
}

TOutputWindow::TOutputWindow(TByteSink& Sink) : FSink(Sink) {
    CheckDecoderAllocation();
    FBuffer.reset(new uint8_t[kHistory + kChunk + kSlack]());
    Pos = FStart = FBuffer.get() + kHistory;
}

void TOutputWindow::Copy(size_t Distance, size_t Length) {
    while (Length > 0) {
        const size_t room = static_cast<size_t>(Limit() - Pos);
        const size_t n = Length < room ? Length : room;
        // Recomputed on each pass because Flush moves Pos. Copying bytewise forwards lets source
        // and target overlap: Distance 1 repeats the last byte.
        const uint8_t* from = Pos - Distance;
        for (size_t i = 0; i < n; ++i)
            Pos[i] = from[i];
        Pos += n;
        Length -= n;
        if (Pos >= Limit())
            Flush();
    }
}

void TOutputWindow::Flush() {
    const size_t n = static_cast<size_t>(Pos - FStart);
    if (n > 0)
        FSink.Write(FStart, n);
    FFlushedTotal += n;
    uint8_t* base = FBuffer.get();
    // The last kHistory bytes move to the front so that distances up to kHistory stay valid.
    std::memmove(base, Pos - kHistory, kHistory);
    Pos = FStart = base + kHistory;
}
