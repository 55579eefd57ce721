/*
 * Keeps one process-wide list of class pointers, searched linearly by name without regard to case.
 * The list doesn't own the class information, which must outlive its registration.
 */
#include "framework/ClassRegistry.h"

#include "framework/FilerExceptions.h"
#include "rtl/SysUtils.h"

#include <algorithm>

namespace {
// A function-local static is built on first use, so registration also works during static
// initialisation.
std::vector<const TClassInfo*>& Registered() {
    static std::vector<const TClassInfo*> Classes;
    return Classes;
}
} // namespace

void RegisterClass(const TClassInfo& Class) {
    // The first class under a name wins; another with the same name is ignored.
    if (GetClass(Class.ClassName()) == nullptr)
        Registered().push_back(&Class);
}

void UnRegisterClass(const TClassInfo& Class) {
    // Removes by address, not name, and does nothing for a class that isn't listed.
    std::erase(Registered(), &Class);
}

const TClassInfo* GetClass(const AnsiString& ClassName) {
    for (const TClassInfo* C : Registered())
        if (SameText(C->ClassName(), ClassName))
            return C;
    return nullptr;
}

const TClassInfo& FindClass(const AnsiString& ClassName) {
    const TClassInfo* C = GetClass(ClassName);
    if (C == nullptr)
        throw EClassNotFound("Class " + ClassName + " not found");
    return *C;
}
