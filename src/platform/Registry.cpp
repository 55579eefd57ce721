/*
 * Offers registry-style access to a settings store, one open key at a time. Resolve turns a key
 * argument into a full, checked path, and OpenKey remembers it in FCurrentKey for the value calls
 * that follow. Reading takes a document from FStore and looks the value up in it; changing passes
 * an edit to TryChange, which hands it to FStore.Change and turns a store error into false with a
 * kept message. FCurrentKey and FReadOnly belong together: opening and closing set both, and value
 * writes check both first.
 */
#include "platform/Registry.h"

#include <cstring>

using platform::RegistryDocument;
using platform::RegValue;
using platform::RegValueKind;

namespace {

std::string RootName(HKEY root) {
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return "HKEY_CLASSES_ROOT";
    case HKEY_LOCAL_MACHINE:
        return "HKEY_LOCAL_MACHINE";
    case HKEY_CURRENT_USER:
        break;
    }
    return "HKEY_CURRENT_USER";
}

[[noreturn]] void InvalidDataType(const AnsiString& name) {
    throw ERegistryException("Invalid data type for '" + name + "'");
}

[[noreturn]] void FailedToSetData(const AnsiString& name) {
    throw ERegistryException("Failed to set data for '" + name + "'");
}

} // namespace

// The answer says whether the store threw, not what the edit returned: an edit that answers false
// still gives true here when Change returns normally.
bool TRegistry::TryChange(const std::function<bool(RegistryDocument&)>& edit) {
    try {
        FStore.Change(edit);
        FLastErrorMsg.clear();
        return true;
    } catch (const ESettingsStoreDamaged&) {
        // ESettingsStoreDamaged derives from ESettingsStoreError, so this handler has to stand
        // first or the next one would swallow it.
        throw;
    } catch (const ESettingsStoreError& error) {
        FLastErrorMsg = error.Message;
        return false;
    }
}

TRegistry::TRegistry() : TRegistry(platform::SettingsStore::DefaultPath()) {}

TRegistry::TRegistry(std::string storePath) : FStore(std::move(storePath)) {}

// FCurrentKey starts with the old root's name, so a key left open would keep relative paths under
// that root.
void TRegistry::SetRootKey(HKEY root) {
    CloseKey();
    FRootKey = root;
}

AnsiString TRegistry::CurrentPath() const {
    const auto separator = FCurrentKey.find('\\');
    return separator == std::string::npos ? "" : FCurrentKey.substr(separator + 1);
}

// Under the default root with HKEY_CURRENT_USER\Software open, "App\" becomes
// HKEY_CURRENT_USER\Software\App and "\App" becomes HKEY_CURRENT_USER\App. An empty argument names
// the open key, or the root when none is open.
std::optional<std::string> TRegistry::Resolve(const AnsiString& key) const {
    std::string_view relative = key;
    const bool absolute = relative.starts_with('\\');
    if (absolute)
        relative.remove_prefix(1);
    // Only one trailing separator is dropped; a second leaves an empty key name, which
    // SplitKeyPath rejects below.
    if (relative.ends_with('\\'))
        relative.remove_suffix(1);
    std::string path = absolute || FCurrentKey.empty() ? RootName(FRootKey) : FCurrentKey;
    if (!relative.empty())
        path.append("\\").append(relative);
    if (RegistryDocument::SplitKeyPath(path).empty())
        return std::nullopt;
    return path;
}

