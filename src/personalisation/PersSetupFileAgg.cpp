/*
 * Turns the stored name of an extra file into a folder and a file name. FileAggTarget separates
 * the prefix by trying a table of words, each paired with a function that supplies its folder.
 * FileAggUnpackTarget builds on that result, adds the drive for plain names and uses StaysInside
 * to refuse a way out through "..". A refusal is reported as an empty Folder, so callers have to
 * test it before joining a path.
 */
#include "personalisation/PersSetupFileAgg.h"

#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/FolderUtils.h"

#include <iterator>

namespace {

struct TPrefix {
    const char* Word;
    // All take InstallFolder so that one table can hold them, though only InstallFolderOf uses it.
    AnsiString (*Folder)(const AnsiString& InstallFolder);
    bool Font;
};

AnsiString WindowsFolder(const AnsiString&) {
    return GetWindowsFolder();
}
AnsiString SystemFolder(const AnsiString&) {
    return GetSystemFolder();
}
AnsiString FontsFolder(const AnsiString&) {
    return GetSpecialFolder(CSIDL_FONTS);
}
AnsiString TempFolder(const AnsiString&) {
    return GetTempFolder();
}
AnsiString InstallFolderOf(const AnsiString& InstallFolder) {
    return InstallFolder;
}

// In the order the words are tried.
const TPrefix Prefixes[] = {
    {"WINDOWS", WindowsFolder, false},
    {"SYSTEM", SystemFolder, false},
    {"FONTS", FontsFolder, true},
    {"TEMP", TempFolder, false},
    {"DIRECTORY DI INSTALLAZIONE", InstallFolderOf, false},
};

} // namespace

TFileAggTarget FileAggTarget(const AnsiString& Stored, const AnsiString& InstallFolder) {
    TFileAggTarget Target;
    if (!Stored.starts_with("*")) {
        Target.Name = Stored;
        return Target;
    }
    Target.Prefixed = true;
    for (const TPrefix& Prefix : Prefixes) {
        // The 2 stands for the asterisk and the one character after the word: for "*TEMP\a.txt"
        // Length is 6, the word is characters 1 to 4 and the name starts at 6.
        const size_t Length = AnsiString(Prefix.Word).size() + 2;
        // Longer than, not equal to, Length: a prefix with no name after it does not match.
        if (Stored.size() > Length && UpperCase(Stored.substr(1, Length - 2)) == Prefix.Word) {
            Target.Folder = Prefix.Folder(InstallFolder);
            Target.Name = Stored.substr(Length);
            Target.Font = Prefix.Font;
            return Target;
        }
    }
    // No word matched. Prefixed stays true with an empty Folder, which sets this case apart from a
    // plain name.
    Target.Name = Stored;
    return Target;
}

TFileAggTarget FileAggUnpackTarget(const AnsiString& Stored, const AnsiString& InstallFolder) {
    TFileAggTarget Target = FileAggTarget(Stored, InstallFolder);
    if (!Target.Prefixed) {
        // Without an install folder there is no drive to use, so Folder stays empty and the name
        // is refused.
        if (!InstallFolder.empty())
            Target.Folder = GetInstallDrive(InstallFolder) + PathDelim + ExtractFilePath(Target.Name);
        Target.Name = ExtractFileName(Target.Name);
    }
    // Checked after the split, so that the folders of a plain name are covered as well.
    if (!StaysInside(Target.Folder) || !StaysInside(Target.Name))
        Target.Folder.clear();
    if (!Target.Folder.empty())
        AddBackslash(Target.Folder);
    return Target;
}

// Compares whole components, split at either slash: "a\..\b" is refused, "a..b" passes. An empty
// name passes too.
bool StaysInside(const AnsiString& Name) {
    size_t Start = 0;
    for (;;) {
        const size_t End = Name.find_first_of("/\\", Start);
        if (Name.substr(Start, End == AnsiString::npos ? AnsiString::npos : End - Start) == "..")
            return false;
        if (End == AnsiString::npos)
            return true;
        Start = End + 1;
    }
}
