// Leak reports the sanitizer build leaves out; compiled into each of its programs, tests and benchmarks.
//
// On a real X display Qt's platform integration opens the D-Bus session, and the system's D-Bus library keeps
// one buffer of its own (about 1 KB) until the process ends, held where the leak checker does not look. It is
// not ours to free and would fail every run of a program with a leak report; only that library is left out.
#include <cstdio>

// A test binary with reports of its own to leave out defines this, returning more lines of the same form.
extern "C" [[gnu::weak]] const char* KvTestLeakSuppressions();

extern "C" const char* __lsan_default_suppressions() {
    static char Lines[1024];
    std::snprintf(Lines, sizeof Lines, "leak:libdbus-1.so\n%s",
                  KvTestLeakSuppressions != nullptr ? KvTestLeakSuppressions() : "");
    return Lines;
}
