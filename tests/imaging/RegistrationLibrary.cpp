// A tiny library to load: built once with a registration entry that counts its calls, once without one, and
// once without one but depending on the library that has one.
#include <cstdint>

extern "C" {

#ifdef KV_WITH_REGISTRATION
int32_t RegistrationCalls = 0;

int32_t DllRegisterServer() {
    ++RegistrationCalls;
    return 0;
}
#endif

#ifdef KV_DEPENDS_ON_REGISTRATION
extern int32_t RegistrationCalls;

// Uses the other library, so that the link keeps it as a dependency.
int32_t RegistrationsSeen() {
    return RegistrationCalls;
}
#endif
}
