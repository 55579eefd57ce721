/*
 * Shortens version texts to "major.minor" and sorts Windows versions into small class numbers. The
 * program's own version comes from the compiled-in KV_PROGRAM_VERSION and passes through
 * FormatFileVersion, while a firmware version is six raw characters read from the resolved file.
 * Text that does not fit, a foreign path or an unreadable file gives an empty string, and an
 * unlisted system gives 0.
 */
#include "utilfunctions/Version.h"

#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "rtl/Format.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/FolderUtils.h"

#include <filesystem>

AnsiString FormatFileVersion(const AnsiString& FileVersion) {
    const size_t Dot = FileVersion.find('.');
    if (Dot == AnsiString::npos || Dot == 0)
        return "";
    const AnsiString Rest = FileVersion.substr(Dot + 1);
    // Without a second dot find answers npos and substr takes the whole rest, so "12.3" gives
    // Minor "3" and the result "12.003".
    const AnsiString Minor = Rest.substr(0, Rest.find('.'));
    // Digits only, and at most nine of them, keep std::stoi from throwing: 999999999 still fits a
    // 32-bit int.
    if (Minor.empty() || Minor.find_first_not_of("0123456789") != AnsiString::npos || Minor.size() > 9)
        return "";
    return FileVersion.substr(0, Dot) + "." + Format("%.3d", std::stoi(Minor));
}

AnsiString GetFileVersionString(const AnsiString& Path) {
    std::error_code Error;
    // Compares file identity, not spelling, so a link to the running program also matches. The
    // Error overload turns a missing file into "" instead of an exception.
    if (!std::filesystem::equivalent(SystemFileName(Path), "/proc/self/exe", Error) || Error)
        return "";
    return FormatFileVersion(KV_PROGRAM_VERSION);
}

AnsiString GetExeVersion() {
    return FormatFileVersion(KV_PROGRAM_VERSION);
}

AnsiString ReadProFileVersion(const AnsiString& Template, const AnsiString& Country,
                              const AnsiString& Language) {
    AnsiString Pattern = Template;
    const AnsiString Path = ResolveLocalisedFile(Pattern, Country, Language);
    if (Path.empty())
        return "";
    try {
        TFileStream File(Path, fmOpenRead | fmShareDenyWrite);
        File.SetPosition(17);
        AnsiString Version(6, '\0');
        // ReadBuffer raises when fewer than six bytes are left, where Read would just return less;
        // a 20-byte file has three after offset 17 and ends in the handler.
        File.ReadBuffer(Version.data(), 6);
        return Version;
    } catch (const Exception&) {
        return "";
    }
}

uint8_t OSVersionClass(const platform::TOSVersion& Version) {
    const uint32_t Minor = Version.Minor;
    if (Version.Platform == platform::osWindows9x)
        return Minor <= 9 ? 1 : Minor <= 89 ? 3 : Minor == 90 ? 5 : 0;
    if (Version.Platform != platform::osWindowsNT)
        return 0;
    switch (Version.Major) {
    case 3:
        return Minor == 1 ? 6 : Minor == 5 ? 7 : Minor == 51 ? 8 : 0;
    case 4:
        return 9;
    case 5:
        return Minor == 0 ? 10 : Minor == 1 ? 11 : 0;
    default:
        return 0;
    }
}

uint8_t GetOSVersionClass() {
    return OSVersionClass(platform::OSVersion());
}
