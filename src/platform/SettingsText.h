// Text as the settings file holds it (UTF-8) and as the program holds it (Windows-1252 bytes), and the
// case-insensitive form of key and value names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The UTF-8 form of a Windows-1252 byte string; every byte round-trips.
std::string FileTextFromAnsi(std::string_view ansi);

// The Windows-1252 form of UTF-8 text; characters outside the code page become '?'. No value when the text
// is not valid UTF-8.
std::optional<std::string> AnsiFromFileText(std::string_view utf8);

// Upper case of a Windows-1252 character and byte string, used to compare names without regard to case.
char AnsiUpperChar(char c);
std::string AnsiUpperCase(std::string_view ansi);
bool AnsiSameText(std::string_view a, std::string_view b);

} // namespace platform
