#include "utilfunctions/ShellUtils.h"

#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "platform/UserFolders.h"
#include "rtl/Cp1252.h"
#include "rtl/FileUtils.h"
#include "rtl/ReplacedFile.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/DesktopEntry.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/HeldMessages.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/ProgramIcon.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

namespace {

constexpr int64_t PollMs = 50;

bool IsPlainExtension(const AnsiString& Extension) {
    return std::all_of(Extension.begin(), Extension.end(),
                       [](unsigned char C) { return std::isalnum(C) || C == '_' || C == '-' || C == '+'; });
}

AnsiString ConfigSubfolder(const char* Name) {
    const std::string Config = platform::ConfigFolder();
    return Config.empty() ? AnsiString() : FromSystemFileName(Config) + "/" + Name + "/";
}

AnsiString DataSubfolder(const char* Name) {
    const std::string Data = platform::DataFolder();
    return Data.empty() ? AnsiString() : FromSystemFileName(Data) + "/" + Name + "/";
}

// A name for a file's entry that two paths never share: the file's name and a hash of its full path.
AnsiString EntryNameOf(const AnsiString& Path) {
    uint32_t Hash = 2166136261u;
    for (const unsigned char C : Path)
        Hash = (Hash ^ C) * 16777619u;
    char Text[9];
    std::snprintf(Text, sizeof Text, "%08x", Hash);
    AnsiString Name;
    for (const unsigned char C : GetFileNameNoExt(Path))
        Name += std::isalnum(C) ? char(C) : '_';
    return Name + "-" + Text;
}

std::vector<std::string> SystemArguments(const std::vector<AnsiString>& Args) {
    std::vector<std::string> Result;
    for (const AnsiString& Arg : Args)
        Result.push_back(SystemFileName(Arg));
    return Result;
}

// Whether the program may be started: a Windows program is reported instead.
bool MayStart(const std::vector<AnsiString>& Args) {
    if (Args.empty())
        return false;
    if (FileExists(Args[0]) && platform::IsWindowsProgram(SystemFileName(Args[0]))) {
        TellUser("\"" + Args[0] +
                 "\" is a Windows program and cannot run on this system: it was not started.");
        return false;
    }
    return true;
}

// Why a program could not be started. A program that is there and still not found lacks what runs it: the
// interpreter that its first line names, or its loader.
AnsiString StartFailureReason(int Error) {
    const AnsiString Reason = std::generic_category().message(Error);
    return Error == ENOENT ? Reason + " (its interpreter or loader is missing)" : Reason;
}

// Waits for the process, keeping the windows alive, until it ends or Stop holds.
void WaitFor(pid_t Process, const std::function<bool()>& Stop) {
    while (!platform::ProcessExitCode(Process) && !(Stop && Stop()))
        WaitForMessages(PollMs);
}

// Runs a tool that refreshes one of the desktop's databases, keeping the windows alive. A refresh that did
// not happen fails the step, and the user is told which Task failed and why: the tool could not be started,
// ended with an error or by a signal, or had not ended by the deadline (it is killed then, with whatever it
// started). A tool that is not installed (none on the PATH) has no database to refresh: the step goes on.
bool RunHelperTool(const std::vector<AnsiString>& Args, const AnsiString& Task) {
    if (platform::FindProgram(SystemFileName(Args[0])).empty())
        return true;
    const AnsiString Failed = "ERROR: " + Task + "\r\n" + Args[0];
    const pid_t Process = platform::StartProcess(SystemArguments(Args), "", true);
    if (Process < 0) {
        TellUser(Failed + " could not be started: " + StartFailureReason(errno) + ".");
        return false;
    }
    const int64_t Deadline = platform::Clock().NowMs() + HelperToolDeadlineMs;
    std::optional<int> Code;
    while (!(Code = platform::ProcessExitCode(Process))) {
        if (platform::Clock().NowMs() >= Deadline) {
            platform::EndProcess(Process);
            TellUser(Failed + " did not finish within " + IntToStr(int(HelperToolDeadlineMs / 1000)) +
                     " seconds.");
            return false;
        }
        WaitForMessages(PollMs);
    }
    if (*Code == 0)
        return true;
    TellUser(Failed + (*Code < 0 ? AnsiString(" was ended by a signal.")
                                 : " ended with exit code " + IntToStr(*Code) + "."));
    return false;
}

// Text for an XML attribute or element, in UTF-8.
std::string XmlText(const AnsiString& Text) {
    std::string Escaped;
    for (const char C : Cp1252ToUtf8(Text)) {
        switch (C) {
        case '&':
            Escaped += "&amp;";
            break;
        case '<':
            Escaped += "&lt;";
            break;
        case '>':
            Escaped += "&gt;";
            break;
        case '"':
            Escaped += "&quot;";
            break;
        case '\'':
            Escaped += "&apos;";
            break;
        default:
            Escaped += C;
        }
    }
    return Escaped;
}

// The name an entry shows for a program: the one given, else the program's file name.
AnsiString EntryTitle(const AnsiString& Program, const AnsiString& Name) {
    return Name.empty() ? GetFileNameNoExt(Program) : Name;
}

} // namespace

