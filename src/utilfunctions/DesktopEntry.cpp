/*
 * Builds whole text files in memory and has ReplaceFileContent put them in place.
 * WriteDesktopEntry composes an entry from scratch, while SetKeyFileValue splits an existing file
 * into lines, changes or adds one and joins them again. Both refuse unusable input before anything
 * is written. Values pass through StringValue for the file format, and a program's path goes
 * through QuoteExecArgument first.
 */
#include "utilfunctions/DesktopEntry.h"

#include "rtl/Cp1252.h"
#include "rtl/FileUtils.h"
#include "rtl/ReplacedFile.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A string value: backslashes doubled, as the format's escapes read them.
std::string StringValue(const std::string& Text) {
    std::string Result;
    for (const char C : Text) {
        if (C == '\\')
            Result += '\\';
        Result += C;
    }
    return Result;
}

bool HasLineBreak(const AnsiString& Text) {
    return Text.find_first_of("\r\n") != AnsiString::npos;
}

// A file: URL with every byte outside the unreserved set and "/" percent-encoded.
std::string FileUrl(const std::string& Path) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string Url = "file://";
    // The unsigned type keeps bytes from 0x80 up positive, as isalnum and the index into Hex need.
    // A space (0x20) gives Hex[2] and Hex[0], so "%20".
    for (const unsigned char C : Path) {
        if (std::isalnum(C) || C == '/' || C == '-' || C == '_' || C == '.' || C == '~') {
            Url += char(C);
        } else {
            Url += '%';
            Url += Hex[C >> 4];
            Url += Hex[C & 15];
        }
    }
    return Url;
}

// The file's lines, none when there is no file; false when it cannot be read (see ReadFileIfAny).
bool ReadLines(const AnsiString& File, std::vector<std::string>& Lines) {
    std::string Text;
    if (!ReadFileIfAny(File, Text))
        return false;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        Lines.push_back(Line);
    return true;
}

} // namespace

std::string QuoteExecArgument(const std::string& Argument) {
    std::string Quoted = "\"";
    for (const char C : Argument) {
        if (C == '"' || C == '`' || C == '$' || C == '\\')
            Quoted += '\\';
        // A single "%" starts a field code such as %f in an Exec line; doubled, it stands for
        // itself.
        if (C == '%')
            Quoted += '%';
        Quoted += C;
    }
    return Quoted + "\"";
}

bool WriteDesktopEntry(const AnsiString& File, const TDesktopEntry& Entry) {
    // A line break would end its value early, and the rest would be read as a key or group of its
    // own.
    for (const AnsiString* Text :
         {&Entry.Name, &Entry.Comment, &Entry.Target, &Entry.WorkFolder, &Entry.MimeTypes, &Entry.Icon})
        if (HasLineBreak(*Text))
            return false;
    const std::string Target = SystemFileName(Entry.Target);
    // A target that does not exist yet fails this check too and gets a link entry, so the program
    // must be in place beforehand.
    const bool Program = ::access(Target.c_str(), X_OK) == 0;
    std::string Text = "[Desktop Entry]\nVersion=1.0\n";
    Text += Program ? "Type=Application\n" : "Type=Link\n";
    Text += "Name=" + StringValue(Cp1252ToUtf8(Entry.Name)) + "\n";
    if (!Entry.Comment.empty())
        Text += "Comment=" + StringValue(Cp1252ToUtf8(Entry.Comment)) + "\n";
    if (!Entry.Icon.empty())
        Text += "Icon=" + StringValue(Cp1252ToUtf8(Entry.Icon)) + "\n";
    if (Program) {
        std::string Exec = QuoteExecArgument(Target);
        // Added after quoting, which would double the "%" and turn the field code into plain text.
        if (!Entry.MimeTypes.empty())
            Exec += " %f";
        // The second layer of escaping: a "$" in the path became "\$" by quoting and is written as
        // "\\$".
        Text += "Exec=" + StringValue(Exec) + "\n";
        if (!Entry.WorkFolder.empty())
            Text += "Path=" + StringValue(SystemFileName(Entry.WorkFolder)) + "\n";
        if (!Entry.MimeTypes.empty())
            Text += "MimeType=" + Cp1252ToUtf8(Entry.MimeTypes) + ";\n";
    } else {
        Text += "URL=" + FileUrl(Target) + "\n";
    }
    if (Entry.NoDisplay)
        Text += "NoDisplay=true\n";
    // Written beside and renamed into place: a link at the entry's name is replaced, never written through.
    return ReplaceFileContent(File, Text, TLinkAtTarget::Replace) &&
           ::chmod(SystemFileName(File).c_str(), 0755) == 0;
}

bool SetKeyFileValue(const AnsiString& File, const AnsiString& Group, const AnsiString& Key,
                     const AnsiString& Value) {
    std::vector<std::string> Lines;
    // Stopping here keeps an unreadable file from being replaced by one that holds only the new
    // setting.
    if (!ReadLines(File, Lines))
        return false;
    const std::string Header = "[" + Group + "]";
    const std::string Setting = Key + "=" + Value;
    auto At = std::find(Lines.begin(), Lines.end(), Header);
    if (At == Lines.end()) {
        Lines.push_back(Header);
        Lines.push_back(Setting);
    } else {
        auto Line = At + 1;
        // The search ends at the next header, so the same key in another group stays untouched.
        for (; Line != Lines.end() && !Line->starts_with("["); ++Line) {
            if (Line->starts_with(Key + "=")) {
                *Line = Setting;
                break;
            }
        }
        // Without a break the key was missing, and Line is at the next header or the end. Setting
        // y=2 in [A] of "[A], x=1, [B]" puts it just before [B].
        if (Line == Lines.end() || Line->starts_with("["))
            Lines.insert(Line, Setting);
    }
    std::string Text;
    for (const std::string& Line : Lines)
        Text += Line + "\n";
    // A file kept elsewhere behind a link is written where it lies; the link stays.
    return ReplaceFileContent(File, Text);
}
