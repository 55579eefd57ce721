/*
 * Reads 8-bit text line by line from a file or a resource. Each reader supplies ReadAnsiLine, and
 * the shared ReadLine converts its result with the reader's code page. Eof only peeks, so testing
 * for the end consumes nothing.
 */
#include "localisation/LxAnsiReader.h"

#include "localisation/Lxcommon.h"

std::u16string TLxBaseAnsiReader::ReadLine() {
    return LxStrToWStr(ReadAnsiLine(), CodePage);
}

void TLxAnsiReader::Open() {
    FBytes.Open(Name);
}

bool TLxAnsiReader::Eof() {
    uint8_t Byte;
    return !FBytes.Peek(Byte);
}

AnsiString TLxAnsiReader::ReadAnsiLine() {
    AnsiString Line;
    uint8_t Byte = 0;
    while (FBytes.Peek(Byte)) {
        FBytes.Skip();
        if (Byte == CR_C || Byte == LF_C)
            break;
        Line += static_cast<char>(Byte);
    }
    if (Byte != CR_C && Byte != LF_C)
        return Line;
    // The partner of the break byte belongs to the same line end: "a", CR, LF, CR, LF, "b" gives
    // "a", an empty line and "b".
    const uint8_t Other = Byte == CR_C ? LF_C : CR_C;
    uint8_t Next;
    while (FBytes.Peek(Next) && Next == Other)
        FBytes.Skip();
    return Line;
}

bool TLxResourceAnsiReader::Eof() {
    uint8_t Byte;
    return !FBytes.Peek(Byte);
}

AnsiString TLxResourceAnsiReader::ReadAnsiLine() {
    std::basic_string<uint8_t> Line = LxReadLineSkippingBreaks(FBytes);
    return AnsiString(Line.begin(), Line.end());
}
