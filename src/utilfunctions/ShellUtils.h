// Installing into the desktop and starting other programs: the program of a file type, shortcuts in the
// desktop and menu folders, programs started at log-in, fonts, and programs started from an argument vector
// (never a shell command line). Failures are reported by the result; what the user is told goes through
// TellUser.
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <functional>
#include <vector>

// How long a tool that refreshes a desktop database (update-mime-database, fc-cache) may run: a tool still
// running then is killed, the user is told, and the step that ran it fails, as when the tool ends with an
// error or cannot be started. A tool that is not installed (none on the PATH) has no database to refresh and
// fails nothing; one that is there and cannot start (a missing interpreter) fails its step.
constexpr int64_t HelperToolDeadlineMs = 120000;

// Makes Program the default program of files with the extension: a media type of its own in the user's
// shared-mime-info database, a hidden desktop entry that opens such files with Program, and the default
// in mimeapps.list; false when a step failed. Nothing for "" and "exe", nor for an extension of other
// than letters, digits, "_", "-" and "+". The entry names the program as Name, or after its file when Name
// is "".
bool RegisterFileAssociation(const AnsiString& Program, const AnsiString& Extension,
                             const AnsiString& Name = "");
// The media type that RegisterFileAssociation gives the extension.
AnsiString AssociationMimeType(const AnsiString& Program, const AnsiString& Extension);

// Adds (or removes) the file as a program started at log-in (an autostart entry, named Name or, when Name
// is "", after the file); false when the file does not exist.
bool SetRunAtStartup(const AnsiString& Path, bool Add, const AnsiString& Name = "");
// The autostart entry of a file.
AnsiString RunAtStartupEntry(const AnsiString& Path);

// Starts the program Args[0] with the arguments and, while it runs, keeps the windows alive; false when it
// cannot be started. A Windows program is reported to the user and never started.
bool RunAndWait(const std::vector<AnsiString>& Args);
// The same, and the wait also ends when StopWaiting holds: the program then runs on by itself. With
// TellStartFailure, a program that cannot be started is told to the user with the reason, as a Windows
// program is.
bool RunAndWait(const std::vector<AnsiString>& Args, const std::function<bool()>& StopWaiting,
                bool TellStartFailure = false);
// The same without waiting.
bool StartProgram(const std::vector<AnsiString>& Args);
// Opens the file with the desktop's program for its type (xdg-open), without waiting for it; true when
// xdg-open started and the desktop names a program for the type.
bool OpenWithShell(const AnsiString& Path);

// A desktop entry for the target in the folder (created when missing), named after the target's file name
// without extension, or after LinkName when UseLinkName is set, with ".desktop"; false when the target is
// missing or the entry cannot be written.
bool CreateShortcut(const AnsiString& Folder, const AnsiString& Target, const AnsiString& Description);
bool CreateShortcut(const AnsiString& Folder, const AnsiString& Target, const AnsiString& LinkName,
                    const AnsiString& Description, bool UseLinkName);

// Copies the font into the user's font folder, under its name or, when that cannot be written, the first
// of name0 ... name9 that can, and refreshes the font cache; false when no name could be written or the
// cache was not refreshed (the user is told then). A font already there stays until the complete copy
// replaces it.
bool InstallFont(const AnsiString& Path);
// The names InstallFont may write, in the order it tries them; none when no home is known.
std::vector<AnsiString> FontTargets(const AnsiString& Path);
