/*
 * Walks the path one component at a time and returns the first of two characters.
 */
#include "setup/LanguageFolder.h"

#include "rtl/SysUtils.h"

AnsiString GetLanguageFolder(const AnsiString& Path) {
    AnsiString Rest = Path;
    // Colon + 2 also drops the character after the colon: "C:\Docs\fr" leaves "Docs\fr".
    if (const size_t Colon = Rest.find(':'); Colon != AnsiString::npos)
        Rest = Colon + 2 <= Rest.size() ? Rest.substr(Colon + 2) : AnsiString();
    while (!Rest.empty()) {
        const size_t End = Rest.find('\\');
        const AnsiString Component = Rest.substr(0, End);
        if (Component.empty())
            return "";
        if (Component.size() == 2)
            return UpperCase(Component);
        // After the last component End is npos, so this search fails too.
        const size_t Next = Rest.find_first_not_of('\\', End);
        if (Next == AnsiString::npos)
            return "";
        Rest = Rest.substr(Next);
    }
    return "";
}
