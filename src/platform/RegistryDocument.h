// The whole settings store in memory: keys under the three roots, each with its values. Key paths are full
// paths that start with the root, such as "HKEY_LOCAL_MACHINE\Software\Tavrosyn"; key and value names
// compare without regard to case and keep the case they were first written with.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegValueKind { String, DWord, Binary };

struct RegValue {
    std::string Name; // "" is the key's default value
    RegValueKind Kind = RegValueKind::String;
    std::string Text;
    std::uint32_t DWord = 0;
    std::vector<std::uint8_t> Bytes;

    bool operator==(const RegValue&) const = default;
};

class RegistryDocument {
public:
    // An empty store: the three roots without values.
    RegistryDocument();

    // Throws ESettingsStoreDamaged naming the line and the fault when the text is not a registry export.
    static RegistryDocument Parse(std::string_view text);
    std::string Format() const;

    bool KeyExists(std::string_view path) const;
    // Creates the key and any missing parents; false when the path is not a valid key path.
    bool CreateKey(std::string_view path);
    // Deletes the key and everything below it; roots cannot be deleted.
    bool DeleteKey(std::string_view path);
    std::vector<std::string> SubKeyNames(std::string_view path) const;

    std::vector<std::string> ValueNames(std::string_view path) const;
    const RegValue* FindValue(std::string_view path, std::string_view name) const;
    // Adds or replaces a value; false when the key does not exist.
    bool SetValue(std::string_view path, RegValue value);
    bool DeleteValue(std::string_view path, std::string_view name);

    bool operator==(const RegistryDocument&) const = default;

    static constexpr std::string_view Roots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                 "HKEY_LOCAL_MACHINE"};
    // What a registry cannot hold either: longer key names, deeper keys (levels below the root).
    static constexpr std::size_t MaxKeyNameLength = 255;
    static constexpr std::size_t MaxKeyDepth = 512;

    // The key names of a valid path (root in its canonical spelling first); empty when the path is invalid:
    // an unknown root, an empty name, a control byte in a name, a name or a depth beyond the limits above.
    static std::vector<std::string> SplitKeyPath(std::string_view path);
    // Why a path is not valid, in words; "" for a valid one.
    static std::string KeyPathFault(std::string_view path);

private:
    struct Key {
        std::string Path;
        std::vector<RegValue> Values;
        bool operator==(const Key&) const = default;
    };
    // Children follow their parent: the path separator sorts before every other byte.
    struct TreeOrder {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using KeyMap = std::map<std::string, Key, TreeOrder>;

    class Parser; // reads the file text, keeping the key of the section it is in

    Key* FindKey(std::string_view path);
    const Key* FindKey(std::string_view path) const;
    // The key itself, created with its missing parents; null for an invalid path.
    Key* CreateKeyEntry(std::string_view path);
    static void SetValueIn(Key& key, RegValue value);

    KeyMap FKeys; // by upper-cased path
};

} // namespace platform
