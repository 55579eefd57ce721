#include "utilfunctions/ShellUtils.h"

#include "platform/ChildProcess.h"
#include "platform/ShellOpen.h"
#include "platform/UserFolders.h"
#include "rtl/Cp1252.h"
#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/DesktopEntry.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/FrmMessage.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/ProgramIcon.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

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

// Starts the program unless it is a Windows program, which is reported instead; -1 when not started.
pid_t Launch(const std::vector<AnsiString>& Args) {
    if (Args.empty())
        return -1;
    if (FileExists(Args[0]) && platform::IsWindowsProgram(SystemFileName(Args[0]))) {
        TfrmMessage::ShowText("\"" + Args[0] +
                              "\" is a Windows program and cannot run on this system: "
                              "it was not started.");
        return -1;
    }
    return platform::StartProcess(SystemArguments(Args));
}

// Waits for the process, keeping the windows alive; its exit code.
int WaitFor(pid_t Process) {
    for (;;) {
        if (const auto Code = platform::ProcessExitCode(Process))
            return *Code;
        WaitForMessages(PollMs);
    }
}

void RefreshMimeDatabase(const AnsiString& MimeFolder) {
    RunAndWait({"update-mime-database", ExcludeTrailingPathDelimiter(MimeFolder)});
}

} // namespace

AnsiString AssociationMimeType(const AnsiString& Program, const AnsiString& Extension) {
    return "application/x-" + LowerCase(RemoveSpaces(GetFileNameNoExt(Program))) + "-" + LowerCase(Extension);
}

void RegisterFileAssociation(const AnsiString& Program, const AnsiString& Extension) {
    const AnsiString Ext = LowerCase(Extension);
    if (Ext.empty() || Ext == "exe" || !IsPlainExtension(Ext))
        return;
    const AnsiString Mime = DataSubfolder("mime");
    const AnsiString Applications = DataSubfolder("applications");
    const AnsiString Config =
        platform::ConfigFolder().empty() ? AnsiString() : FromSystemFileName(platform::ConfigFolder());
    if (Mime.empty() || Config.empty())
        return;
    const AnsiString TypeName = GetFileNameNoExt(Program) + "File";
    const AnsiString MimeType = AssociationMimeType(Program, Ext);

    ForceFolders(Mime + "packages/");
    {
        std::ofstream Package(
            SystemFileName(Mime + "packages/" + EntryNameOf(TypeName) + "-" + Ext + ".xml"));
        Package << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                   "  <mime-type type=\""
                << MimeType << "\">\n    <comment>" << Ext << " file</comment>\n    <glob pattern=\"*." << Ext
                << "\"/>\n  </mime-type>\n</mime-info>\n";
    }
    RefreshMimeDatabase(Mime);

    // The program's own entry for the type, hidden from menus.
    ForceFolders(Applications);
    const AnsiString EntryId = EntryNameOf(Program) + "-" + Ext + ".desktop";
    TDesktopEntry Entry;
    Entry.Name = GetFileNameNoExt(Program);
    Entry.Target = Program;
    Entry.WorkFolder = ExcludeTrailingPathDelimiter(ExtractFilePath(Program));
    Entry.MimeTypes = MimeType;
    Entry.Icon = InstalledProgramIcon(Program);
    Entry.NoDisplay = true;
    if (!WriteDesktopEntry(Applications + EntryId, Entry))
        return;

    ForceFolders(Config);
    const AnsiString MimeApps = Config + "/mimeapps.list";
    SetKeyFileValue(MimeApps, "Default Applications", MimeType, EntryId);
    SetKeyFileValue(MimeApps, "Added Associations", MimeType, EntryId + ";");
}

AnsiString RunAtStartupEntry(const AnsiString& Path) {
    const AnsiString Autostart = ConfigSubfolder("autostart");
    return Autostart.empty() ? AnsiString() : Autostart + EntryNameOf(Path) + ".desktop";
}

bool SetRunAtStartup(const AnsiString& Path, bool Add) {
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
    Run.Name = GetFileNameNoExt(Path);
    Run.Target = Path;
    Run.WorkFolder = ExcludeTrailingPathDelimiter(ExtractFilePath(Path));
    Run.Icon = InstalledProgramIcon(Path);
    return WriteDesktopEntry(Entry, Run);
}

bool RunAndWait(const std::vector<AnsiString>& Args) {
    const pid_t Process = Launch(Args);
    if (Process < 0)
        return false;
    WaitFor(Process);
    return true;
}

bool StartProgram(const std::vector<AnsiString>& Args) {
    // Programs started earlier are reaped once they have ended, so that none stays behind as a zombie.
    static std::vector<pid_t> Running;
    std::erase_if(Running, [](pid_t Process) { return platform::ProcessExitCode(Process).has_value(); });
    const pid_t Process = Launch(Args);
    if (Process < 0)
        return false;
    Running.push_back(Process);
    return true;
}

bool OpenWithShell(const AnsiString& Path) {
    // Without a desktop of its own, xdg-open runs the viewer and waits for it to close: it is not waited for.
    return ShellOpen(SystemFileName(Path));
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

bool InstallFont(const AnsiString& Path) {
    const AnsiString Fonts = GetSpecialFolder(CSIDL_FONTS);
    if (Fonts.empty())
        return false;
    const AnsiString Name = ExtractFileName(Path);
    const AnsiString Extension = ExtractFileExt(Name);
    const AnsiString Stem = Name.substr(0, Name.size() - Extension.size());
    bool Copied = false;
    for (int n = -1; n < 10 && !Copied; ++n) {
        const AnsiString Target = Fonts + (n < 0 ? Name : Stem + IntToStr(n) + Extension);
        DeleteFile(Target);
        try {
            Copied = CopyFileByStream(Path, Target);
        } catch (const Exception&) {
            Copied = false;
        }
    }
    if (Copied)
        RunAndWait({"fc-cache", ExcludeTrailingPathDelimiter(Fonts)});
    return Copied;
}
