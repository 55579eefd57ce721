// The settings file: where it lives, reading it, and changing it atomically under a lock so that two
// processes never lose each other's values and a crash leaves either the old or the new file.
#pragma once

#include "platform/RegistryDocument.h"
#include "platform/RegistryErrors.h"

#include <functional>
#include <string>

namespace platform {

class SettingsStore {
public:
    explicit SettingsStore(std::string path);

    // $KESTROVANE_REGISTRY, else $XDG_CONFIG_HOME/kestrovane/registry.reg, else
    // ~/.config/kestrovane/registry.reg.
    static std::string DefaultPath();

    const std::string& Path() const { return FPath; }

    // The stored document; an empty one when the file does not exist yet. Waits while a writer holds the
    // lock, so that a file written in place is never read half written. Throws ESettingsStoreDamaged or
    // ESettingsStoreError.
    RegistryDocument Read() const;

    // Under the lock: reads the file afresh, lets `edit` change the document and, when it reports a change,
    // replaces the file. A damaged file throws and stays as it is.
    void Change(const std::function<bool(RegistryDocument&)>& edit);

private:
    std::string FPath;
};

} // namespace platform
