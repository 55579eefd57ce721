// The locale the session started with (LANG), set for the lifetime of the object.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace ziptest {

class TScopedLang {
public:
    explicit TScopedLang(const char* Value) {
        if (const char* old = std::getenv("LANG"))
            FSaved = old;
        ::setenv("LANG", Value, 1);
    }
    ~TScopedLang() {
        if (FSaved)
            ::setenv("LANG", FSaved->c_str(), 1);
        else
            ::unsetenv("LANG");
    }
    TScopedLang(const TScopedLang&) = delete;
    TScopedLang& operator=(const TScopedLang&) = delete;

private:
    std::optional<std::string> FSaved;
};

} // namespace ziptest
