// The framework's registry class on the settings store. Key paths use "\": a leading "\" starts from the
// root key, otherwise a path is relative to the open key. Every call reads the store afresh and every write
// replaces it atomically, so several objects and processes see each other's changes.
#pragma once

#include "platform/RegistryErrors.h"
#include "platform/SettingsStore.h"
#include "rtl/Object.h"
#include "rtl/Strings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum HKEY : std::uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
};

class TRegistry : public TObject {
public:
    // On the store at SettingsStore::DefaultPath(), with the root HKEY_CURRENT_USER and no key open.
    TRegistry();
    explicit TRegistry(std::string storePath);

    HKEY RootKey() const { return FRootKey; }
    // Closes the open key.
    void SetRootKey(HKEY root);
    // The open key's path below the root, without a leading "\"; "" when none is open.
    AnsiString CurrentPath() const;

    // Opens the key, creating it (and its parents) when `canCreate`; false when it is absent and not created.
    bool OpenKey(const AnsiString& key, bool canCreate);
    // Opens an existing key for reading only; writes then raise.
    bool OpenKeyReadOnly(const AnsiString& key);
    void CloseKey();
    bool KeyExists(const AnsiString& key);
    // Deletes the key with everything below it.
    bool DeleteKey(const AnsiString& key);
    // Replaces the list with the names of the open key's sub-keys (nothing when no key is open).
    void GetKeyNames(TStrings* strings);

    bool ValueExists(const AnsiString& name);
    // Replaces the list with the open key's value names, "" standing for the default value.
    void GetValueNames(TStrings* strings);
    bool DeleteValue(const AnsiString& name);

    // "" for a missing value; raises for a value of another type.
    AnsiString ReadString(const AnsiString& name);
    // Raises "Invalid data type for '<name>'" for a missing value or one of another type.
    int ReadInteger(const AnsiString& name);
    // Copies the binary value into the buffer and answers its size; raises for a missing value, one of
    // another type, or one larger than the buffer.
    int ReadBinaryData(const AnsiString& name, void* buffer, int bufferSize);

    // Each raises "Failed to set data for '<name>'" when no key is open for writing or the store refuses.
    void WriteString(const AnsiString& name, const AnsiString& value);
    void WriteInteger(const AnsiString& name, int value);
    void WriteBinaryData(const AnsiString& name, const void* buffer, int bufferSize);

    // Sets the values in the key, creating the key when it is missing, in one write of the store: all of them
    // are kept, or none when the store refuses. False then, with the store's reason in LastErrorMsg (which is
    // empty when the key path is not valid).
    bool WriteValues(const AnsiString& key, const std::vector<platform::RegValue>& values);

    // The store's reason for refusing the last change asked of it ("" when it made that change): what a
    // failed OpenKey for creation or a "Failed to set data" does not say.
    const AnsiString& LastErrorMsg() const { return FLastErrorMsg; }

private:
    // The full store path ("HKEY_...\a\b") of a key argument; no value when it is not a valid path.
    std::optional<std::string> Resolve(const AnsiString& key) const;
    static void Fill(TStrings* strings, const std::vector<std::string>& names);
    const platform::RegValue* FindValue(const platform::RegistryDocument& document,
                                        const AnsiString& name) const;
    void Write(platform::RegValue value);
    // Changes the store; false, with the reason kept, when the file cannot be written. A damaged file is
    // raised as it is, so that its report reaches the user instead of a general failure.
    bool TryChange(const std::function<bool(platform::RegistryDocument&)>& edit);

    platform::SettingsStore FStore;
    HKEY FRootKey = HKEY_CURRENT_USER;
    std::string FCurrentKey; // full store path; "" when no key is open
    bool FReadOnly = false;
    AnsiString FLastErrorMsg;
};

// The values of a key under HKEY_LOCAL_MACHINE as (name, text) pairs in the store's order; a value that is
// not text reads as "". None when the key is absent or the store cannot be read.
std::vector<std::pair<std::string, std::string>> ReadMachineStrings(const AnsiString& key);
