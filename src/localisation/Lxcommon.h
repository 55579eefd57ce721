// Conversions and file helpers of the localisation units, and the enumerations their readers share.
#pragma once

#include "rtl/Object.h"

#include <string>

enum TLxCharacterSet { lxcsUnicode, lxcsCodePage, lxcsUTF8 };
enum TLxByteOrder { lxboBigEndian, lxboLittleEndian };
enum TLxUnicodeFormat { lxufUTF8, lxufUTF16 };
enum TLxTextFileFormat { lxtffAnsi, lxtffUTF8, lxtffUTF16LE, lxtffUTF16BE };
enum TLxDetectType { lxdtDisabled, lxdtPrompt, lxdtEnabled };

// The file's last-write time as a DOS date-time (date in the high 16 bits); 0 for a missing file or a folder.
int LmFileAge(const AnsiString& FileName, bool Local);
// The same as a date-time value (days since 30 December 1899); 0 when the age is not above 0.
double LmFileDateTime(const AnsiString& FileName, bool Local);
// Text of a code page (0 and 1252 through the run-time library's table, any other through iconv) to UTF-16
// and back; empty when the code page cannot be converted.
std::u16string LxStrToWStr(const AnsiString& Text, int CodePage);
AnsiString LxWStrToStr(const std::u16string& Text, int CodePage);
// Text in a charset that iconv names ("UTF-8", "ISO-8859-1") to Windows-1252; characters the code page
// lacks become "?".
AnsiString LxCharsetToCp1252(const std::string& Text, const char* Charset);
// A new empty file with a unique name in the temporary folder; empty when it cannot be made.
AnsiString LxGetTempFileName(const AnsiString& Prefix);
