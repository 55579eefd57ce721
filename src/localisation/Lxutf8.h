// UTF-8 to and from the 16-bit text of the wide readers.
#pragma once

#include "rtl/Exceptions.h"
#include "rtl/Object.h"

#include <string>

// Undecodable UTF-8, carrying the whole text that failed.
class ELxUTF8 : public Exception {
public:
    ELxUTF8(const AnsiString& Message, std::string Text) : Exception(Message), Text(std::move(Text)) {}
    std::string Text;
};

// Strict decoding: overlong forms, encoded surrogates, code points above U+10FFFF, stray continuation bytes
// and sequences cut short raise ELxUTF8 "Invalid UTF-8 string". Four-byte sequences become surrogate pairs.
std::u16string UTF8ToWideString(const std::string& Text);
// Surrogate pairs become four-byte sequences; a lone surrogate has no UTF-8 form and becomes U+FFFD.
std::string WideStringToUTF8(const std::u16string& Text);
