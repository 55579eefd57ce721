// A tiny library to load: built once with a registration entry that counts its calls, once without one.
#include <cstdint>

#ifdef KV_WITH_REGISTRATION
extern "C" {

int32_t RegistrationCalls = 0;

int32_t DllRegisterServer() {
    ++RegistrationCalls;
    return 0;
}
}
#endif
