/*
 * Tracks one active keyboard layout for the whole process and chooses it from the installed
 * layouts. The list comes from the test override if set, otherwise from the configuration file,
 * read anew on each call. The start layout is settled during static initialization and kept as the
 * value a reset returns to.
 */
#include "localisation/LxKeyboard.h"

#include "localisation/Lxi18n.h"
#include "localisation/SystemLocale.h"
#include "rtl/FileStreams.h"
#include "rtl/Object.h"

#include <optional>
#include <sstream>

namespace {

// A function-local static, because the initializer of KeyboardLayout already reaches it through
// StartLayout.
std::optional<std::vector<int>>& InstalledForTests() {
    static std::optional<std::vector<int>> Layouts;
    return Layouts;
}

// XKBLAYOUT="us,it" of the system's keyboard configuration.
std::vector<int> ConfiguredLayouts() {
    std::vector<int> Ids;
    // If the file cannot be opened, the loop ends at once and the empty list makes StartLayout use
    // the user's locale.
    InputFileStream Config("/etc/default/keyboard");
    std::string Line;
    while (std::getline(Config, Line)) {
        if (Line.rfind("XKBLAYOUT=", 0) != 0)
            continue;
        std::string Value = Line.substr(10);
        std::erase(Value, '"');
        std::istringstream Layouts(Value);
        for (std::string Layout; std::getline(Layouts, Layout, ',');)
            if (!Layout.empty())
                Ids.push_back(SystemLocale::LocaleIdOf(Layout) & 0xFFFF);
    }
    return Ids;
}

int StartLayout() {
    const std::vector<int> Installed = LxGetKeyboardLayouts();
    return Installed.empty() ? SystemLocale::UserDefaultLocaleId() & 0xFFFF : Installed.front();
}

int& Active() {
    static int Layout = StartLayout();
    return Layout;
}

// The layout active when the program started.
const int KeyboardLayout = Active();

} // namespace

std::vector<int> LxGetKeyboardLayouts() {
    return InstalledForTests() ? *InstalledForTests() : ConfiguredLayouts();
}

void LxSetInstalledKeyboardLayouts(std::vector<int> LangIds) {
    if (LangIds.empty())
        InstalledForTests().reset();
    else
        InstalledForTests() = std::move(LangIds);
}

void LxSetKeyboardLayout(int LangId) {
    const std::vector<int> Installed = LxGetKeyboardLayouts();
    // The exact id is sought through the whole list before the primary language gets its turn, so
    // an exact match late in the list beats an earlier general one.
    for (int Wanted : {LangId & 0xFFFF, GetPrimaryFromLocale(LangId)})
        for (int Layout : Installed)
            if ((Layout & 0xFFFF) == Wanted) {
                Active() = Layout;
                return;
            }
    LxResetKeyboardLayout();
}

void LxResetKeyboardLayout() {
    Active() = KeyboardLayout;
}

int LxGetActiveKeyboardLayout() {
    return Active();
}
