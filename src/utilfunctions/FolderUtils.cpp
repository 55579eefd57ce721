/*
 * Supplies the folders the programs work in and searches, creates, deletes and copies files.
 * Folder locations from the platform pass through AsFolder, where "" means that no folder is
 * known, and this is handed on to the caller. Backslashes in paths are turned into slashes before
 * they are searched or split. A search that found an entry must be closed with FindCloseEntry,
 * also when it is left early; DeleteFolderTree and ResolveLocalisedFile build on these searches,
 * and CopyFileByStream on ForceFolders.
 */
#include "utilfunctions/FolderUtils.h"

#include "platform/UserFolders.h"
#include "platform/WorkFolder.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/MessagePump.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

bool IsDelimiter(char C) {
    return C == '/' || C == '\\';
}

AnsiString WithSlashes(AnsiString Path) {
    std::replace(Path.begin(), Path.end(), '\\', PathDelim);
    return Path;
}

// Letting "." or ".." through would make DeleteFolderTree descend into the folder itself or its
// parent.
bool Accepted(const TSearchRec& Record, int Mask) {
    return (Record.Attr & Mask) != 0 && Record.Name != "." && Record.Name != "..";
}

const AnsiString CountryPlaceholder = "&&";
const AnsiString LanguagePlaceholder = "\xA3\xA3";

// Only the first match counts, so the search is closed at once. The name found carries no folder;
// the pattern's is put in front.
AnsiString SearchOne(const AnsiString& Pattern) {
    TSearchRec Record;
    if (FindFirstEntry(Pattern, faReadOnly | faArchive, Record) != 0)
        return "";
    FindCloseEntry(Record);
    return ExtractFilePath(Pattern) + Record.Name;
}

// The folder with a closing delimiter; "" stays "" (no folder, never the root).
AnsiString AsFolder(const std::string& Path) {
    if (Path.empty())
        return "";
    AnsiString Result = FromSystemFileName(Path);
    AddBackslash(Result);
    return Result;
}

// A folder below the per-user data folder; "" without one.
AnsiString DataSubfolder(const char* Name) {
    const std::string Data = platform::DataFolder();
    // An empty data folder is passed on as it is: joined with "fonts" it would become "/fonts", a
    // folder at the root.
    return AsFolder(Data.empty() ? Data : Data + "/" + Name);
}

} // namespace

AnsiString GetTempFolder() {
    return AsFolder(platform::TemporaryFolder());
}

AnsiString GetInstallRoot() {
    return ExcludeTrailingPathDelimiter(DataSubfolder("kestrovane"));
}

AnsiString GetInstallDrive(const AnsiString& Folder) {
    const AnsiString Root = GetInstallRoot();
    const AnsiString Path = WithSlashes(Folder);
    // The character after the prefix decides: with the root "/home/u/kestrovane", the folder
    // "/home/u/kestrovane2" starts alike but lies outside. An empty root is ruled out first, since
    // every path starts with it.
    const bool Inside = !Root.empty() && Path.starts_with(Root) &&
                        (Path.size() == Root.size() || Path[Root.size()] == PathDelim);
    return Inside ? Root : AnsiString();
}

AnsiString GetWindowsFolder() {
    return DataSubfolder("kestrovane/windows");
}

AnsiString GetSystemFolder() {
    return DataSubfolder("kestrovane/system");
}

AnsiString GetSpecialFolder(int Folder) {
    switch (Folder) {
    case CSIDL_FONTS:
        return DataSubfolder("fonts");
    case CSIDL_COMMON_PROGRAMS:
        return DataSubfolder("applications");
    case CSIDL_DESKTOP:
    case CSIDL_COMMON_DESKTOPDIRECTORY:
        return AsFolder(platform::DesktopFolder(WaitForMessages));
    default:
        return "";
    }
}

// A closing "\" counts and is left as it is, so code that then looks for PathDelim must turn the
// slashes first, as ForceFolders does.
void AddBackslash(AnsiString& Path) {
    if (Path.empty() || !IsDelimiter(Path.back()))
        Path += PathDelim;
}

AnsiString NumberToText(int Number) {
    return IntToStr(Number);
}

// Counts up from 0: if "/tmp/k0/" exists and "/tmp/k1/" does not, the base "/tmp/k" gives
// "/tmp/k1/". Nothing is reserved, so a second call gives the same folder until it has been
// created.
AnsiString GetFreeNumberedFolder(const AnsiString& Base) {
    for (int n = 0;; ++n) {
        const AnsiString Folder = Base + NumberToText(n) + PathDelim;
        if (!DirectoryExists(Folder))
            return Folder;
    }
}

AnsiString GetFileNameNoExt(const AnsiString& Path) {
    // Slashes are turned first so that the folders of a Windows path are split off too.
    const AnsiString Name = ExtractFileName(WithSlashes(Path));
    return Name.substr(0, Name.size() - ExtractFileExt(Name).size());
}

AnsiString RemoveSpaces(const AnsiString& Text) {
    AnsiString Result;
    std::copy_if(Text.begin(), Text.end(), std::back_inserter(Result), [](char C) { return C != ' '; });
    return Result;
}

