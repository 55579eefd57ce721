// Files, folders and paths. Names are the programs' Windows-1252 texts; they meet the file system as UTF-8.
// Paths use "/"; the path functions below also take "\" as a delimiter, because paths read from data
// (personalisation, archives, INI files) carry it.
#pragma once

#include "rtl/Object.h"

#include <cstdint>

constexpr char PathDelim = '/';

// The file system's form of a name, and back (see Cp1252.h).
std::string SystemFileName(const AnsiString& FileName);
AnsiString FromSystemFileName(const std::string& Name);

// FileExists is false for folders, DirectoryExists only true for folders (links followed).
bool FileExists(const AnsiString& FileName);
bool DirectoryExists(const AnsiString& Directory);
// Creates every missing folder of the path; true when the folder exists afterwards.
bool ForceDirectories(const AnsiString& Dir);
bool CreateDir(const AnsiString& Dir);
// Only an empty folder.
bool RemoveDir(const AnsiString& Dir);
// Files only. A read-only file (no owner write permission) is refused, as Windows refuses it.
bool DeleteFile(const AnsiString& FileName);
// Fails when NewName exists, as on Windows.
bool RenameFile(const AnsiString& OldName, const AnsiString& NewName);

// The folder part including its final delimiter; "" when there is none.
AnsiString ExtractFilePath(const AnsiString& FileName);
// The folder part without its final delimiter (the root keeps it).
AnsiString ExtractFileDir(const AnsiString& FileName);
AnsiString ExtractFileName(const AnsiString& FileName);
// From the last "." of the name part, the dot included; "" when the name has no dot.
AnsiString ExtractFileExt(const AnsiString& FileName);
AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension);
// Appends "/" unless the path already ends with "/" or "\".
AnsiString IncludeTrailingPathDelimiter(const AnsiString& Path);
AnsiString ExcludeTrailingPathDelimiter(const AnsiString& Path);
// An absolute path with "." and ".." resolved against the current folder.
AnsiString ExpandFileName(const AnsiString& FileName);

// The file's modification time as a packed local DOS date and time (date in the high word), -1 when the
// file is missing.
int FileAge(const AnsiString& FileName);

// Attributes as Windows reports them: hidden stands for a name starting with ".", read-only for a file the
// owner may not write, archive for every plain file.
enum : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
};

struct TSearchRec {
    AnsiString Name;
    int64_t Size = 0;
    int Attr = 0;
    int Time = 0; // as FileAge
    // The search in progress; owned by FindFirst / FindClose.
    struct TSearch* FindHandle = nullptr;
};

// Searches the folder of Path for names matching its last part: "*" any run of characters, "?" one
// character, "*.*" every name, letters compared without case. Plain files are always found; folders and
// hidden entries only when Attr asks for them. "." and ".." are never reported. Returns 0 with the first
// entry in F, or an error number (ENOENT when nothing (more) matches). FindClose ends the search; it is
// harmless after a failed FindFirst, which has already ended it.
int FindFirst(const AnsiString& Path, int Attr, TSearchRec& F);
int FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);

// The Windows wildcard match that FindFirst applies to one name.
bool MatchesMask(const AnsiString& Name, const AnsiString& Mask);
