// The user's own folders by the XDG rules: where per-user data goes and where the desktop is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// $XDG_DATA_HOME when it holds an absolute path, else $HOME/.local/share; "" when no home is known.
std::string DataFolder();

// $XDG_CONFIG_HOME when it holds an absolute path, else $HOME/.config; "" when no home is known.
std::string ConfigFolder();

// What `xdg-user-dir DESKTOP` answers; where the tool is missing or gives no absolute path, XDG_DESKTOP_DIR
// of $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Desktop. "" when no home is known. No closing "/".
// The tool has a few seconds to answer; Wait, when given, spends the time between two looks at it (waiting
// up to the milliseconds given), so that the caller's windows stay alive.
std::string DesktopFolder(const std::function<void(int64_t Milliseconds)>& Wait = nullptr);

} // namespace platform
