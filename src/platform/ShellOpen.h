// Opening a document or web address with the desktop's own program for it (xdg-open).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Starts the opener for the target without waiting for it, with no descriptor of the caller's beyond the
// standard three; false when it cannot be started.
bool ShellOpen(const std::string& Target);

// Whether the desktop names a program for the file's type (xdg-mime); false when it names none or cannot
// be asked. Each of its two questions has a few seconds; Wait, when given, spends the time between two looks
// at the answer (the caller's windows stay alive meanwhile).
bool ShellHasProgramFor(const std::string& Path,
                        const std::function<void(int64_t Milliseconds)>& Wait = nullptr);
