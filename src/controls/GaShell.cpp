#include "controls/GaShell.h"

#include "platform/ShellOpen.h"
#include "rtl/FileUtils.h"

int GaExecuteFile(const AnsiString& FileName, const AnsiString&, const AnsiString& Folder, int) {
    AnsiString Target = FileName;
    if (!Folder.empty() && !Target.empty() && Target.front() != '/' && Target.find("://") == AnsiString::npos)
        Target = IncludeTrailingPathDelimiter(Folder) + Target;
    return ShellOpen(SystemFileName(Target)) ? GaShellStarted : GaShellNoOpener;
}
