// Desktop entries: the files through which desktops and menus show a program or document, open a file type
// with a program and start programs at log-in.
#pragma once

#include "rtl/Object.h"

struct TDesktopEntry {
    AnsiString Name;
    AnsiString Comment;
    // The program or document the entry opens: a program (executable file) is started, a document opened.
    AnsiString Target;
    // The folder a program starts in ("" for none).
    AnsiString WorkFolder;
    // Media types that a program opens; it then receives the file to open.
    AnsiString MimeTypes;
    // The icon shown for the entry: the name of an icon in the icon theme ("" for none).
    AnsiString Icon;
    // Kept out of menus (entries that only name the program of a file type).
    bool NoDisplay = false;
};

// Writes the entry as File, executable so that desktops trust it; false when a text holds a line break
// or the file cannot be written.
bool WriteDesktopEntry(const AnsiString& File, const TDesktopEntry& Entry);

// One argument of an Exec line: quoted, with the characters that quoting reserves escaped.
std::string QuoteExecArgument(const std::string& Argument);

// Sets Key=Value in the group of a key file such as mimeapps.list, adding the group when missing and
// keeping every other line; false when the file cannot be read or written, and it is left as it was then.
// The file is replaced whole, never rewritten in place.
bool SetKeyFileValue(const AnsiString& File, const AnsiString& Group, const AnsiString& Key,
                     const AnsiString& Value);