bool TRegistry::OpenKey(const AnsiString& key, bool canCreate) {
    const auto path = Resolve(key);
    if (!path)
        return false;
    if (!FStore.Read().KeyExists(*path)) {
        if (!canCreate)
            return false;
        // The edit gets its own document, in which the key may have appeared since the read above;
        // TryChange still answers true then and the key is opened.
        const bool created = TryChange([&](RegistryDocument& document) {
            return !document.KeyExists(*path) && document.CreateKey(*path);
        });
        if (!created)
            return false;
    }
    // Reached only on success, so a failed open leaves the earlier key and its mode in place.
    FCurrentKey = *path;
    FReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const AnsiString& key) {
    if (!OpenKey(key, false))
        return false;
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey() {
    FCurrentKey.clear();
    FReadOnly = false;
}

bool TRegistry::KeyExists(const AnsiString& key) {
    const auto path = Resolve(key);
    return path && FStore.Read().KeyExists(*path);
}

bool TRegistry::DeleteKey(const AnsiString& key) {
    const auto path = Resolve(key);
    if (!path)
        return false;
    bool deleted = false;
    TryChange([&](RegistryDocument& document) { return deleted = document.DeleteKey(*path); });
    return deleted;
}

void TRegistry::Fill(TStrings* strings, const std::vector<std::string>& names) {
    TStringsUpdate update(*strings);
    strings->Clear();
    for (const auto& name : names)
        strings->Add(name);
}

void TRegistry::GetKeyNames(TStrings* strings) {
    Fill(strings, FCurrentKey.empty() ? std::vector<std::string>{} : FStore.Read().SubKeyNames(FCurrentKey));
}

bool TRegistry::ValueExists(const AnsiString& name) {
    return FindValue(FStore.Read(), name) != nullptr;
}

void TRegistry::GetValueNames(TStrings* strings) {
    Fill(strings, FCurrentKey.empty() ? std::vector<std::string>{} : FStore.Read().ValueNames(FCurrentKey));
}

bool TRegistry::DeleteValue(const AnsiString& name) {
    if (FCurrentKey.empty() || FReadOnly)
        return false;
    bool deleted = false;
    TryChange([&](RegistryDocument& document) { return deleted = document.DeleteValue(FCurrentKey, name); });
    return deleted;
}

const RegValue* TRegistry::FindValue(const RegistryDocument& document, const AnsiString& name) const {
    return FCurrentKey.empty() ? nullptr : document.FindValue(FCurrentKey, name);
}

AnsiString TRegistry::ReadString(const AnsiString& name) {
    // FindValue returns a pointer into the document, so the document stays in a local until the
    // text is copied out.
    const auto document = FStore.Read();
    const auto* value = FindValue(document, name);
    if (!value)
        return "";
    if (value->Kind != RegValueKind::String)
        InvalidDataType(name);
    return value->Text;
}

int TRegistry::ReadInteger(const AnsiString& name) {
    const auto document = FStore.Read();
    const auto* value = FindValue(document, name);
    if (!value || value->Kind != RegValueKind::DWord)
        InvalidDataType(name);
    // The stored 32 bits are taken as signed: 0xFFFFFFFF reads as -1, matching what WriteInteger
    // stores for -1.
    return static_cast<int>(value->DWord);
}

int TRegistry::ReadBinaryData(const AnsiString& name, void* buffer, int bufferSize) {
    const auto document = FStore.Read();
    const auto* value = FindValue(document, name);
    if (!value || value->Kind != RegValueKind::Binary)
        InvalidDataType(name);
    // The sign is tested before the cast, since -1 as size_t would be huge and let the copy run.
    if (bufferSize < 0 || value->Bytes.size() > static_cast<std::size_t>(bufferSize))
        throw ERegistryException("Failed to get data for '" + name + "'");
    // An empty value leaves the buffer untouched, so a null buffer with size 0 works.
    if (!value->Bytes.empty())
        std::memcpy(buffer, value->Bytes.data(), value->Bytes.size());
    return static_cast<int>(value->Bytes.size());
}

void TRegistry::Write(RegValue value) {
    if (FCurrentKey.empty() || FReadOnly)
        FailedToSetData(value.Name);
    const auto name = value.Name;
    bool stored = false;
    const bool written =
        TryChange([&](RegistryDocument& document) { return stored = document.SetValue(FCurrentKey, value); });
    // There are two ways to fail: the store threw, or the key no longer exists in the document
    // being changed and SetValue refused.
    if (!written || !stored)
        FailedToSetData(name);
}

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value) {
    RegValue data;
    data.Name = name;
    data.Text = value;
    Write(std::move(data));
}

void TRegistry::WriteInteger(const AnsiString& name, int value) {
    RegValue data;
    data.Name = name;
    data.Kind = RegValueKind::DWord;
    data.DWord = static_cast<std::uint32_t>(value);
    Write(std::move(data));
}

void TRegistry::WriteBinaryData(const AnsiString& name, const void* buffer, int bufferSize) {
    if (bufferSize < 0)
        FailedToSetData(name);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    RegValue data;
    data.Name = name;
    data.Kind = RegValueKind::Binary;
    data.Bytes.assign(bytes, bytes + bufferSize);
    Write(std::move(data));
}

bool TRegistry::WriteValues(const AnsiString& key, const std::vector<RegValue>& values) {
    const auto path = Resolve(key);
    if (!path) {
        // TryChange is not reached on this path, so an older store message must be cleared by
        // hand.
        FLastErrorMsg.clear();
        return false;
    }
    return TryChange([&](RegistryDocument& document) {
        // After this the key exists, so SetValue cannot miss it; when a name occurs twice in the
        // list, the later entry wins.
        document.CreateKey(*path);
        for (const auto& value : values)
            document.SetValue(*path, value);
        return true;
    });
}

std::vector<std::pair<std::string, std::string>> ReadMachineStrings(const AnsiString& key) {
    std::vector<std::pair<std::string, std::string>> values;
    try {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!registry.OpenKeyReadOnly(key))
            return values;
        TStringList names;
        registry.GetValueNames(&names);
        for (int i = 0; i < names.Count(); ++i) {
            std::string text;
            try {
                // A value of another type raises here; the inner catch leaves its text empty and
                // the loop goes on, so its name is still listed.
                text = registry.ReadString(names.Get(i));
            } catch (const ERegistryException&) {
            }
            values.emplace_back(names.Get(i), text);
        }
    } catch (const ERegistryException&) {
    }
    return values;
}
