/*
 * Formats an operating system version as text and loads shared libraries through the dynamic
 * loader. RegisterServer builds on LoadDLL, whose exception passes through it, and uses OwnExport
 * to make sure that the function it calls belongs to the loaded library itself.
 */
#include "imaging/SystemInfo.h"

#include "imaging/WindowHelpers.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"

#include <cerrno>
#include <cstdint>
#include <dlfcn.h>
#include <link.h>
#include <memory>

namespace Imutils {

namespace {

// The library's own export Name: dlsym also finds what the libraries it depends on export, which are not
// its own. None when the library itself has no such export.
void* OwnExport(void* Library, const char* Name) {
    void* Symbol = ::dlsym(Library, Name);
    link_map* Loaded = nullptr;
    link_map* Holder = nullptr;
    Dl_info Info{};
    // The order matters: dladdr1 is asked only about a symbol that was found. It gives the link
    // map of the object holding the symbol, to compare with the library's own.
    if (Symbol == nullptr || ::dlinfo(Library, RTLD_DI_LINKMAP, &Loaded) != 0 ||
        ::dladdr1(Symbol, &Info, reinterpret_cast<void**>(&Holder), RTLD_DL_LINKMAP) == 0)
        return nullptr;
    return Holder == Loaded ? Symbol : nullptr;
}

} // namespace

AnsiString WindowsVersionText(const platform::TOSVersion& Version, uint32_t Build,
                              const AnsiString& ServicePack) {
    AnsiString Platform = "NT";
    if (Version.Platform == platform::osWin32s) {
        Platform = "32s";
    } else if (Version.Platform == platform::osWindows9x) {
        // Version 4.0 gives "95" and 4.10 gives "98".
        Platform = Version.Major > 4 || (Version.Major == 4 && Version.Minor > 9) ? "98" : "95";
        // For example, 0x040A07CE becomes 0x07CE, printed as 1998.
        Build &= 0xFFFF;
    }
    // Version 5.1 on NT with build 0 gives "Windows NT 5.01.000"; Trim removes the blank left by
    // an empty service pack.
    return Trim(Format("Windows %s %d.%.2d.%.3d %s", Platform, int(Version.Major), int(Version.Minor),
                       int(Build), ServicePack));
}

AnsiString GetWindowsVersion() {
    return WindowsVersionText(platform::OSVersion(), 0, AnsiString());
}

void* LoadDLL(const AnsiString& FileName) {
    // Clears an earlier error, so that the reason read below comes from this dlopen.
    dlerror();
    void* Handle = ::dlopen(FileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (Handle == nullptr) {
        const char* Reason = dlerror();
        EWin32Error Error(Format("Win32 Error.  Code: %d.\n%s", ENOENT, AnsiString(Reason ? Reason : "")));
        Error.ErrorCode = ENOENT;
        throw Error;
    }
    return Handle;
}

bool RegisterServer(const AnsiString& FileName) {
    // Closes the library on every way out, but only after Register has run, whose code lives in
    // it.
    const std::unique_ptr<void, int (*)(void*)> Library(LoadDLL(FileName), ::dlclose);
    using TRegister = int32_t (*)();
    const auto Register = reinterpret_cast<TRegister>(OwnExport(Library.get(), "DllRegisterServer"));
    if (Register == nullptr)
        return false;
    Register();
    return true;
}

} // namespace Imutils
