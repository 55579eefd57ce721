// What the line readers read from: a file through a buffer of fixed size (the size is no limit on the length
// of a line), a resource in memory, and 16-bit units over either. The line-splitting rules shared by the
// readers work on any of them.
#pragma once

#include "rtl/Object.h"
#include "rtl/Stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TLxFileBytes {
public:
    using Unit = uint8_t;

    explicit TLxFileBytes(size_t BufferSize) : FBuffer(BufferSize) {}
    // Raises EInOutError "Could not open the file <name>".
    void Open(const AnsiString& Name);
    void Close();
    bool IsOpen() const { return FStream != nullptr; }
    // The next byte without taking it; false at the end of the file.
    bool Peek(Unit& Byte);
    // Takes the byte the last successful Peek gave.
    void Skip() { ++FPosition; }
    // At the start of the file: takes the mark when the file begins with it.
    bool SkipMark(const std::string& Mark);
    // The file's position, after the buffered bytes.
    int64_t Position() const { return FStream ? FStream->Position() : 0; }

private:
    std::unique_ptr<TFileStream> FStream;
    std::vector<uint8_t> FBuffer;
    size_t FCount = 0;
    size_t FPosition = 0;
};

class TLxResourceBytes {
public:
    using Unit = uint8_t;

    // Raises EInOutError "Could not open the resource <name>" when the program has no such "LXDICT" resource.
    void Open(const AnsiString& Name);
    bool Peek(Unit& Byte) const;
    void Skip() { ++FPosition; }
    bool SkipMark(const std::string& Mark);
    int64_t Position() const { return static_cast<int64_t>(FPosition); }
    size_t Size() const { return FSize; }

private:
    const uint8_t* FData = nullptr;
    size_t FSize = 0;
    size_t FPosition = 0;
};

// 16-bit units over a byte source in either byte order; an odd last byte is dropped.
template <class Bytes>
class TLxUnits {
public:
    using Unit = char16_t;

    explicit TLxUnits(Bytes& Source) : FSource(Source) {}
    bool LittleEndian = true;

    bool Peek(Unit& Value) {
        if (!FHas) {
            uint8_t First, Second;
            if (!FSource.Peek(First))
                return false;
            FSource.Skip();
            if (!FSource.Peek(Second))
                return false;
            FSource.Skip();
            FUnit = LittleEndian ? static_cast<char16_t>(First | Second << 8)
                                 : static_cast<char16_t>(First << 8 | Second);
            FHas = true;
        }
        Value = FUnit;
        return true;
    }
    void Skip() { FHas = false; }
    void Reset() { FHas = false; }

private:
    Bytes& FSource;
    char16_t FUnit = 0;
    bool FHas = false;
};

template <class Source>
bool LxIsLineBreak(typename Source::Unit U) {
    return U == '\r' || U == '\n';
}

// The units up to a carriage return or line feed (or the end); then every following carriage return and
// line feed is skipped, so no empty line ever comes out.
template <class Source>
std::basic_string<typename Source::Unit> LxReadLineSkippingBreaks(Source& From) {
    std::basic_string<typename Source::Unit> Line;
    typename Source::Unit U;
    while (From.Peek(U) && !LxIsLineBreak<Source>(U)) {
        Line += U;
        From.Skip();
    }
    while (From.Peek(U) && LxIsLineBreak<Source>(U))
        From.Skip();
    return Line;
}
