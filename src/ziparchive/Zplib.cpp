/*
 * Helper routines for the archive code: percentages, separators in names, conversion between
 * packed MS-DOS stamps, day-count values and Unix time, moving and copying files, and lookup of
 * names regardless of case. Stamps that may be out of range go through GoodTimeStamp first, then
 * SplitDos takes them apart; day counts start at 30 December 1899 with the time as the fraction.
 * File names are turned by SystemFileName into the form system calls take and by
 * FromSystemFileName back. Failures mostly come back as false, an empty string or the unchanged
 * name; ChDirectory throws instead.
 */
#include "ziparchive/Zplib.h"

#include "framework/Dialogs.h"
#include "platform/OemCodePage.h"
#include "rtl/FileUtils.h"
#include "rtl/ReplacedFile.h"
#include "rtl/SysUtils.h"
#include "ziparchive/ZipExceptions.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int64_t zpmin(int64_t A, int64_t B) {
    return A < B ? A : B;
}
int64_t zpmax(int64_t A, int64_t B) {
    return A > B ? A : B;
}

// Adding half of Total before the integer division rounds to the nearest percent: 2 of 3 gives
// (200 + 1) / 3 = 67. A Total below 1 gives 0, which also avoids dividing by zero, and a Part
// larger than Total is held at 100.
int CRate(int64_t Total, int64_t Part) {
    if (Total < 1)
        return 0;
    return static_cast<int>(std::min<int64_t>(100, (Part * 100 + Total / 2) / Total));
}

// Same rounding as CRate, done in floating point so that the multiplication by 100 cannot overflow
// an integer.
int CBigRate(double Done, double Total) {
    if (Total <= 0)
        return 0;
    return static_cast<int>(std::min(100.0, std::floor(Done * 100.0 / Total + 0.5)));
}

void DOSToUnixFilename(AnsiString& Name) {
    std::replace(Name.begin(), Name.end(), '\\', '/');
}
void UnixToDOSFilename(AnsiString& Name) {
    std::replace(Name.begin(), Name.end(), '/', '\\');
}

AnsiString LeftStr(const AnsiString& Text, size_t N) {
    return Text.substr(0, N);
}
// The size test must come first: with N larger than the text the unsigned subtraction would wrap
// to a huge offset and substr would throw.
AnsiString RightStr(const AnsiString& Text, size_t N) {
    return N >= Text.size() ? Text : Text.substr(Text.size() - N);
}

// Besides "*" and "?", the characters "<", ">" and "|" count too, so a name holding one of them is
// treated as a mask.
bool IsWildCard(const AnsiString& Text) {
    return Text.find_first_of("*?<>|") != AnsiString::npos;
}

// Clamps each field separately and leaves a stamp already in range untouched: 0 becomes 1 January
// 1980, 00:00:00, since day and month are raised to 1. The day is not checked against the month's
// length, so 31 February passes through; SplitDos is what rejects it.
uint32_t GoodTimeStamp(uint32_t DosDateTime) {
    uint32_t seconds2 = DosDateTime & 0x1F, minute = (DosDateTime >> 5) & 0x3F,
             hour = (DosDateTime >> 11) & 0x1F;
    uint32_t day = (DosDateTime >> 16) & 0x1F, month = (DosDateTime >> 21) & 0x0F,
             year = (DosDateTime >> 25) & 0x7F;
    if (hour <= 23 && minute < 60 && seconds2 < 30 && year < 120 && day != 0 && month >= 1 && month <= 12)
        return DosDateTime;
    seconds2 = std::min<uint32_t>(seconds2, 29);
    minute = std::min<uint32_t>(minute, 59);
    hour = std::min<uint32_t>(hour, 23);
    day = std::max<uint32_t>(day, 1);
    month = std::clamp<uint32_t>(month, 1, 12);
    year = std::min<uint32_t>(year, 119);
    return year << 25 | month << 21 | day << 16 | hour << 11 | minute << 5 | seconds2;
}

