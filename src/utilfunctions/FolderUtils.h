// Paths, folders and directory searches shared by both programs. A folder path these functions return ends
// with the path delimiter; "\" in paths that come from data counts as a delimiter too. Failures are
// reported by the result, never raised.
#pragma once

#include "rtl/FileUtils.h"

// Appends the path delimiter unless the text already ends with one ("" becomes "/").
void AddBackslash(AnsiString& Path);
// The folder for temporary files ($TMPDIR, else /tmp). It is shared: work in a private folder below it.
AnsiString GetTempFolder();
// The folders that an installer's "WINDOWS" and "SYSTEM" extra files go to: per user, as everything the
// installer writes, $XDG_DATA_HOME/kestrovane/windows/ and $XDG_DATA_HOME/kestrovane/system/. They are not
// created here. "" when no home is known.
AnsiString GetWindowsFolder();
AnsiString GetSystemFolder();
// The shell folders that the programs use, by their Windows numbers: the desktop (0), Fonts (20), the
// programs menu for all users (23) and the desktop for all users (25), which are the user's own here: the
// desktop folder that xdg-user-dir names (else by the XDG rules), $XDG_DATA_HOME/fonts and
// $XDG_DATA_HOME/applications. "" for any other number or when no home is known.
enum : int {
    CSIDL_DESKTOP = 0,
    CSIDL_FONTS = 20,
    CSIDL_COMMON_PROGRAMS = 23,
    CSIDL_COMMON_DESKTOPDIRECTORY = 25
};
AnsiString GetSpecialFolder(int Folder);
// Base + the first number whose folder does not exist + "/". The folder is not created.
AnsiString GetFreeNumberedFolder(const AnsiString& Base);
AnsiString NumberToText(int Number);
// The file name without its folder and extension.
AnsiString GetFileNameNoExt(const AnsiString& Path);
AnsiString RemoveSpaces(const AnsiString& Text);

// A search that skips "." and ".." and entries that share no attribute bit with Mask: 0 when an entry was
// found, 1 when there is none (FindFirstEntry has then closed the search; after FindNextEntry the caller
// closes it).
int FindFirstEntry(const AnsiString& Pattern, int Mask, TSearchRec& Record);
int FindNextEntry(int Mask, TSearchRec& Record);
void FindCloseEntry(TSearchRec& Record);

// Creates every missing folder of the path; folders that cannot be created are passed over.
void ForceFolders(const AnsiString& Path);
// Deletes the folder with everything it holds; true when it is gone or never existed. Stops at the first
// entry that cannot be deleted. Links are never followed: a link, to a folder or a file, is deleted itself.
bool DeleteFolderTree(const AnsiString& Path);
// Copies a file, creating the target's folders. False when the source is missing or a file cannot be
// opened; a fault while copying raises the stream error.
bool CopyFileByStream(const AnsiString& Source, const AnsiString& Target);
// Finds the copy of a localised file: "&&" in the template stands for the country code, "\xA3\xA3" for the
// language code, each replaced when its code has two characters; failing that, both by "XX". The template
// may hold wildcards. Returns the file found and leaves it in Template, or "" (Template then holds the last
// pattern tried).
AnsiString ResolveLocalisedFile(AnsiString& Template, const AnsiString& Country, const AnsiString& Language);

// Where installations go on this system: the user's $XDG_DATA_HOME/kestrovane, which stands for the drive
// of the Windows folder (the "C:" of the Windows paths an installer builds). No closing delimiter; "" when
// no home is known.
AnsiString GetInstallRoot();
// The drive of a folder, as Windows paths put a drive before "\": the install root for a folder inside it,
// otherwise "" (the file system's root).
AnsiString GetInstallDrive(const AnsiString& Folder);
