/*
 * Builds registry documents in memory and checks the rules for keys and values without touching a
 * file. Paths start at one of the fixed roots, and creating a key creates the parents it lacks.
 * Names match without regard to case but are listed as first spelled, and values can be set only
 * on a key that exists. Several tests compare whole documents, so that a refused call is also
 * shown to have left nothing behind.
 */
#include "platform/RegistryDocument.h"
#include "KeyPathOfDepth.h"

#include <gtest/gtest.h>

using namespace platform;
using Names = std::vector<std::string>;

namespace {

RegValue Text(const std::string& name, const std::string& text) {
    return {.Name = name, .Kind = RegValueKind::String, .Text = text, .DWord = 0, .Bytes = {}};
}

} // namespace

TEST(RegistryDocument, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    RegistryDocument document;
    ASSERT_TRUE(document.CreateKey("HKEY_LOCAL_MACHINE\\Software\\Tavrosyn"));
    ASSERT_TRUE(document.CreateKey("hkey_local_machine\\SOFTWARE\\TAVROSYN\\Kestrovane"));
    ASSERT_TRUE(document.SetValue("HKEY_LOCAL_MACHINE\\software\\tavrosyn", Text("Port", "COM1")));
    ASSERT_TRUE(document.SetValue("HKEY_LOCAL_MACHINE\\Software\\Tavrosyn", Text("PORT", "COM2")));
    ASSERT_TRUE(document.SetValue("HKEY_LOCAL_MACHINE\\Software\\Tavrosyn", Text("\xE8t\xE9", "x")));

    EXPECT_EQ(document.SubKeyNames("HKEY_LOCAL_MACHINE"), Names{"Software"});
    EXPECT_EQ(document.SubKeyNames("HKEY_LOCAL_MACHINE\\Software\\Tavrosyn"), Names{"Kestrovane"});
    // Setting PORT replaced the data of Port but kept its spelling and its place in the list.
    EXPECT_EQ(document.ValueNames("HKEY_LOCAL_MACHINE\\Software\\Tavrosyn"), (Names{"Port", "\xE8t\xE9"}));
    EXPECT_EQ(document.FindValue("HKEY_LOCAL_MACHINE\\Software\\Tavrosyn", "port")->Text, "COM2");
    // The stored name has bytes E8 and E9, the lookup C8 and C9: lower and upper case of the same
    // letters in Windows-1252. Case folding therefore has to reach beyond ASCII.
    EXPECT_TRUE(document.FindValue("HKEY_LOCAL_MACHINE\\Software\\Tavrosyn", "\xC8T\xC9"));
}

TEST(RegistryDocument, SubKeysAreTheDirectChildrenOnly) {
    RegistryDocument document;
    // Space and '!' sort before the backslash, so in a plain ordering of whole paths "A B" would
    // fall between "A" and "A\B". Listing the children of A must neither stop at such a sibling
    // nor include it.
    for (const char* path : {"HKEY_CURRENT_USER\\A\\B\\C", "HKEY_CURRENT_USER\\A\\B2",
                             "HKEY_CURRENT_USER\\A B", "HKEY_CURRENT_USER\\A\\!"})
        ASSERT_TRUE(document.CreateKey(path));
    EXPECT_EQ(document.SubKeyNames("HKEY_CURRENT_USER\\A"), (Names{"!", "B", "B2"}));
    EXPECT_EQ(document.SubKeyNames("HKEY_CURRENT_USER"), (Names{"A", "A B"}));
    EXPECT_TRUE(document.SubKeyNames("HKEY_CURRENT_USER\\Missing").empty());
}

