// A tiny library to load: built once with a registration entry that counts its calls, once without one.
#include <cstdint>

extern "C" {

int32_t LibraryLoadedValue = 7;

#ifdef KV_WITH_REGISTRATION
int32_t RegistrationCalls = 0;

int32_t DllRegisterServer() {
    ++RegistrationCalls;
    return 0;
}
#endif
}
