/*
 * Writes objects to streams under their class name and builds them again from it. DoRegisterClass
 * fills one table shared by the whole program; writing looks up the object's class there and runs
 * its Store, and reading looks up the stored name, creates an object and runs Load. A class must
 * therefore be registered before its objects are written or read.
 */
#include "ziparchive/ObjectRegistry.h"

#include "rtl/SysUtils.h"

#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <memory>
#include <typeinfo>

namespace {

constexpr size_t kMaxNameLength = 63;

struct TIgnoringCase {
    bool operator()(const AnsiString& A, const AnsiString& B) const { return CompareText(A, B) < 0; }
};

std::map<AnsiString, tRegisterRec, TIgnoringCase>& Registry() {
    // Built on the first call, so classes can register during static initialization, in whatever
    // order the files are initialized.
    static std::map<AnsiString, tRegisterRec, TIgnoringCase> registry;
    return registry;
}

const tRegisterRec* Find(const AnsiString& ClassName) {
    const auto it = Registry().find(ClassName);
    // The pointer stays good while other classes are added, because a std::map does not move its
    // entries.
    return it == Registry().end() ? nullptr : &it->second;
}

} // namespace

AnsiString ObjectClassName(const TObject* Object) {
    if (!Object)
        return "nil";
    if (const auto* persistent = dynamic_cast<const TPersistent*>(Object))
        return persistent->ClassName();
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence free and not delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*Object).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? AnsiString(name.get()) : AnsiString(typeid(*Object).name());
}

void DoRegisterClass(TObjectStreamProc Load, TObjectStreamProc Store, const TClassInfo& Class) {
    Registry().emplace(Class.ClassName(), tRegisterRec{&Class, std::move(Load), std::move(Store)});
}

bool IsRegistered(const TClassInfo& Class) {
    const tRegisterRec* record = Find(Class.ClassName());
    // A different class registered under the same name does not count.
    return record && record->Class == &Class;
}

void WriteObjectToStream(TObject* Object, TStream& Stream) {
    if (!Object)
        throw EClassNotFound("Nil Source Class!");
    auto* persistent = dynamic_cast<TPersistent*>(Object);
    const tRegisterRec* record = persistent ? Find(persistent->ClassName()) : nullptr;
    // The name alone is not enough: the record must be for this very class, since its Store is
    // about to run on the object.
    if (!record || record->Class != &persistent->ClassType())
        throw EClassNotFound("Source Class <" + ObjectClassName(Object) + "> not registered");
    const AnsiString name = persistent->ClassName().substr(0, kMaxNameLength);
    const auto length = static_cast<uint8_t>(name.size());
    Stream.WriteBuffer(&length, 1);
    Stream.WriteBuffer(name.data(), length);
    record->Store(persistent, Stream);
}

TPersistent* ReadObjectFromStream(TStream& Stream) {
    uint8_t length = 0;
    Stream.ReadBuffer(&length, 1);
    AnsiString name(length, '\0');
    Stream.ReadBuffer(name.data(), length);
    const tRegisterRec* record = Find(name);
    if (!record)
        throw EClassNotFound("Class <" + name + "> not registered");
    // If Load raises, the half-filled object is freed here; after release it belongs to the
    // caller.
    std::unique_ptr<TPersistent> object(record->Class->Create());
    record->Load(object.get(), Stream);
    return object.release();
}

TPersistent* CopyOf(TObject* Object) {
    if (!Object)
        throw EClassNotFound("Nil Source Class!");
    TMemoryStream memory;
    WriteObjectToStream(Object, memory);
    // Writing leaves the position at the end, so reading has to start over from 0.
    memory.SetPosition(0);
    return ReadObjectFromStream(memory);
}
