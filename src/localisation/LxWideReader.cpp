/*
 * Reads text line by line as UTF-16 strings from UTF-8 or UTF-16 sources, and tells text file
 * formats apart by their byte order mark. Each reader is opened first, which skips a mark, and
 * then Eof and ReadLine are called in turn on the same buffered source. UTF-8 lines are decoded
 * after they have been collected, while UTF-16 goes through a unit layer that applies the byte
 * order. The functions at the end convert between format values and reader settings and create a
 * matching reader.
 */
#include "localisation/LxWideReader.h"

#include "localisation/Lxutf8.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"

namespace {

const std::string Utf8Mark = "\xEF\xBB\xBF";
const std::string LittleEndianMark = "\xFF\xFE";
const std::string BigEndianMark = "\xFE\xFF";

std::u16string DecodeUtf8(const std::basic_string<uint8_t>& Bytes) {
    return UTF8ToWideString(std::string(Bytes.begin(), Bytes.end()));
}

// Takes a UTF-16 mark and sets the byte order it names; false when there is none.
template <class Bytes>
bool TakeUtf16Mark(Bytes& From, TLxUnits<Bytes>& Units) {
    if (From.SkipMark(LittleEndianMark))
        Units.LittleEndian = true;
    else if (From.SkipMark(BigEndianMark))
        Units.LittleEndian = false;
    else
        return false;
    return true;
}

// Peeks without consuming, so Eof can be asked repeatedly and the next ReadLine still gets the
// unit.
template <class Source>
bool AtEnd(Source& From) {
    typename Source::Unit U;
    return !From.Peek(U);
}

} // namespace

void TLxUTF8Reader::Open() {
    FBytes.Open(Name);
    FBytes.SkipMark(Utf8Mark);
}

bool TLxUTF8Reader::Eof() {
    return AtEnd(FBytes);
}

std::u16string TLxUTF8Reader::ReadLine() {
    // The whole line is gathered as bytes before decoding, so a multi-byte sequence is not cut at
    // a buffer boundary.
    return DecodeUtf8(LxReadLineSkippingBreaks(FBytes));
}

TLxUTF16Reader::TLxUTF16Reader(TLxByteOrder ByteOrder) : TLxWideReader(512) {
    FUnits.LittleEndian = ByteOrder != lxboBigEndian;
}

void TLxUTF16Reader::Open() {
    FBytes.Open(Name);
    FUnits.Reset();
    // A mark in the file overrides the byte order given to the constructor.
    TakeUtf16Mark(FBytes, FUnits);
}

bool TLxUTF16Reader::Eof() {
    return AtEnd(FUnits);
}

std::u16string TLxUTF16Reader::ReadLine() {
    return LxReadLineSkippingBreaks(FUnits);
}

void TLxResourceUTF8Reader::Open() {
    FBytes.Open(Name);
    FBytes.SkipMark(Utf8Mark);
}

bool TLxResourceUTF8Reader::Eof() {
    return AtEnd(FBytes);
}

std::u16string TLxResourceUTF8Reader::ReadLine() {
    return DecodeUtf8(LxReadLineSkippingBreaks(FBytes));
}

void TLxResourceUTF16Reader::Open() {
    FBytes.Open(Name);
    FUnits.Reset();
    // Little-endian is the default for a resource without a mark, so it must be set before the
    // mark is looked for.
    FUnits.LittleEndian = true;
    TakeUtf16Mark(FBytes, FUnits);
}

bool TLxResourceUTF16Reader::Eof() {
    return AtEnd(FUnits);
}

// Ends a line at LF, CR, CR LF or CR CR, and keeps empty lines: "a", LF, LF, "b" gives "a", "" and
// "b". A last line without a break is returned as it is. At the end of the source the result is
// empty too, so only Eof tells that from an empty line.
std::u16string TLxResourceUTF16Reader::ReadLine() {
    std::u16string Line;
    char16_t U;
    while (FUnits.Peek(U)) {
        FUnits.Skip();
        if (U == WIDE_LF_C)
            break;
        if (U == WIDE_CR_C) {
            // Only a line break goes with the carriage return: a text after a lone one is kept.
            if (FUnits.Peek(U) && (U == WIDE_LF_C || U == WIDE_CR_C))
                FUnits.Skip();
            break;
        }
        Line += U;
    }
    return Line;
}

// Only the two UTF-16 marks are recognised. A file shorter than two bytes, or one that raises
// EFileStreamError, is reported as lxtffAnsi, so callers get no sign of a failed open.
TLxTextFileFormat GetTextFileFormat(const AnsiString& FileName) {
    try {
        TFileStream File(FileName, fmOpenRead | fmShareDenyNone);
        uint8_t Mark[2];
        if (File.Read(Mark, 2) == 2) {
            if (Mark[0] == 0xFF && Mark[1] == 0xFE)
                return lxtffUTF16LE;
            if (Mark[0] == 0xFE && Mark[1] == 0xFF)
                return lxtffUTF16BE;
        }
    } catch (const EFileStreamError&) {
    }
    return lxtffAnsi;
}

bool HasByteOrderMark(const AnsiString& FileName) {
    TLxTextFileFormat Format = GetTextFileFormat(FileName);
    return Format == lxtffUTF16LE || Format == lxtffUTF16BE;
}

void GetCharacterSet(TLxTextFileFormat Format, TLxCharacterSet& CharacterSet, TLxUnicodeFormat& UnicodeFormat,
                     TLxByteOrder& ByteOrder) {
    // Set first so that both outputs are defined for the formats without a byte order of their
    // own.
    UnicodeFormat = lxufUTF8;
    ByteOrder = lxboLittleEndian;
    switch (Format) {
    case lxtffAnsi:
        CharacterSet = lxcsCodePage;
        break;
    case lxtffUTF8:
        CharacterSet = lxcsUTF8;
        break;
    case lxtffUTF16LE:
    case lxtffUTF16BE:
        CharacterSet = lxcsUnicode;
        UnicodeFormat = lxufUTF16;
        ByteOrder = Format == lxtffUTF16LE ? lxboLittleEndian : lxboBigEndian;
        break;
    }
}

TLxTextFileFormat GetTextFileFormatEx(TLxCharacterSet CharacterSet, TLxByteOrder ByteOrder) {
    if (CharacterSet == lxcsCodePage)
        return lxtffAnsi;
    if (CharacterSet == lxcsUTF8)
        return lxtffUTF8;
    // The byte order counts only here; the code page and UTF-8 cases above ignore it.
    return ByteOrder == lxboLittleEndian ? lxtffUTF16LE : lxtffUTF16BE;
}

// The reader is allocated with new and passes to the caller, still unopened. ByteOrder has no
// effect for UTF-8.
TLxWideReader* AllocWideReader(TLxUnicodeFormat Format, TLxByteOrder ByteOrder) {
    if (Format == lxufUTF16)
        return new TLxUTF16Reader(ByteOrder);
    return new TLxUTF8Reader;
}
