// Keyboard layouts by language. On Linux the keyboard layout belongs to the desktop session: a program cannot
// switch it for its own windows. The installed layouts are those of the system's keyboard configuration
// (XKBLAYOUT in /etc/default/keyboard, each layout read as a language); activating one makes it the layout
// the program reports as active, and the session's layout stays as the operator set it.
#pragma once

#include <vector>

// Language ids (low word of a locale id) of the installed layouts, in configuration order.
std::vector<int> LxGetKeyboardLayouts();
// For tests: replaces the installed layouts until called with nothing.
void LxSetInstalledKeyboardLayouts(std::vector<int> LangIds);
// The first installed layout of exactly that language id, else of the language id of its primary language
// alone (sublanguage 0), else the layout active when the program started.
void LxSetKeyboardLayout(int LangId);
void LxResetKeyboardLayout();
int LxGetActiveKeyboardLayout();
