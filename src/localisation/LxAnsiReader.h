// The 8-bit line readers: a file, whose empty lines come out as empty lines, and a resource, whose runs of
// line breaks are skipped as one.
#pragma once

#include "localisation/LxBaseReader.h"
#include "localisation/LxReaderSource.h"

class TLxAnsiReader : public TLxBaseAnsiReader {
public:
    int64_t GetPosition() override { return FBytes.Position(); }
    void Open() override;
    void Close() override { FBytes.Close(); }
    bool Eof() override;
    // A carriage return, a line feed, or the pair in either order ends a line; the same break byte again
    // starts the next (empty) line.
    AnsiString ReadAnsiLine() override;

private:
    TLxFileBytes FBytes{256};
};

class TLxResourceAnsiReader : public TLxBaseAnsiReader {
public:
    int64_t GetPosition() override { return FBytes.Position(); }
    void Open() override { FBytes.Open(Name); }
    bool Eof() override;
    AnsiString ReadAnsiLine() override;

private:
    TLxResourceBytes FBytes;
};