AnsiString AssociationMimeType(const AnsiString& Program, const AnsiString& Extension) {
    return "application/x-" + LowerCase(RemoveSpaces(GetFileNameNoExt(Program))) + "-" + LowerCase(Extension);
}

bool RegisterFileAssociation(const AnsiString& Program, const AnsiString& Extension, const AnsiString& Name) {
    const AnsiString Ext = LowerCase(Extension);
    if (Ext.empty() || Ext == "exe" || !IsPlainExtension(Ext))
        return false;
    const AnsiString Mime = DataSubfolder("mime");
    const AnsiString Applications = DataSubfolder("applications");
    const AnsiString Config =
        platform::ConfigFolder().empty() ? AnsiString() : FromSystemFileName(platform::ConfigFolder());
    if (Mime.empty() || Config.empty())
        return false;
    const AnsiString TypeName = GetFileNameNoExt(Program) + "File";
    const AnsiString MimeType = AssociationMimeType(Program, Ext);

    ForceFolders(Mime + "packages/");
    const std::string Package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        XmlText(MimeType) + "\">\n    <comment>" + XmlText(Ext) + " file</comment>\n    <glob pattern=\"*." +
        XmlText(Ext) + "\"/>\n  </mime-type>\n</mime-info>\n";
    if (!ReplaceFileContent(Mime + "packages/" + EntryNameOf(TypeName) + "-" + Ext + ".xml", Package))
        return false;
    if (!RunHelperTool({"update-mime-database", ExcludeTrailingPathDelimiter(Mime)},
                       "unable to register the file type\r\n*." + Ext))
        return false;

    // The program's own entry for the type, hidden from menus.
    ForceFolders(Applications);
    const AnsiString EntryId = EntryNameOf(Program) + "-" + Ext + ".desktop";
    TDesktopEntry Entry;
    Entry.Name = EntryTitle(Program, Name);
    Entry.Target = Program;
    Entry.WorkFolder = ExcludeTrailingPathDelimiter(ExtractFilePath(Program));
    Entry.MimeTypes = MimeType;
    Entry.Icon = InstalledProgramIcon(Program);
    Entry.NoDisplay = true;
    if (!WriteDesktopEntry(Applications + EntryId, Entry))
        return false;

    ForceFolders(Config);
    const AnsiString MimeApps = Config + "/mimeapps.list";
    return SetKeyFileValue(MimeApps, "Default Applications", MimeType, EntryId) &&
           SetKeyFileValue(MimeApps, "Added Associations", MimeType, EntryId + ";");
}

AnsiString RunAtStartupEntry(const AnsiString& Path) {
    const AnsiString Autostart = ConfigSubfolder("autostart");
    return Autostart.empty() ? AnsiString() : Autostart + EntryNameOf(Path) + ".desktop";
}

