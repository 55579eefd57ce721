/*
 * Puts one buffer in front of another stream and uses it either for read-ahead or for pending
 * writes, as FState tells. Read and Write switch direction by flushing or by seeking back over
 * unread bytes, and FUnderlying follows the wrapped stream's position so that the logical one can
 * be computed. Finish writes what is pending once, from whichever destructor reaches it first.
 */
#include "ziparchive/BufferStream.h"

#include "rtl/BytePointers.h"
#include "rtl/Exceptions.h"

#include <algorithm>
#include <unistd.h>

TS_BufferStream::TS_BufferStream(TStream* Stream, int BufferSize)
    : FStream(Stream), FBuffer(new uint8_t[static_cast<size_t>(BufferSize)]), FBufferSize(BufferSize) {}

TS_BufferStream::~TS_BufferStream() {
    try {
        Finish();
    } catch (const Exception&) {
        // A destructor cannot report; callers that care flush first.
    }
}

void TS_BufferStream::Finish() {
    if (FFinished)
        return;
    // Set before flushing, so that a flush that throws is not repeated by the base class's
    // destructor.
    FFinished = true;
    if (FState == bsWrite)
        FlushBuffer();
    if (FWriteThrough && FWritten)
        WriteThrough();
}

int64_t TS_BufferStream::Read(void* Buffer, int64_t Count) {
    if (FState == bsWrite)
        FlushBuffer();
    int64_t done = 0;
    while (done < Count) {
        // A fill that brings nothing ends the read, and the caller gets the smaller count.
        if ((FState != bsRead || FPos >= FEnd) && !FillBuffer())
            break;
        const int64_t n = std::min<int64_t>(Count - done, FEnd - FPos);
        HMemCpy(HugeOffset(Buffer, done), HugeOffset(FBuffer.get(), FPos), static_cast<size_t>(n));
        FPos += static_cast<int>(n);
        done += n;
    }
    return done;
}

int64_t TS_BufferStream::Write(const void* Buffer, int64_t Count) {
    if (FState == bsRead) {
        // Drop the read-ahead and continue at the logical position.
        FUnderlying = FStream->Seek(LogicalPosition(), TSeekOrigin::soBeginning);
        FState = bsUnknown;
        FPos = FEnd = 0;
    }
    int64_t done = 0;
    int64_t buffered = 0; // of this call's bytes, those not yet written on
    while (done < Count) {
        const int64_t n = std::min<int64_t>(Count - done, FBufferSize - FPos);
        HMemCpy(HugeOffset(FBuffer.get(), FPos), HugeOffset(Buffer, done), static_cast<size_t>(n));
        FPos += static_cast<int>(n);
        done += n;
        buffered += n;
        FState = bsWrite;
        if (FPos == FBufferSize) {
            // A flush that writes less ends the write. The buffer wrote earlier calls' bytes ahead of this
            // call's, so of these only those that reached the stream after them are taken.
            const int64_t earlier = FPos - buffered;
            // FlushBuffer is virtual; clearing the count first keeps an override that does not set
            // it from leaving an old value.
            FFlushed = 0;
            if (!FlushBuffer()) {
                // With a 16-byte buffer holding 10 earlier bytes, this call adds 6. If the flush
                // writes 12, only 2 of them got through, and done drops from 6 to 2.
                done -= buffered - std::clamp<int64_t>(FFlushed - earlier, 0, buffered);
                break;
            }
            buffered = 0;
        }
    }
    if (done > 0)
        FWritten = true;
    return done;
}

bool TS_BufferStream::FillBuffer() {
    FEnd = static_cast<int>(FStream->Read(FBuffer.get(), FBufferSize));
    Moved(FEnd);
    FPos = 0;
    FState = FEnd > 0 ? bsRead : bsUnknown;
    AfterFillBuffer();
    return FEnd > 0;
}

bool TS_BufferStream::FlushBuffer() {
    const int64_t n = FPos;
    const int64_t written = n > 0 ? FStream->Write(FBuffer.get(), n) : 0;
    FFlushed = written;
    Moved(written);
    // The buffer is emptied even after a short write; the result is the caller's only sign of it.
    FPos = 0;
    FState = bsUnknown;
    AfterFlushBuffer();
    return written == n;
}

void TS_BufferStream::PutBack(uint8_t Byte) {
    // Only bytes consumed since the last fill can be put back, as a fill resets FPos to 0.
    if (FPos == 0)
        throw EStreamError("Putback overflow");
    FBuffer[static_cast<size_t>(--FPos)] = Byte;
}

bool TS_BufferStream::IsEof() {
    return (FState != bsRead || FPos >= FEnd) && FStream->Position() == FStream->Size();
}

int64_t TS_BufferStream::UnderlyingPosition() {
    // Asked on first need. Until then Moved ignores its counts, because Position will already
    // include them.
    if (FUnderlying < 0)
        FUnderlying = FStream->Position();
    return FUnderlying;
}

void TS_BufferStream::Moved(int64_t Count) {
    if (FUnderlying >= 0)
        FUnderlying += Count;
}

int64_t TS_BufferStream::LogicalPosition() {
    const int64_t underlying = UnderlyingPosition();
    if (FState == bsRead)
        return underlying - (FEnd - FPos);
    if (FState == bsWrite)
        return underlying + FPos;
    return underlying;
}

int64_t TS_BufferStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const int64_t logical = LogicalPosition();
    int64_t target;
    switch (Origin) {
    case TSeekOrigin::soBeginning:
        target = Offset;
        break;
    case TSeekOrigin::soCurrent:
        target = logical + Offset;
        break;
    case TSeekOrigin::soEnd:
        // Pending writes may reach past the stored size: with 100 bytes stored and 20 pending at
        // the end, an Offset of -10 or 10 gives 110.
        target = std::max(FStream->Size(), logical) - (Offset < 0 ? -Offset : Offset);
        break;
    default:
        throw EStreamError("Invalid seek origin (" + std::to_string(static_cast<int>(Origin)) + ")");
    }
    // A seek to the current place keeps the buffer, so merely asking for the position costs no
    // refill.
    if (target == logical)
        return logical;
    if (FState == bsWrite && !FlushBuffer())
        throw EStreamError("\nSeek error");
    FUnderlying = FStream->Seek(target, TSeekOrigin::soBeginning);
    FPos = FEnd = 0;
    FState = bsUnknown;
    return target;
}

void TS_BufferStream::AfterFillBuffer() {
    if (OnAfterFill)
        OnAfterFill(this);
}

void TS_BufferStream::AfterFlushBuffer() {
    if (OnAfterFlush)
        OnAfterFlush(this);
}

TLongNameFileStream::TLongNameFileStream(const std::string& FileName, uint16_t Mode, bool WriteThroughOnClose,
                                         int BufferSize)
    : TS_BufferStream(nullptr, BufferSize), FFile(std::make_unique<TFileStream>(FileName, Mode)) {
    // The base is constructed before FFile exists, so it starts with a null stream and gets the
    // real one here.
    FStream = FFile.get();
    // Write-through applies only to a file that is created or opened with write access.
    FWriteThrough = WriteThroughOnClose && ((Mode & 0xFF00) == fmCreate || (Mode & 0x0003) != 0);
}

TLongNameFileStream::~TLongNameFileStream() {
    try {
        // Has to happen here: by the time the base destructor runs, FFile is gone and WriteThrough
        // no longer reaches this class's version.
        Finish();
    } catch (const Exception&) {
        // Nothing can be reported from a destructor.
    }
}

void TLongNameFileStream::WriteThrough() {
    ::fsync(FFile->Handle());
}
