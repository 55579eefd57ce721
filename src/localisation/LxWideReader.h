// The Unicode line readers (UTF-8 and UTF-16, files and resources), the detection of a text file's encoding
// by its byte-order mark, and the choice of a reader by encoding. Runs of line breaks are skipped as one, so
// these readers never return an empty line. A byte-order mark at the start is taken, never handed on.
#pragma once

#include "localisation/LxBaseReader.h"
#include "localisation/LxReaderSource.h"
#include "localisation/Lxcommon.h"

inline constexpr char16_t WIDE_TAB_C = 9;
inline constexpr char16_t WIDE_LF_C = 10;
inline constexpr char16_t WIDE_CR_C = 13;
inline constexpr char16_t UTF16LE_TAG_C = 0xFEFF;
inline constexpr char16_t UTF16BE_TAG_C = 0xFFFE;

class TLxBaseWideReader : public TLxBaseReader {};

class TLxWideReader : public TLxBaseWideReader {
public:
    int64_t GetPosition() override { return FBytes.Position(); }
    void Close() override { FBytes.Close(); }

protected:
    explicit TLxWideReader(size_t BufferSize) : FBytes(BufferSize) {}
    TLxFileBytes FBytes;
};

// Lines are decoded strictly (ELxUTF8 for bad UTF-8).
class TLxUTF8Reader : public TLxWideReader {
public:
    TLxUTF8Reader() : TLxWideReader(256) {}
    void Open() override;
    bool Eof() override;
    std::u16string ReadLine() override;
};

// The byte order given here serves a file without a mark; a mark decides it otherwise.
class TLxUTF16Reader : public TLxWideReader {
public:
    explicit TLxUTF16Reader(TLxByteOrder ByteOrder = lxboLittleEndian);
    void Open() override;
    bool Eof() override;
    std::u16string ReadLine() override;
    bool LittleEndian() const { return FUnits.LittleEndian; }

private:
    TLxUnits<TLxFileBytes> FUnits{FBytes};
};

class TLxResourceWideReader : public TLxBaseWideReader {
public:
    int64_t GetPosition() override { return FBytes.Position(); }

protected:
    TLxResourceBytes FBytes;
};

class TLxResourceUTF8Reader : public TLxResourceWideReader {
public:
    void Open() override;
    bool Eof() override;
    std::u16string ReadLine() override;
};

// Units in the machine's (little-endian) order unless a mark says otherwise. A line ends at a line feed, or
// at a carriage return together with one line break after it.
class TLxResourceUTF16Reader : public TLxResourceWideReader {
public:
    int64_t GetPosition() override { return FBytes.Position() / 2; }
    void Open() override;
    bool Eof() override;
    std::u16string ReadLine() override;

private:
    TLxUnits<TLxResourceBytes> FUnits{FBytes};
};

// lxtffUTF16LE / lxtffUTF16BE for a file starting with FF FE / FE FF; lxtffAnsi otherwise, also for a missing
// file and for a UTF-8 mark.
TLxTextFileFormat GetTextFileFormat(const AnsiString& FileName);
bool HasByteOrderMark(const AnsiString& FileName);
// The Unicode format and byte order are lxufUTF8 and lxboLittleEndian unless the format names others.
void GetCharacterSet(TLxTextFileFormat Format, TLxCharacterSet& CharacterSet, TLxUnicodeFormat& UnicodeFormat,
                     TLxByteOrder& ByteOrder);
TLxTextFileFormat GetTextFileFormatEx(TLxCharacterSet CharacterSet, TLxByteOrder ByteOrder);
TLxWideReader* AllocWideReader(TLxUnicodeFormat Format, TLxByteOrder ByteOrder);