TEST(RegistryDocument, DeletingAKeyTakesItsSubtreeButNotSiblingsWithTheSamePrefix) {
    RegistryDocument document;
    // Both siblings begin with the text "Tav", and ' ' and '2' sort before the backslash, which
    // places them between Tav and Tav\X in a plain path order. Only a match up to a separator
    // marks a key as part of the subtree.
    for (const char* path :
         {"HKEY_CURRENT_USER\\Tav\\X\\Y", "HKEY_CURRENT_USER\\Tav2", "HKEY_CURRENT_USER\\Tav X"})
        ASSERT_TRUE(document.CreateKey(path));
    EXPECT_TRUE(document.DeleteKey("HKEY_CURRENT_USER\\TAV"));
    EXPECT_FALSE(document.KeyExists("HKEY_CURRENT_USER\\Tav"));
    EXPECT_FALSE(document.KeyExists("HKEY_CURRENT_USER\\Tav\\X\\Y"));
    EXPECT_TRUE(document.KeyExists("HKEY_CURRENT_USER\\Tav2"));
    EXPECT_TRUE(document.KeyExists("HKEY_CURRENT_USER\\Tav X"));
    EXPECT_FALSE(document.DeleteKey("HKEY_CURRENT_USER\\Tav"));
}

TEST(RegistryDocument, RootsAlwaysExistAndCannotBeDeleted) {
    RegistryDocument document;
    for (auto root : RegistryDocument::Roots) {
        EXPECT_TRUE(document.KeyExists(root));
        EXPECT_FALSE(document.DeleteKey(root));
    }
}

TEST(RegistryDocument, InvalidPathsAreRefused) {
    RegistryDocument document;
    for (const char* path : {"", "HKEY_USERS\\A", "Software\\A", "HKEY_CURRENT_USER\\",
                             "HKEY_CURRENT_USER\\\\A", "\\HKEY_CURRENT_USER\\A", "HKEY_CURRENT_USER\\A\nB"}) {
        EXPECT_FALSE(document.CreateKey(path)) << path;
        EXPECT_FALSE(document.KeyExists(path)) << path;
    }
    // Equality with a fresh document shows that no valid leading part, such as A in "A\nB", was
    // created on the way to a refusal.
    EXPECT_EQ(document, RegistryDocument());
}

TEST(RegistryDocument, KeysStayWithinTheLimitsOfARegistry) {
    // Each limit is tried at its last accepted value and one above it. Depth counts the levels
    // below the root, so the root's own name does not use up one of the 512.
    const struct {
        const char* Name;
        std::string Path;
        bool Accepted;
    } cases[] = {
        {"name of 255", kvtest::KeyPathOfDepth(2, std::string(255, 'n')), true},
        {"name of 256", kvtest::KeyPathOfDepth(2, std::string(256, 'n')), false},
        {"512 levels", kvtest::KeyPathOfDepth(512), true},
        {"513 levels", kvtest::KeyPathOfDepth(513), false},
    };
    for (const auto& c : cases) {
        RegistryDocument document;
        // One key is made first so that the comparison below is with a document that has content,
        // not just an empty one.
        ASSERT_TRUE(document.CreateKey(kvtest::KeyPathOfDepth(1)));
        const auto before = document;
        EXPECT_EQ(document.CreateKey(c.Path), c.Accepted) << c.Name;
        EXPECT_EQ(document.KeyExists(c.Path), c.Accepted) << c.Name;
        EXPECT_EQ(RegistryDocument::KeyPathFault(c.Path).empty(), c.Accepted) << c.Name;
        if (!c.Accepted) {
            EXPECT_EQ(document, before) << c.Name << ": created a part of the path";
        }
    }
}

TEST(RegistryDocument, ValuesNeedAnExistingKey) {
    RegistryDocument document;
    // Setting a value does not create its key, unlike CreateKey, which creates missing parents.
    EXPECT_FALSE(document.SetValue("HKEY_CURRENT_USER\\A", Text("a", "b")));
    ASSERT_TRUE(document.CreateKey("HKEY_CURRENT_USER\\A"));
    ASSERT_TRUE(document.SetValue("HKEY_CURRENT_USER\\A", Text("a", "b")));
    EXPECT_FALSE(document.DeleteValue("HKEY_CURRENT_USER\\A", "b"));
    EXPECT_TRUE(document.DeleteValue("HKEY_CURRENT_USER\\A", "A"));
    EXPECT_TRUE(document.ValueNames("HKEY_CURRENT_USER\\A").empty());
}
