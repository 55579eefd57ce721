/*
 * Supplies bytes one at a time, with a look ahead that does not consume, from a buffered file or
 * from a resource already in memory.
 */
#include "localisation/LxReaderSource.h"

#include "framework/Resources.h"
#include "rtl/Exceptions.h"

#include <cstring>

void TLxFileBytes::Open(const AnsiString& Name) {
    // Drops the former stream and its buffered bytes, so a failed opening leaves the object closed
    // and empty.
    Close();
    try {
        FStream = std::make_unique<TFileStream>(Name, fmOpenRead | fmShareDenyNone);
    } catch (const EFileStreamError&) {
        throw EInOutError("Could not open the file " + Name);
    }
}

void TLxFileBytes::Close() {
    FStream.reset();
    FCount = FPosition = 0;
}

bool TLxFileBytes::Peek(Unit& Byte) {
    // Refills only when the buffer is used up; a read of 0 bytes is the end.
    if (FPosition >= FCount) {
        if (!FStream)
            return false;
        FCount = static_cast<size_t>(FStream->Read(FBuffer.data(), static_cast<int64_t>(FBuffer.size())));
        FPosition = 0;
        if (FCount == 0)
            return false;
    }
    Byte = FBuffer[FPosition];
    return true;
}

bool TLxFileBytes::SkipMark(const std::string& Mark) {
    uint8_t First;
    // Peek fills the buffer first. The mark is compared within the buffered bytes alone, so the
    // buffer must be at least as long as the mark.
    if (!Peek(First) || FCount - FPosition < Mark.size() ||
        std::memcmp(FBuffer.data() + FPosition, Mark.data(), Mark.size()) != 0)
        return false;
    FPosition += Mark.size();
    return true;
}

void TLxResourceBytes::Open(const AnsiString& Name) {
    const TResourceEntry* Entry = FindResource(Name, "LXDICT");
    if (Entry == nullptr)
        throw EInOutError("Could not open the resource " + Name);
    FData = Entry->Data;
    FSize = Entry->Size;
    FPosition = 0;
}

bool TLxResourceBytes::Peek(Unit& Byte) const {
    if (FPosition >= FSize)
        return false;
    Byte = FData[FPosition];
    return true;
}

bool TLxResourceBytes::SkipMark(const std::string& Mark) {
    if (FSize - FPosition < Mark.size() || std::memcmp(FData + FPosition, Mark.data(), Mark.size()) != 0)
        return false;
    FPosition += Mark.size();
    return true;
}
