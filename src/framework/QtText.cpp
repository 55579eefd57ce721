#include "framework/QtText.h"

#include "rtl/Cp1252.h"

QString AnsiToQString(const AnsiString& Text) {
    QString Result;
    Result.reserve(qsizetype(Text.size()));
    for (unsigned char Byte : Text)
        Result.append(QChar(char16_t(Cp1252ToUnicode(Byte))));
    return Result;
}