int FindFirstEntry(const AnsiString& Pattern, int Mask, TSearchRec& Record) {
    if (FindFirst(WithSlashes(Pattern), Mask, Record) != 0)
        return 1;
    if (Accepted(Record, Mask))
        return 0;
    // The first entry was turned down, but later ones may still fit, so the search goes on before
    // it counts as empty.
    if (FindNextEntry(Mask, Record) == 0)
        return 0;
    // Callers do not close a search that returned 1, so it has to be closed here.
    FindClose(Record);
    return 1;
}

int FindNextEntry(int Mask, TSearchRec& Record) {
    while (FindNext(Record) == 0)
        if (Accepted(Record, Mask))
            return 0;
    return 1;
}

void FindCloseEntry(TSearchRec& Record) {
    FindClose(Record);
}

void ForceFolders(const AnsiString& Path) {
    AnsiString Folder = WithSlashes(Path);
    // The loop creates a folder at each delimiter, so the last one needs a delimiter behind it:
    // "/a/b" becomes "/a/b/" and yields "/a", then "/a/b". An empty path becomes "/", where the
    // loop finds nothing to do.
    AddBackslash(Folder);
    // The root itself is never created; every folder below it is, in order.
    for (size_t Delimiter = Folder.find(PathDelim, 1); Delimiter != AnsiString::npos;
         Delimiter = Folder.find(PathDelim, Delimiter + 1)) {
        const AnsiString Part = Folder.substr(0, Delimiter);
        if (!DirectoryExists(Part))
            CreateDir(Part);
    }
}

bool DeleteFolderTree(const AnsiString& Path) {
    // A link is deleted as the file it is, never followed: what it points to lies outside the tree.
    const AnsiString Named = ExcludeTrailingPathDelimiter(WithSlashes(Path));
    // The link test needs the path without its closing delimiter, with which the system would look
    // at the link's destination instead. Taking an error code keeps a failed lookup from throwing;
    // it then counts as no link.
    std::error_code Error;
    if (fs::is_symlink(fs::symlink_status(SystemFileName(Named), Error)))
        return DeleteFile(Named);
    AnsiString Folder = Named;
    AddBackslash(Folder);
    if (!DirectoryExists(Folder))
        return true;
    const int Mask = faReadOnly | faDirectory | faArchive;
    TSearchRec Record;
    if (FindFirstEntry(Folder + "*.*", Mask, Record) == 0) {
        do {
            const AnsiString Entry = Folder + Record.Name;
            // The recursive call makes the link test again before it enters anything.
            const bool Deleted = (Record.Attr & faDirectory) ? DeleteFolderTree(Entry) : DeleteFile(Entry);
            if (!Deleted) {
                // The search is closed before leaving early; entries deleted up to here stay
                // deleted.
                FindCloseEntry(Record);
                return false;
            }
        } while (FindNextEntry(Mask, Record) == 0);
        FindCloseEntry(Record);
    }
    RemoveDir(Folder);
    return true;
}

bool CopyFileByStream(const AnsiString& Source, const AnsiString& Target) {
    if (!FileExists(Source))
        return false;
    // The source is opened before the target's folders are made, so a source that cannot be opened
    // leaves no new folders behind.
    std::unique_ptr<TFileStream> In;
    try {
        In = std::make_unique<TFileStream>(Source, fmOpenRead | fmShareDenyWrite);
    } catch (const EFileStreamError&) {
        return false;
    }
    const AnsiString Folder = ExtractFilePath(WithSlashes(Target));
    if (!Folder.empty())
        ForceFolders(Folder);
    std::unique_ptr<TFileStream> Out;
    try {
        Out = std::make_unique<TFileStream>(Target, fmCreate);
    } catch (const EFileStreamError&) {
        return false;
    }
    // Outside the try blocks, so a fault while copying reaches the caller.
    Out->CopyFrom(*In, 0);
    return true;
}

AnsiString ResolveLocalisedFile(AnsiString& Template, const AnsiString& Country, const AnsiString& Language) {
    if (Template.empty())
        return "";
    // The first try overwrites the placeholders in Template; the second needs them again.
    const AnsiString Kept = Template;
    const bool HasCountry = Country.size() == 2;
    const bool HasLanguage = Language.size() == 2;
    if (HasCountry)
        Template = StringReplace(Template, CountryPlaceholder, Country, rfReplaceAll);
    if (HasLanguage)
        Template = StringReplace(Template, LanguagePlaceholder, Language, rfReplaceAll);
    AnsiString Found = SearchOne(WithSlashes(Template));
    // With the country "DE", "read&&.txt" is tried as "readDE.txt", then as "readXX.txt". If
    // neither code has two characters, the placeholders stay in the pattern and there is no second
    // try.
    if (Found.empty() && (HasCountry || HasLanguage)) {
        Template = StringReplace(Kept, CountryPlaceholder, "XX", rfReplaceAll);
        Template = StringReplace(Template, LanguagePlaceholder, "XX", rfReplaceAll);
        Found = SearchOne(WithSlashes(Template));
    }
    if (!Found.empty())
        Template = Found;
    return Found;
}
