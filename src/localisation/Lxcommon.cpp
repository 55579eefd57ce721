/*
 * Converts text between 8-bit code pages and UTF-16, packs file times into DOS date-times and
 * makes temporary files. Code page text takes one of two paths: a table lookup per character for
 * Windows-1252, or a whole-text iconv call with UTF-16LE bytes as the bridge to char16_t strings.
 * Failure is reported by an empty or zero result instead of an exception raised here. No state is
 * kept between calls.
 */
#include "localisation/Lxcommon.h"

#include "rtl/Cp1252.h"
#include "rtl/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsCp1252(int CodePage) {
    return CodePage == 0 || CodePage == 1252;
}

// Code page 1361 goes to iconv by its name JOHAB; the others follow the CP pattern, so 1250
// becomes "CP1250".
std::string IconvName(int CodePage) {
    return CodePage == 1361 ? "JOHAB" : "CP" + std::to_string(CodePage);
}

// Whole-text conversion; false when iconv does not know the pair or the text does not convert.
bool Iconv(const std::string& Input, const std::string& From, const std::string& To, std::string& Output) {
    // iconv_open takes the target first and the source second, the reverse of this function's
    // parameters.
    iconv_t Cd = iconv_open(To.c_str(), From.c_str());
    if (Cd == reinterpret_cast<iconv_t>(-1))
        return false;
    Output.clear();
    std::string In = Input;
    char* InPtr = In.data();
    size_t InLeft = In.size();
    bool Ok = true;
    // iconv moves InPtr and InLeft past what it has converted, so a full buffer (E2BIG) just means
    // another round with an empty one. Any other error ends the loop, and Output then holds the
    // part converted so far.
    while (InLeft > 0) {
        char Buffer[1024];
        char* OutPtr = Buffer;
        size_t OutLeft = sizeof Buffer;
        size_t Done = iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft);
        Output.append(Buffer, sizeof Buffer - OutLeft);
        if (Done == static_cast<size_t>(-1) && errno != E2BIG) {
            Ok = false;
            break;
        }
    }
    iconv_close(Cd);
    return Ok;
}

// The low byte comes first, so the bytes AC 20 give 0x20AC. An odd last byte is dropped by the
// halved size.
std::u16string Utf16FromBytes(const std::string& Bytes) {
    std::u16string Result(Bytes.size() / 2, u'\0');
    for (size_t I = 0; I < Result.size(); ++I)
        Result[I] = static_cast<char16_t>(static_cast<uint8_t>(Bytes[2 * I]) |
                                          static_cast<uint8_t>(Bytes[2 * I + 1]) << 8);
    return Result;
}

std::string BytesFromUtf16(const std::u16string& Text) {
    std::string Bytes;
    Bytes.reserve(Text.size() * 2);
    for (char16_t C : Text) {
        Bytes += static_cast<char>(C & 0xFF);
        Bytes += static_cast<char>(C >> 8);
    }
    return Bytes;
}

} // namespace

int LmFileAge(const AnsiString& FileName, bool Local) {
    struct stat St {};
    if (::stat(SystemFileName(FileName).c_str(), &St) != 0 || S_ISDIR(St.st_mode))
        return 0;
    std::tm Tm{};
    if (Local)
        localtime_r(&St.st_mtime, &Tm);
    else
        gmtime_r(&St.st_mtime, &Tm);
    // Seven bits of years since 1980, four of month and five of day; tm_year counts from 1900,
    // hence the 80. 5 March 2024 gives 44 << 9 | 3 << 5 | 5 = 0x5865, and 14:30:10 gives 0x73C5
    // below. Seconds are stored in twos, so an odd second is rounded down.
    unsigned Date = static_cast<unsigned>((Tm.tm_year - 80) << 9 | (Tm.tm_mon + 1) << 5 | Tm.tm_mday);
    unsigned Time = static_cast<unsigned>(Tm.tm_hour << 11 | Tm.tm_min << 5 | Tm.tm_sec / 2);
    return static_cast<int>(Date << 16 | Time);
}

