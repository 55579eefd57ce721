// A buffered stream over another stream, and its file-backed form through which archives are read and
// extracted files written.
#pragma once

#include "rtl/Stream.h"

#include <functional>
#include <memory>

enum TS_BufferState { bsUnknown, bsRead, bsWrite };

class TS_BufferStream : public TStream {
public:
    // Buffers Stream (not owned).
    TS_BufferStream(TStream* Stream, int BufferSize);
    ~TS_BufferStream() override;

    // Every byte passes through the buffer, whatever the size of the request: FillBuffer whenever it is
    // exhausted, FlushBuffer whenever it is full, so that their handlers see all of it.
    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    // soEnd counts back from the logical end by the magnitude of Offset. A seek that moves empties the
    // buffer.
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

    virtual bool FillBuffer();
    virtual bool FlushBuffer();
    virtual void PutBack(uint8_t Byte);
    bool IsEof();

    std::function<void(TS_BufferStream*)> OnAfterFill, OnAfterFlush;

protected:
    virtual void AfterFillBuffer();
    virtual void AfterFlushBuffer();
    // Asks the system to write the file through to the disk; only a file knows how.
    virtual void WriteThrough() {}
    // The destructor of a derived class that owns the underlying stream flushes before releasing it.
    void Finish();

    TStream* FStream;
    bool FWriteThrough = false;

private:
    int64_t LogicalPosition();
    // The underlying stream's position, asked once and then followed through this stream's own calls
    // (the underlying stream is not moved by anyone else).
    int64_t UnderlyingPosition();
    void Moved(int64_t Count);

    std::unique_ptr<uint8_t[]> FBuffer;
    int FBufferSize;
    int FEnd = 0; // end of valid data in bsRead
    int FPos = 0;
    TS_BufferState FState = bsUnknown;
    int64_t FUnderlying = -1; // not asked yet
    int64_t FFlushed = 0;     // bytes the last flush wrote
    bool FWritten = false;
    bool FFinished = false;
};

class TLongNameFileStream : public TS_BufferStream {
public:
    TLongNameFileStream(const std::string& FileName, uint16_t Mode, bool WriteThroughOnClose, int BufferSize);
    ~TLongNameFileStream() override;
    int GetHandle() const { return FFile->Handle(); }

protected:
    void WriteThrough() override;

private:
    std::unique_ptr<TFileStream> FFile;
};
