/*
 * Stores a program's picture under the theme folder of its size and later looks through those
 * folders for it. Both functions build the file name with ProgramIconName, so they must keep
 * sharing it, and both give up when there is no data folder.
 */
#include "utilfunctions/ProgramIcon.h"

#include "platform/UserFolders.h"
#include "rtl/FileUtils.h"
#include "rtl/ReplacedFile.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/FolderUtils.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The theme every desktop falls back on; empty without a data folder.
fs::path ThemeFolder() {
    const std::string Data = platform::DataFolder();
    return Data.empty() ? fs::path() : fs::path(Data) / "icons" / "hicolor";
}

} // namespace

// "My Tool.exe" gives "mytool"; the folder plays no part, so equally named programs share an icon.
AnsiString ProgramIconName(const AnsiString& Program) {
    return LowerCase(RemoveSpaces(GetFileNameNoExt(Program)));
}

bool InstallProgramIcon(const AnsiString& Program, int Size, const std::string& Png) {
    const AnsiString Name = ProgramIconName(Program);
    const fs::path Theme = ThemeFolder();
    if (Name.empty() || Theme.empty() || Size <= 0)
        return false;
    const std::string Square = std::to_string(Size);
    const fs::path Folder = Theme / (Square + "x" + Square) / "apps";
    std::error_code Error;
    // The error is not looked at here; the write below decides the result.
    fs::create_directories(Folder, Error);
    return ReplaceFileContent(FromSystemFileName((Folder / SystemFileName(Name + ".png")).string()), Png,
                              TLinkAtTarget::Replace);
}

AnsiString InstalledProgramIcon(const AnsiString& Program) {
    const AnsiString Name = ProgramIconName(Program);
    const fs::path Theme = ThemeFolder();
    if (Name.empty() || Theme.empty())
        return "";
    std::error_code Error;
    // A size folder without the icon may set Error, but the increment sets it anew before the loop
    // tests it, so the search goes on.
    for (fs::directory_iterator Size(Theme, Error), End; !Error && Size != End; Size.increment(Error))
        if (fs::is_regular_file(Size->path() / "apps" / SystemFileName(Name + ".png"), Error))
            return Name;
    return "";
}
