#include "setup/LanguageFolder.h"

#include "rtl/SysUtils.h"

AnsiString GetLanguageFolder(const AnsiString& Path) {
    AnsiString Rest = Path;
    if (const size_t Colon = Rest.find(':'); Colon != AnsiString::npos)
        Rest = Colon + 2 <= Rest.size() ? Rest.substr(Colon + 2) : AnsiString();
    while (!Rest.empty()) {
        const size_t End = Rest.find('\\');
        const AnsiString Component = Rest.substr(0, End);
        if (Component.empty())
            return "";
        if (Component.size() == 2)
            return UpperCase(Component);
        if (End == AnsiString::npos)
            return "";
        Rest = Rest.substr(End + 1);
    }
    return "";
}
