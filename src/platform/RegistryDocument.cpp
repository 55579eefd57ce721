/*
 * Holds the key tree as one flat sorted map from upper-cased full path to the key's original
 * spelling and values. A path given from outside is split and checked by SplitPath, then joined by
 * UpperPath into the lookup form. TreeOrder places a key's descendants directly behind it, so
 * DeleteKey and SubKeyNames walk neighbouring entries instead of searching. Two rules carry the
 * rest: the three roots are always present, and a key's parents exist as long as it does, because
 * CreateKeyEntry fills them in and DeleteKey takes the whole subtree.
 */
#include "platform/RegistryDocument.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

std::string UpperPath(const std::vector<std::string>& parts) {
    std::string path;
    for (const auto& part : parts) {
        if (!path.empty())
            path += '\\';
        path += part;
    }
    return AnsiUpperCase(path);
}

// The separator test keeps HKEY_CURRENT_USER\AB from counting as below HKEY_CURRENT_USER\A.
bool IsBelow(const std::string& upperPath, const std::string& upperParent) {
    return upperPath.size() > upperParent.size() && upperPath.starts_with(upperParent) &&
           upperPath[upperParent.size()] == '\\';
}

// The key names of a path, or empty with the reason in `fault`.
std::vector<std::string> SplitPath(std::string_view path, std::string& fault) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = path.find('\\', start);
        const auto part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        // The cast matters where char is signed: bytes from 0x80 up would be negative and pass for
        // control bytes.
        const bool hasControlByte = std::any_of(part.begin(), part.end(),
                                                [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        if (part.empty() || hasControlByte)
            break;
        if (part.size() > RegistryDocument::MaxKeyNameLength) {
            fault = "a key name is longer than " + std::to_string(RegistryDocument::MaxKeyNameLength) +
                    " characters";
            return {};
        }
        // The root is in parts too: with 513 names held, the root and 512 levels, one more is too
        // deep.
        if (parts.size() > RegistryDocument::MaxKeyDepth) {
            fault = "a key lies more than " + std::to_string(RegistryDocument::MaxKeyDepth) +
                    " levels below its root";
            return {};
        }
        parts.emplace_back(part);
        if (end == std::string_view::npos) {
            const auto upperRoot = AnsiUpperCase(parts.front());
            const auto root =
                std::find(std::begin(RegistryDocument::Roots), std::end(RegistryDocument::Roots), upperRoot);
            if (root == std::end(RegistryDocument::Roots))
                break;
            // The path hkey_current_user\a comes back as HKEY_CURRENT_USER and a, so the root's
            // spelling does not depend on the caller.
            parts.front() = std::string(*root);
            return parts;
        }
        start = end + 1;
    }
    const std::string key(path);
    fault = "\"" + key + "\" is not a key under HKEY_CLASSES_ROOT, HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE";
    return {};
}

} // namespace

// In plain byte order the space (0x20) sorts before the backslash (0x5C), so a key "A B" would
// fall between "A" and "A\C" and cut the subtree in two. Ranking the separator 0 and other bytes
// one higher puts "A\C" first.
bool RegistryDocument::TreeOrder::operator()(std::string_view a, std::string_view b) const {
    auto rank = [](char c) {
        return c == '\\' ? 0u : static_cast<unsigned char>(c) + 1u;
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return rank(x) < rank(y); });
}

RegistryDocument::RegistryDocument() {
    for (auto root : Roots)
        FKeys.emplace(std::string(root), Key{std::string(root), {}});
}

std::vector<std::string> RegistryDocument::SplitKeyPath(std::string_view path) {
    std::string fault;
    return SplitPath(path, fault);
}

std::string RegistryDocument::KeyPathFault(std::string_view path) {
    std::string fault;
    SplitPath(path, fault);
    return fault;
}

RegistryDocument::Key* RegistryDocument::FindKey(std::string_view path) {
    return const_cast<Key*>(std::as_const(*this).FindKey(path));
}

const RegistryDocument::Key* RegistryDocument::FindKey(std::string_view path) const {
    const auto parts = SplitKeyPath(path);
    if (parts.empty())
        return nullptr;
    const auto found = FKeys.find(UpperPath(parts));
    // A map entry does not move when others are added or erased, so the pointer holds until this
    // key is deleted.
    return found == FKeys.end() ? nullptr : &found->second;
}

bool RegistryDocument::KeyExists(std::string_view path) const {
    return FindKey(path) != nullptr;
}

