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
    const AnsiString Minor = Rest.substr(0, Rest.find('.'));
    if (Minor.empty() || Minor.find_first_not_of("0123456789") != AnsiString::npos || Minor.size() > 9)
        return "";
    return FileVersion.substr(0, Dot) + "." + Format("%.3d", std::stoi(Minor));
}

AnsiString GetFileVersionString(const AnsiString& Path) {
    std::error_code Error;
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
        File.ReadBuffer(Version.data(), 6);
        return Version;
    } catch (const Exception&) {
        return "";
    }
}