namespace {

// All six outputs are filled before the checks, so they hold the raw fields even when the result
// is false; DosDateTimeToUnixTime depends on that. Seconds are stored in steps of two, so a field
// of 30 or 31 gives 60 or 62 and is refused.
bool SplitDos(uint32_t DosDateTime, int& Year, int& Month, int& Day, int& Hour, int& Minute, int& Second) {
    Year = 1980 + static_cast<int>((DosDateTime >> 25) & 0x7F);
    Month = static_cast<int>((DosDateTime >> 21) & 0x0F);
    Day = static_cast<int>((DosDateTime >> 16) & 0x1F);
    Hour = static_cast<int>((DosDateTime >> 11) & 0x1F);
    Minute = static_cast<int>((DosDateTime >> 5) & 0x3F);
    Second = static_cast<int>(DosDateTime & 0x1F) * 2;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12 || Day < 1 || Hour > 23 || Minute > 59 || Second > 59)
        return false;
    const bool leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    return Day <= days[Month - 1] + (Month == 2 && leap ? 1 : 0);
}

// Days from 30 December 1899 to the given civil date.
int64_t DaysSince1899(int Year, int Month, int Day) {
    const std::chrono::sys_days date =
        std::chrono::year_month_day{std::chrono::year{Year}, std::chrono::month{static_cast<unsigned>(Month)},
                                    std::chrono::day{static_cast<unsigned>(Day)}};
    const std::chrono::sys_days base =
        std::chrono::year_month_day{std::chrono::year{1899}, std::chrono::December, std::chrono::day{30}};
    return (date - base).count();
}

} // namespace

// Result is left unassigned when the stamp is no real date, so callers must test the return value
// before using it.
bool DosDateTimeToDateTime(uint32_t DosDateTime, TDateTime& Result) {
    int y, mo, d, h, mi, s;
    if (!SplitDos(DosDateTime, y, mo, d, h, mi, s))
        return false;
    Result = static_cast<double>(DaysSince1899(y, mo, d)) + (h * 3600 + mi * 60 + s) / 86400.0;
    return true;
}

// Values outside 1980 to 2099 are pinned to the first or last stamp that GoodTimeStamp accepts.
// Example: 29221.5 is noon on 1 January 1980, giving year 0, month 1, day 1, hour 12.
uint32_t DateTimeToDosDateTime(TDateTime Value) {
    constexpr uint32_t first = 0 << 25 | 1 << 21 | 1 << 16;
    constexpr uint32_t last = 119u << 25 | 12 << 21 | 31 << 16 | 23 << 11 | 59 << 5 | 29;
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here and never reaches the conversion to an integer.
    if (!(Value >= DaysSince1899(1980, 1, 1)))
        return first;
    if (Value >= DaysSince1899(2100, 1, 1))
        return last;
    const auto days = static_cast<int64_t>(std::floor(Value));
    // A time held as a fraction of a day can fall just short of its whole second; the small
    // addition stops truncation from losing that second. The limit of 86399 keeps the addition
    // from producing hour 24.
    const auto seconds = std::min<int64_t>(86399, static_cast<int64_t>((Value - days) * 86400.0 + 1e-6));
    const std::chrono::sys_days base =
        std::chrono::year_month_day{std::chrono::year{1899}, std::chrono::December, std::chrono::day{30}};
    const std::chrono::year_month_day date{base + std::chrono::days{days}};
    const auto year = static_cast<uint32_t>(static_cast<int>(date.year()) - 1980);
    const auto month = static_cast<unsigned>(date.month()), day = static_cast<unsigned>(date.day());
    const auto hour = static_cast<uint32_t>(seconds / 3600),
               minute = static_cast<uint32_t>(seconds / 60 % 60);
    // Odd seconds are rounded down: 57 is stored as 28 and reads back as 56.
    const auto seconds2 = static_cast<uint32_t>(seconds % 60 / 2);
    return year << 25 | month << 21 | day << 16 | hour << 11 | minute << 5 | seconds2;
}

