/*
 * Converts between Windows-1252 bytes and Qt's UTF-16 strings, one unit at a time.
 */
#include "framework/QtText.h"

#include "rtl/Cp1252.h"

QString AnsiToQString(const AnsiString& Text) {
    QString Result;
    Result.reserve(qsizetype(Text.size()));
    // Bytes are taken as unsigned so that codes from 128 up do not turn negative.
    for (unsigned char Byte : Text)
        Result.append(QChar(char16_t(Cp1252ToUnicode(Byte))));
    return Result;
}

AnsiString QStringToAnsi(const QString& Text) {
    AnsiString Result;
    Result.reserve(size_t(Text.size()));
    for (QChar Char : Text) {
        const int Byte = UnicodeToCp1252(Char.unicode());
        Result.push_back(Byte < 0 ? '?' : char(Byte));
    }
    return Result;
}