bool RegistryDocument::CreateKey(std::string_view path) {
    return CreateKeyEntry(path) != nullptr;
}

RegistryDocument::Key* RegistryDocument::CreateKeyEntry(std::string_view path) {
    const auto parts = SplitKeyPath(path);
    if (parts.empty())
        return nullptr;
    const auto upper = UpperPath(parts);
    // Where each level's path ends in `upper`.
    std::vector<std::size_t> ends;
    ends.reserve(parts.size());
    // For HKEY_CURRENT_USER\A\BC the ends are 17, 19 and 22. They are measured on the original
    // names, so AnsiUpperCase must keep the byte count.
    for (const auto& part : parts)
        ends.push_back((ends.empty() ? 0 : ends.back() + 1) + part.size());
    // Parents usually exist (a file lists them before their children): look from the deepest level up, so
    // that a section costs a lookup or two instead of a walk over all its ancestors.
    std::size_t level = parts.size() - 1;
    auto entry = FKeys.find(std::string_view(upper).substr(0, ends[level]));
    // Stops at level 0 at the latest, since a root is always in the map.
    while (entry == FKeys.end())
        entry = FKeys.find(std::string_view(upper).substr(0, ends[--level]));
    for (++level; level < parts.size(); ++level) {
        // Builds on the parent's stored spelling: creating SOFTWARE\New where Software exists
        // yields Software\New.
        auto child = entry->second.Path + '\\' + parts[level];
        entry = FKeys.try_emplace(upper.substr(0, ends[level]), Key{std::move(child), {}}).first;
    }
    return &entry->second;
}

bool RegistryDocument::DeleteKey(std::string_view path) {
    const auto parts = SplitKeyPath(path);
    // Turns away both an invalid path (no names) and a root (one name).
    if (parts.size() < 2)
        return false;
    const auto upper = UpperPath(parts);
    auto first = FKeys.find(upper);
    if (first == FKeys.end())
        return false;
    auto last = std::next(first);
    while (last != FKeys.end() && IsBelow(last->first, upper))
        ++last;
    FKeys.erase(first, last);
    return true;
}

std::vector<std::string> RegistryDocument::SubKeyNames(std::string_view path) const {
    std::vector<std::string> names;
    const auto parts = SplitKeyPath(path);
    if (parts.empty())
        return names;
    const auto upper = UpperPath(parts);
    const auto parent = FKeys.find(upper);
    if (parent == FKeys.end())
        return names;
    // A further separator after the child's name marks a deeper descendant, which is skipped.
    for (auto it = std::next(parent); it != FKeys.end() && IsBelow(it->first, upper); ++it)
        if (it->first.find('\\', upper.size() + 1) == std::string::npos)
            names.push_back(it->second.Path.substr(parent->second.Path.size() + 1));
    return names;
}

std::vector<std::string> RegistryDocument::ValueNames(std::string_view path) const {
    std::vector<std::string> names;
    if (const auto* key = FindKey(path))
        for (const auto& value : key->Values)
            names.push_back(value.Name);
    return names;
}

const RegValue* RegistryDocument::FindValue(std::string_view path, std::string_view name) const {
    const auto* key = FindKey(path);
    if (!key)
        return nullptr;
    // The returned pointer goes into the Values vector, so adding or deleting a value of this key
    // can invalidate it.
    for (const auto& value : key->Values)
        if (AnsiSameText(value.Name, name))
            return &value;
    return nullptr;
}

bool RegistryDocument::SetValue(std::string_view path, RegValue value) {
    auto* key = FindKey(path);
    if (!key)
        return false;
    SetValueIn(*key, std::move(value));
    return true;
}

void RegistryDocument::SetValueIn(Key& key, RegValue value) {
    const auto existing = std::find_if(key.Values.begin(), key.Values.end(), [&](const RegValue& known) {
        return AnsiSameText(known.Name, value.Name);
    });
    if (existing == key.Values.end()) {
        key.Values.push_back(std::move(value));
        return;
    }
    // Replacing keeps the place in the list and the first spelling of the name; kind and data come
    // from the new value.
    value.Name = existing->Name;
    *existing = std::move(value);
}

bool RegistryDocument::DeleteValue(std::string_view path, std::string_view name) {
    auto* key = FindKey(path);
    const auto* value = FindValue(path, name);
    if (!value)
        return false;
    // FindValue found something, so key is not null; subtracting data() turns the pointer into the
    // index to erase.
    key->Values.erase(key->Values.begin() + (value - key->Values.data()));
    return true;
}

} // namespace platform
