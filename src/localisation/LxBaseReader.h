// The line readers under the text-file dictionaries: a name (a file or a resource of type "LXDICT"), opened,
// read line by line until Eof, closed. Each reader is made, used and freed by one operation.
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <string>

inline constexpr char CR_C = 13;
inline constexpr char LF_C = 10;

class TLxBaseReader : public TObject {
public:
    AnsiString Name;

    virtual int64_t GetPosition() = 0;
    // Raises EInOutError "Could not open the file <name>" or "Could not open the resource <name>".
    virtual void Open() = 0;
    virtual void Close() {}
    virtual bool Eof() = 0;
    virtual std::u16string ReadLine() = 0;
};

// Readers of 8-bit text in a code page (1252 unless set).
class TLxBaseAnsiReader : public TLxBaseReader {
public:
    int CodePage = 1252;

    virtual AnsiString ReadAnsiLine() = 0;
    std::u16string ReadLine() override;
};