int64_t DosDateTimeToUnixTime(uint32_t DosDateTime) {
    int y, mo, d, h, mi, s;
    // The result can be ignored because the fields are filled anyway and GoodTimeStamp leaves only
    // the day possibly too large. mktime carries such a day over, so 31 February 2023 becomes 3
    // March.
    SplitDos(GoodTimeStamp(DosDateTime), y, mo, d, h, mi, s);
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // A negative value lets mktime work out whether daylight saving time applies on that date; the
    // stamp is taken as local time.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

TDateTime UnixTimeToDateTime(int64_t Seconds) {
    const std::time_t t = static_cast<std::time_t>(Seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<double>(DaysSince1899(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)) +
           (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
}

TDateTime NowAsDateTime() {
    return UnixTimeToDateTime(static_cast<int64_t>(std::time(nullptr)));
}

// Falls back to the current time both when FileAge reports -1 and when the clamped stamp still
// names a day its month lacks.
TDateTime FileDate(const AnsiString& FileName) {
    const int age = FileAge(FileName);
    TDateTime value;
    return age != -1 && DosDateTimeToDateTime(GoodTimeStamp(static_cast<uint32_t>(age)), value)
               ? value
               : NowAsDateTime();
}

namespace {

AnsiString DrivePart(const AnsiString& Path) {
    return Path.size() >= 2 && Path[1] == ':' ? Path.substr(0, 2) : AnsiString();
}

// lstat does not follow links, so a link whose target is gone still counts as an existing entry.
bool Exists(const AnsiString& Path) {
    struct stat st {};
    return ::lstat(SystemFileName(Path).c_str(), &st) == 0;
}

// The folder an entry lies in ("." for a bare name).
std::string FolderOf(const AnsiString& Path) {
    const AnsiString folder = ExtractFilePath(Path);
    return folder.empty() ? std::string(".") : SystemFileName(folder);
}

} // namespace

// Moves the file, so after success Source is normally gone. Directories are refused, and so is a
// target folder on another device, because rename works only within one file system; FileCopy then
// falls back to a real copy.
bool DoRenameCopy(const AnsiString& Source, const AnsiString& Target) {
    struct stat source {
    }, folder{};
    if (::lstat(SystemFileName(Source).c_str(), &source) != 0 || S_ISDIR(source.st_mode) ||
        ::stat(FolderOf(Target).c_str(), &folder) != 0 || source.st_dev != folder.st_dev)
        return false;
    // One step that replaces an existing target: it is the old file until then, the moved one afterwards.
    return ::rename(SystemFileName(Source).c_str(), SystemFileName(Target).c_str()) == 0;
}

// The move is tried first and the copy only when it fails, so callers must not count on Source
// still being there. The message box appears only when both have failed.
bool FileCopy(const AnsiString& Source, const AnsiString& Target) {
    // A copy goes into a file of its own beside the target, renamed over it once whole and on the disk: until
    // then, and after any failure, the target is as it was. A link at the target gives way, as to the move.
    if (DoRenameCopy(Source, Target) || ReplaceFileByCopy(Source, Target, TLinkAtTarget::Replace))
        return true;
    MessageBox(ZipMsg::kCouldNotCopy + Source + " -> " + Target, ZipMsg::kError, MB_OK);
    return false;
}

// The file exists, empty, when its name is returned, which reserves the name; removing it is up to
// the caller. An empty result means that it could not be created.
AnsiString TempFileName(const AnsiString& Folder) {
    std::string pattern = SystemFileName(IncludeTrailingPathDelimiter(Folder) + "kvzXXXXXX.tmp");
    // mkostemps creates the file exclusively (O_EXCL) with the owner's read and write permission only.
    const int handle = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
    if (handle < 0)
        return {};
    ::close(handle);
    return FromSystemFileName(pattern);
}

// The round trip through the OEM code page leaves the text as it would read after being stored in
// that page and loaded again.
void OemFilter(AnsiString& Text) {
    platform::AnsiToOem(Text);
    platform::OemToAnsi(Text);
}

// True means equal, the reverse of memcmp's zero; a Count of 0 compares as equal.
bool BlockCompare(const void* A, const void* B, size_t Count) {
    return std::memcmp(A, B, Count) == 0;
}

namespace {

// The entry of Folder spelled Name, else the only one equal to it ignoring case; Name when there is neither.
AnsiString LongNameIn(const AnsiString& Folder, const AnsiString& Name) {
    if (Name == "." || Name == ".." || Exists(IncludeTrailingPathDelimiter(Folder) + Name))
        return Name;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(SystemFileName(Folder).c_str()), ::closedir);
    if (!dir)
        return Name;
    std::vector<AnsiString> matches;
    while (const dirent* entry = ::readdir(dir.get())) {
        const AnsiString candidate = FromSystemFileName(entry->d_name);
        if (AnsiSameText(candidate, Name))
            matches.push_back(candidate);
    }
    // With several matches the choice would be arbitrary, so the name is kept: "readme.txt" stays
    // as it is when both "README.TXT" and "Readme.txt" exist.
    return matches.size() == 1 ? matches.front() : Name;
}

} // namespace

// Rebuilds the path component by component with "/" as separator, dropping empty components but
// keeping the drive, the root and a trailing separator: "C:\a\\b\" becomes "C:/a/b/". Only
// LENGTHEN looks at the disk, to give each component the spelling found there; a component that is
// not found stays as given.
AnsiString LFN_ConvertLFName(const AnsiString& Path, TLfnOperation Operation) {
    AnsiString rest = Path;
    std::replace(rest.begin(), rest.end(), '\\', '/');
    AnsiString result = DrivePart(rest);
    rest.erase(0, result.size());
    if (!rest.empty() && rest.front() == '/')
        result += '/';
    const bool trailing = rest.size() > 1 && rest.back() == '/';
    AnsiString folder = result.empty() ? AnsiString(".") : result;
    bool first = true;
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find('/', start);
        if (end == AnsiString::npos)
            end = rest.size();
        AnsiString component = rest.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        if (Operation == LENGTHEN)
            component = LongNameIn(folder, component);
        // The root separator is already in the result, so the first component gets none; otherwise
        // "/a" would become "//a".
        if (!first)
            result += '/';
        result += component;
        // The next component is looked up inside the folder as spelled on disk, so a corrected
        // parent must be added here before going on.
        folder = IncludeTrailingPathDelimiter(folder) + component;
        first = false;
    }
    if (trailing)
        result += '/';
    return result;
}

bool ForceDirs(const AnsiString& Path) {
    return ForceDirectories(Path);
}

bool File_Exists(const AnsiString& Name) {
    return FileExists(Name);
}

bool DirExists(const AnsiString& Name) {
    return DirectoryExists(Name);
}

// The drive number is ignored, as there is a single current folder; Folder is emptied when it
// cannot be determined.
void GetDirectory(int, AnsiString& Folder) {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    Folder = error ? AnsiString() : FromSystemFileName(current.string());
}

void ChDirectory(const AnsiString& Folder) {
    if (::chdir(SystemFileName(Folder).c_str()) != 0)
        throw EInOutError("Cannot change to the folder " + Folder + ": " + std::strerror(errno));
}

AnsiString PCharToStr(const char* Text) {
    return Text ? AnsiString(Text) : AnsiString();
}

// Empty text becomes a null pointer, which PCharToStr turns back into an empty string. The caller
// owns the copy, terminating zero included.
std::unique_ptr<char[]> StrToPChar(const AnsiString& Text) {
    if (Text.empty())
        return nullptr;
    auto copy = std::make_unique<char[]>(Text.size() + 1);
    std::memcpy(copy.get(), Text.c_str(), Text.size() + 1);
    return copy;
}

// The pointer leads into the string's own buffer, so it is valid only until Text is resized,
// reassigned or destroyed.
char* StringAsPChar(AnsiString& Text) {
    return Text.data();
}

void Assert(bool, const AnsiString&) {}