bool SetRunAtStartup(const AnsiString& Path, bool Add, const AnsiString& Name) {
    if (!FileExists(Path))
        return false;
    const AnsiString Entry = RunAtStartupEntry(Path);
    if (Entry.empty())
        return false;
    if (!Add) {
        DeleteFile(Entry);
        return true;
    }
    ForceFolders(ExtractFilePath(Entry));
    TDesktopEntry Run;
    Run.Name = EntryTitle(Path, Name);
    Run.Target = Path;
    Run.WorkFolder = ExcludeTrailingPathDelimiter(ExtractFilePath(Path));
    Run.Icon = InstalledProgramIcon(Path);
    return WriteDesktopEntry(Entry, Run);
}

bool RunAndWait(const std::vector<AnsiString>& Args) {
    return RunAndWait(Args, nullptr);
}

bool RunAndWait(const std::vector<AnsiString>& Args, const std::function<bool()>& StopWaiting,
                bool TellStartFailure) {
    if (!MayStart(Args))
        return false;
    const pid_t Process = platform::StartProcess(SystemArguments(Args));
    if (Process < 0) {
        if (TellStartFailure)
            TellUser("\"" + Args[0] + "\" could not be started: " + StartFailureReason(errno) + ".");
        return false;
    }
    WaitFor(Process, StopWaiting);
    return true;
}

bool StartProgram(const std::vector<AnsiString>& Args) {
    return MayStart(Args) && platform::StartAndForget(SystemArguments(Args));
}

bool OpenWithShell(const AnsiString& Path) {
    // Without a desktop of its own, xdg-open runs the viewer and waits for it to close: it is not waited for.
    // A file of a type the desktop has no program for is still handed over, as the desktop may offer one,
    // but the answer is false. The windows stay alive while the desktop is asked.
    const std::string File = SystemFileName(Path);
    const bool Known = ShellHasProgramFor(File, WaitForMessages);
    return ShellOpen(File) && Known;
}

bool CreateShortcut(const AnsiString& Folder, const AnsiString& Target, const AnsiString& Description) {
    return CreateShortcut(Folder, Target, "", Description, false);
}

bool CreateShortcut(const AnsiString& Folder, const AnsiString& Target, const AnsiString& LinkName,
                    const AnsiString& Description, bool UseLinkName) {
    if (!FileExists(Target))
        return false;
    const AnsiString Name = UseLinkName ? LinkName : GetFileNameNoExt(Target);
    if (Name.empty() || Name.find_first_of("/\\") != AnsiString::npos)
        return false;
    if (!DirectoryExists(Folder))
        ForceFolders(Folder);
    AnsiString LinkFolder = Folder;
    AddBackslash(LinkFolder);
    TDesktopEntry Link;
    Link.Name = Name;
    Link.Comment = Description;
    Link.Target = Target;
    Link.WorkFolder = ExcludeTrailingPathDelimiter(ExtractFilePath(Target));
    Link.Icon = InstalledProgramIcon(Target);
    return WriteDesktopEntry(LinkFolder + Name + ".desktop", Link);
}

std::vector<AnsiString> FontTargets(const AnsiString& Path) {
    const AnsiString Fonts = GetSpecialFolder(CSIDL_FONTS);
    if (Fonts.empty())
        return {};
    const AnsiString Name = ExtractFileName(Path);
    const AnsiString Extension = ExtractFileExt(Name);
    const AnsiString Stem = Name.substr(0, Name.size() - Extension.size());
    std::vector<AnsiString> Targets = {Fonts + Name};
    for (int n = 0; n < 10; ++n)
        Targets.push_back(Fonts + Stem + IntToStr(n) + Extension);
    return Targets;
}

bool InstallFont(const AnsiString& Path) {
    const std::vector<AnsiString> Targets = FontTargets(Path);
    if (Targets.empty())
        return false;
    const AnsiString Fonts = ExtractFilePath(Targets[0]);
    ForceFolders(Fonts);
    // A font of the same name is replaced only by a complete copy, never removed first.
    const bool Copied = std::any_of(Targets.begin(), Targets.end(), [&Path](const AnsiString& Target) {
        return ReplaceFileByCopy(Path, Target);
    });
    return Copied && RunHelperTool({"fc-cache", ExcludeTrailingPathDelimiter(Fonts)},
                                   "unable to install the font\r\n" + ExtractFileName(Path));
}