double LmFileDateTime(const AnsiString& FileName, bool Local) {
    int Age = LmFileAge(FileName, Local);
    if (Age <= 0)
        return 0;
    unsigned Date = static_cast<unsigned>(Age) >> 16, Time = static_cast<unsigned>(Age) & 0xFFFF;
    std::tm Tm{};
    Tm.tm_year = static_cast<int>(Date >> 9) + 80;
    Tm.tm_mon = static_cast<int>((Date >> 5) & 15) - 1;
    Tm.tm_mday = static_cast<int>(Date & 31);
    Tm.tm_hour = 12; // midday keeps the day whatever the offset timegm leaves
    long Days = static_cast<long>(timegm(&Tm) / 86400) + 25569; // 1970-01-01 is day 25569
    // Undoes the packing: 0x73C5 is 14 hours, 30 minutes and 5 double seconds, or 52210 seconds.
    // With 5 March 2024 as day 45356 the result is about 45356.604.
    double Seconds = (Time >> 11) * 3600.0 + ((Time >> 5) & 63) * 60.0 + (Time & 31) * 2.0;
    return static_cast<double>(Days) + Seconds / 86400.0;
}

std::u16string LxStrToWStr(const AnsiString& Text, int CodePage) {
    if (Text.empty())
        return {};
    if (IsCp1252(CodePage)) {
        std::u16string Result;
        for (char C : Text)
            Result += static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(C)));
        return Result;
    }
    std::string Bytes;
    // Naming UTF-16LE, not plain UTF-16, fixes the byte order that Utf16FromBytes expects and
    // keeps a byte-order mark out of the result.
    if (!Iconv(Text, IconvName(CodePage), "UTF-16LE", Bytes))
        return {};
    return Utf16FromBytes(Bytes);
}

AnsiString LxWStrToStr(const std::u16string& Text, int CodePage) {
    if (Text.empty())
        return {};
    if (IsCp1252(CodePage)) {
        AnsiString Result;
        for (char16_t C : Text) {
            // A negative answer means the page has no such character. The loss stays with that one
            // character, while a failed iconv conversion below empties the whole text.
            int Byte = UnicodeToCp1252(C);
            Result += Byte < 0 ? '?' : static_cast<char>(Byte);
        }
        return Result;
    }
    std::string Out;
    if (!Iconv(BytesFromUtf16(Text), "UTF-16LE", IconvName(CodePage), Out))
        return {};
    return Out;
}

AnsiString LxCharsetToCp1252(const std::string& Text, const char* Charset) {
    std::string Utf8 = Text;
    std::string From = Charset;
    // Text already in UTF-8 skips iconv. If the conversion from another charset fails, the input
    // itself is read as UTF-8 instead of being dropped.
    if (From != "UTF-8" && From != "utf8" && !Iconv(Text, From, "UTF-8", Utf8))
        return Utf8ToCp1252(Text);
    // Narrow and plain no-break spaces serve as group separators; the code page has the plain one.
    for (size_t At; (At = Utf8.find("\u202F")) != std::string::npos;)
        Utf8.replace(At, 3, "\u00A0");
    return Utf8ToCp1252(Utf8);
}

AnsiString LxGetTempFileName(const AnsiString& Prefix) {
    const char* Dir = std::getenv("TMPDIR");
    std::string Template =
        std::string(Dir != nullptr && *Dir != '\0' ? Dir : "/tmp") + "/" + SystemFileName(Prefix) + "XXXXXX";
    // mkostemp replaces the six X's in place and creates the file, so the name is already taken
    // when it is returned. The descriptor is closed again, but the file stays and is the caller's
    // to delete.
    int Fd = ::mkostemp(Template.data(), O_CLOEXEC);
    if (Fd < 0)
        return {};
    ::close(Fd);
    return FromSystemFileName(Template);
}
