#include "controls/GaShell.h"

#include "platform/ChildProcess.h"
#include "platform/ShellOpen.h"
#include "rtl/FileUtils.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A program this system can run: a regular file that may be executed, and not one built for Windows.
bool IsRunnableProgram(const std::string& Path) {
    struct stat Info {};
    return ::stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) && ::access(Path.c_str(), X_OK) == 0 &&
           !platform::IsWindowsProgram(Path);
}

// The words of a parameter line: separated by blanks, a double-quoted stretch kept whole without its quotes.
std::vector<std::string> ParameterWords(const AnsiString& Parameters) {
    std::vector<std::string> Words;
    std::string Word;
    bool Quoted = false, InWord = false;
    for (char C : Parameters) {
        if (C == '"') {
            Quoted = !Quoted;
            InWord = true;
        } else if (!Quoted && (C == ' ' || C == '\t')) {
            if (InWord)
                Words.push_back(Word);
            Word.clear();
            InWord = false;
        } else {
            Word += C;
            InWord = true;
        }
    }
    if (InWord)
        Words.push_back(Word);
    return Words;
}

} // namespace

int GaExecuteFile(const AnsiString& FileName, const AnsiString& Parameters, const AnsiString& Folder, int) {
    AnsiString Target = FileName;
    if (!Folder.empty() && !Target.empty() && Target.front() != '/' && Target.find("://") == AnsiString::npos)
        Target = IncludeTrailingPathDelimiter(Folder) + Target;
    const std::string Path = SystemFileName(Target);
    if (!IsRunnableProgram(Path))
        return ShellOpen(Path) ? GaShellStarted : GaShellNoOpener;
    // The program's path taken here, before it starts in its folder.
    std::error_code NoFolder;
    const std::string Program = std::filesystem::absolute(Path, NoFolder).string();
    std::vector<std::string> Args{Program.empty() ? Path : Program};
    for (const std::string& Word : ParameterWords(Parameters))
        Args.push_back(SystemFileName(Word));
    return platform::StartAndForget(Args, Folder.empty() ? std::string() : SystemFileName(Folder))
               ? GaShellStarted
               : GaShellNotStarted;
}
