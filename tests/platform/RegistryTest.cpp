/*
 * Drives the TRegistry class against a store file supplied by the fixture. An object has a root
 * and at most one open key; relative paths start at that key, and reads and writes of values go to
 * it. Changes by one object are visible to another, so several tests write through the first and
 * look through a second. Refusals come in two forms, a false result or an exception, and the exact
 * exception messages are part of what is checked.
 */
#include "platform/Registry.h"

#include "SettingsStoreFixture.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

using Names = std::vector<AnsiString>;

namespace {

class RegistryTest : public kvtest::SettingsStoreFixture {
protected:
    // A registry object on the fixture's store with Software\Tavrosyn open under the local machine.
    TRegistry& OpenSettingsKey() {
        Registry.SetRootKey(HKEY_LOCAL_MACHINE);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns something.
        EXPECT_TRUE(Registry.OpenKey("Software\\Tavrosyn", true));
        return Registry;
    }

    // Constructed after the fixture base and destroyed before it, so the object lives entirely
    // within the fixture's lifetime.
    TRegistry Registry;
};

// Takes a pointer to the member function that fills the list, so key names and value names share
// one path from TStringList to a comparable vector.
template <typename Getter>
Names NamesFrom(TRegistry& registry, Getter getter) {
    TStringList list;
    // The getter has to empty the list first; otherwise this entry turns up in the result and
    // fails the comparison.
    list.Add("left over");
    (registry.*getter)(&list);
    Names names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Get(i));
    return names;
}

Names KeyNames(TRegistry& registry) {
    return NamesFrom(registry, &TRegistry::GetKeyNames);
}
Names ValueNames(TRegistry& registry) {
    return NamesFrom(registry, &TRegistry::GetValueNames);
}

// Returns the message so that a test can compare it whole. Exceptions of unrelated types pass
// through and fail the test. ESettingsStoreDamaged has to be caught here as well, since the
// damaged file test reads its message this way.
template <typename Call>
std::string RaisedMessage(Call call) {
    try {
        call();
    } catch (const ERegistryException& error) {
        return error.Message;
    }
    return "(nothing raised)";
}

} // namespace

TEST_F(RegistryTest, StartsOnTheCurrentUserWithNoKeyOpen) {
    EXPECT_EQ(Registry.RootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(Registry.CurrentPath(), "");
    // Listing values with no key open gives an empty list and raises nothing.
    EXPECT_TRUE(ValueNames(Registry).empty());
}

struct OpenCase {
    const char* Name;
    const char* Key;
    bool Opens;
    // The path expected after the call. For a refused key it is the path open before, since a
    // failed open must not close or move the current key.
    const char* PathAfter;
};

void PrintTo(const OpenCase& open, std::ostream* out) {
    *out << open.Name;
}

class RegistryOpenKey : public RegistryTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(RegistryOpenKey, ResolvesAbsoluteAndRelativePaths) {
    OpenSettingsKey();
    // Creation is allowed in all cases, so a false result can only mean that the path itself was
    // refused.
    EXPECT_EQ(Registry.OpenKey(GetParam().Key, true), GetParam().Opens);
    EXPECT_EQ(Registry.CurrentPath(), GetParam().PathAfter);
}

// A leading backslash starts at the root instead of the open key, and a closing one is dropped.
// "\" alone opens the root, whose path is empty, and "" stays on the current key. The Absolute
// case shows that CurrentPath repeats the caller's spelling, SOFTWARE, although the key was first
// created as Software.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryOpenKey,
    ::testing::Values(OpenCase{"Relative", "Kestrovane", true, "Software\\Tavrosyn\\Kestrovane"},
                      OpenCase{"RelativeWithClosingSeparator", "Setup\\vuxl\\", true,
                               "Software\\Tavrosyn\\Setup\\vuxl"},
                      OpenCase{"Absolute", "\\SOFTWARE\\Classes", true, "SOFTWARE\\Classes"},
                      OpenCase{"AbsoluteRoot", "\\", true, ""},
                      OpenCase{"CurrentKey", "", true, "Software\\Tavrosyn"},
                      OpenCase{"EmptyNameInside", "a\\\\b", false, "Software\\Tavrosyn"},
                      OpenCase{"ControlByte", "a\tb", false, "Software\\Tavrosyn"}),
    [](const auto& info) { return info.param.Name; });

TEST_F(RegistryTest, OpeningAnAbsentKeyWithoutCreatingFailsAndCreatesNothing) {
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(Registry.OpenKey("Software\\Tavrosyn", false));
    EXPECT_FALSE(Registry.OpenKeyReadOnly("Software\\Tavrosyn"));
    EXPECT_FALSE(Registry.KeyExists("Software"));
    // Failed opens and lookups must not even bring an empty store file into being.
    EXPECT_FALSE(std::filesystem::exists(StorePath));
}

TEST_F(RegistryTest, CreatingAKeyCreatesItsParentsAndKeepsTheirFirstSpelling) {
    OpenSettingsKey();
    TRegistry other;
    other.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\TAVROSYN\\Kestrovane", true));
    ASSERT_TRUE(other.OpenKey("\\software", false));
    // Opened and created in capitals through this object, yet listed as the first object spelled
    // it.
    EXPECT_EQ(KeyNames(other), Names{"Tavrosyn"});
    EXPECT_TRUE(Registry.KeyExists("kestrovane"));
    EXPECT_TRUE(Registry.KeyExists("\\Software\\Tavrosyn\\Kestrovane\\"));
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile) {
    std::string allBytes;
    // Bytes 1 to 255, which include quotes, backslashes and line ends that could break a line of
    // the file if written as they are.
    for (int byte = 1; byte < 256; ++byte)
        allBytes += static_cast<char>(byte);
    const unsigned char position[8] = {0x10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    OpenSettingsKey();
    Registry.WriteString("Port", "COM3");
    Registry.WriteString("", "default");
    Registry.WriteString("Everything", allBytes);
    Registry.WriteInteger("Language", 2);
    // The file holds an unsigned dword, 80000000 in hex, that must come back as the same negative
    // number.
    Registry.WriteInteger("Min", INT_MIN);
    Registry.WriteBinaryData("Position", position, sizeof position);

    // A separate object, so that the values are not simply answered from the one that wrote them.
    TRegistry reader;
    reader.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reader.OpenKeyReadOnly("\\Software\\Tavrosyn"));
    EXPECT_EQ(reader.ReadString("port"), "COM3");
    EXPECT_EQ(reader.ReadString(""), "default");
    EXPECT_EQ(reader.ReadString("Everything"), allBytes);
    EXPECT_EQ(reader.ReadInteger("LANGUAGE"), 2);
    EXPECT_EQ(reader.ReadInteger("Min"), INT_MIN);
    unsigned char readBack[16] = {};
    // The result is the number of bytes stored, 8, not the 16 the buffer could take.
    EXPECT_EQ(reader.ReadBinaryData("Position", readBack, sizeof readBack), 8);
    EXPECT_EQ(0, std::memcmp(readBack, position, sizeof position));
    // Values are listed in the order of their first writing, not alphabetically.
    EXPECT_EQ(ValueNames(reader), (Names{"Port", "", "Everything", "Language", "Min", "Position"}));

    const auto text = ReadStoreFile();
    // Two separate searches, because the long "Everything" value lies between these lines and the
    // next ones.
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Tavrosyn]\n\"Port\"=\"COM3\"\n@=\"default\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Language\"=dword:00000002\n\"Min\"=dword:80000000\n\"Position\"=hex:10,00,00,00,"
                        "ff,ff,ff,ff\n"),
              std::string::npos)
        << text;
}

TEST_F(RegistryTest, RewritingAValueKeepsItsNameAndChangesItsType) {
    OpenSettingsKey();
    Registry.WriteString("Port", "COM1");
    // The name matches without case, so this replaces the text by a number under the old spelling
    // instead of adding a second value.
    Registry.WriteInteger("PORT", 7);
    EXPECT_EQ(ValueNames(Registry), Names{"Port"});
    EXPECT_EQ(Registry.ReadInteger("port"), 7);
}

TEST_F(RegistryTest, MissingValues) {
    OpenSettingsKey();
    unsigned char buffer[8];
    EXPECT_FALSE(Registry.ValueExists("Port"));
    // A missing text reads as empty, while a missing number or binary value raises the same error
    // as one of the wrong type.
    EXPECT_EQ(Registry.ReadString("Port"), "");
    EXPECT_EQ(RaisedMessage([&] { Registry.ReadInteger("Language"); }), "Invalid data type for 'Language'");
    EXPECT_EQ(RaisedMessage([&] { Registry.ReadBinaryData("Position", buffer, 8); }),
              "Invalid data type for 'Position'");
}

// A writer of one type paired with a reader of another. Plain function pointers suffice because
// the functions get the registry as an argument and capture nothing.
struct WrongTypeCase {
    const char* Name;
    void (*Write)(TRegistry&);
    void (*Read)(TRegistry&);
};

void PrintTo(const WrongTypeCase& wrong, std::ostream* out) {
    *out << wrong.Name;
}

class RegistryWrongType : public RegistryTest, public ::testing::WithParamInterface<WrongTypeCase> {};

TEST_P(RegistryWrongType, RaisesInvalidDataType) {
    OpenSettingsKey();
    GetParam().Write(Registry);
    EXPECT_EQ(RaisedMessage([&] { GetParam().Read(Registry); }), "Invalid data type for 'V'");
}

// The text is a valid number, yet ReadInteger must still refuse it: the stored type decides, not
// the content.
void WriteText(TRegistry& registry) {
    registry.WriteString("V", "12");
}
void WriteNumber(TRegistry& registry) {
    registry.WriteInteger("V", 12);
}
// Four bytes that spell 12 in little-endian order, the size of an integer, so a refusal cannot be
// put down to length.
void WriteBytes(TRegistry& registry) {
    registry.WriteBinaryData("V", "\x0C\0\0\0", 4);
}
void ReadText(TRegistry& registry) {
    registry.ReadString("V");
}
void ReadNumber(TRegistry& registry) {
    registry.ReadInteger("V");
}
void ReadBytes(TRegistry& registry) {
    // Large enough for each of the values written above, so the error raised is about the type and
    // not about the space.
    char buffer[4];
    registry.ReadBinaryData("V", buffer, 4);
}

// With three types there are six pairs in which writer and reader differ, and all six are listed.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryWrongType,
                         ::testing::Values(WrongTypeCase{"IntegerFromText", WriteText, ReadNumber},
                                           WrongTypeCase{"IntegerFromBytes", WriteBytes, ReadNumber},
                                           WrongTypeCase{"TextFromInteger", WriteNumber, ReadText},
                                           WrongTypeCase{"TextFromBytes", WriteBytes, ReadText},
                                           WrongTypeCase{"BytesFromText", WriteText, ReadBytes},
                                           WrongTypeCase{"BytesFromInteger", WriteNumber, ReadBytes}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(RegistryTest, BinaryDataLargerThanTheBufferRaises) {
    OpenSettingsKey();
    Registry.WriteBinaryData("Position", "12345678", 8);
    // One byte too small for the 8 stored. The read raises instead of giving back a shortened
    // value, with a message other than the one for a wrong type.
    char buffer[7];
    EXPECT_EQ(RaisedMessage([&] { Registry.ReadBinaryData("Position", buffer, sizeof buffer); }),
              "Failed to get data for 'Position'");
}

TEST_F(RegistryTest, WritesWithoutAWritableKeyRaise) {
    // Three states are tried in turn: no key opened yet, a key opened and closed again, and a key
    // opened read-only. In each the write must raise.
    EXPECT_EQ(RaisedMessage([&] { Registry.WriteString("Port", "COM1"); }), "Failed to set data for 'Port'");
    OpenSettingsKey();
    Registry.CloseKey();
    EXPECT_EQ(RaisedMessage([&] { Registry.WriteInteger("Language", 1); }),
              "Failed to set data for 'Language'");
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(Registry.OpenKeyReadOnly("Software\\Tavrosyn"));
    EXPECT_EQ(RaisedMessage([&] { Registry.WriteBinaryData("B", "x", 1); }), "Failed to set data for 'B'");
    // Deletion under a read-only key answers false, where the writes raise.
    EXPECT_FALSE(Registry.DeleteValue("B"));
}

TEST_F(RegistryTest, AKeyDeletedByAnotherObjectCannotBeWritten) {
    OpenSettingsKey();
    TRegistry other;
    other.SetRootKey(HKEY_LOCAL_MACHINE);
    // Deletes the parent, which takes the key that Registry still holds open along with it.
    ASSERT_TRUE(other.DeleteKey("\\Software"));
    EXPECT_EQ(RaisedMessage([&] { Registry.WriteString("Port", "COM1"); }), "Failed to set data for 'Port'");
    // The refused write must not have brought the deleted path back.
    EXPECT_FALSE(Registry.KeyExists("\\Software"));
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenFailsToOpenForCreationAndToWrite) {
    kvtest::TempDir folder;
    // A plain file stands where the store needs a folder, so the lock file beside the store cannot
    // be opened.
    std::ofstream(folder.Path("file")) << "not a folder";
    TRegistry registry(folder.Path("file") + "/registry.reg");
    EXPECT_FALSE(registry.OpenKey("Software", true));
    // The store's reason, which the refusals themselves do not give.
    const std::string reason =
        "Cannot open the lock file " + folder.Path("file") + "/registry.reg.lock: Not a directory";
    EXPECT_EQ(registry.LastErrorMsg(), reason);
    // The exception carries only the general text; the cause is available through LastErrorMsg
    // alone.
    EXPECT_EQ(RaisedMessage([&] { registry.WriteString("Port", "COM1"); }), "Failed to set data for 'Port'");
    std::filesystem::remove(folder.Path("file"));
    // The same object recovers once the obstacle is gone, and the store creates the folder it
    // needs. The successful change also clears the earlier reason, as the next check shows.
    EXPECT_TRUE(registry.OpenKey("Software", true));
    EXPECT_EQ(registry.LastErrorMsg(), "") << "a change the store made";
}

TEST_F(RegistryTest, EnumeratesAndDeletes) {
    OpenSettingsKey();
    for (const char* key : {"Kestrovane\\Deep", "Setup", "Tav2"})
        ASSERT_TRUE(Registry.KeyExists("x") ||
                    Registry.OpenKey("\\Software\\Tavrosyn\\" + std::string(key), true));
    // The loop leaves the last key it opened as the current one, so the parent is opened again
    // before its values and subkeys are examined.
    ASSERT_TRUE(Registry.OpenKey("\\Software\\Tavrosyn", false));
    Registry.WriteString("A", "1");
    Registry.WriteString("B", "2");
    EXPECT_EQ(KeyNames(Registry), (Names{"Kestrovane", "Setup", "Tav2"}));

    EXPECT_TRUE(Registry.DeleteValue("a"));
    EXPECT_FALSE(Registry.DeleteValue("a"));
    EXPECT_EQ(ValueNames(Registry), Names{"B"});

    EXPECT_TRUE(Registry.DeleteKey("KESTROVANE"));
    // Deleting a key takes its subkeys too, so Deep is gone without being deleted by name.
    EXPECT_FALSE(Registry.KeyExists("Kestrovane\\Deep"));
    EXPECT_FALSE(Registry.DeleteKey("Kestrovane"));
    EXPECT_EQ(KeyNames(Registry), (Names{"Setup", "Tav2"}));
}

TEST_F(RegistryTest, RootsAreSeparate) {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
        Registry.SetRootKey(root);
        ASSERT_TRUE(Registry.OpenKey("\\Software", true));
        // Stores each root's own number under the same path, so a mix-up between roots would show
        // as a wrong number below.
        Registry.WriteInteger("Root", static_cast<int>(root));
    }
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
        Registry.SetRootKey(root);
        // Changing the root closes the key left open under the previous one, so the relative path
        // that follows starts at the new root.
        EXPECT_EQ(Registry.CurrentPath(), "");
        ASSERT_TRUE(Registry.OpenKeyReadOnly("Software"));
        EXPECT_EQ(Registry.ReadInteger("Root"), static_cast<int>(root));
    }
}

TEST_F(RegistryTest, ADamagedFileIsReportedAndLeftAsItIs) {
    // The text breaks off inside a quoted value on the fourth line, after the header, an empty
    // line and the key.
    const std::string damaged =
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"Port\"=\"COM";
    WriteStoreFile(damaged);
    const std::string expected =
        "The settings file " + StorePath +
        " is damaged (line 4: a quoted text is not closed); it has been left unchanged: "
        "repair or remove it.";
    EXPECT_EQ(RaisedMessage([&] { Registry.OpenKey("A", true); }), expected);
    // A mere lookup reports the damage as well; answering false would make a damaged store look
    // like an empty one.
    EXPECT_EQ(RaisedMessage([&] { Registry.KeyExists("A"); }), expected);
    EXPECT_THROW(Registry.OpenKey("B", true), ESettingsStoreDamaged);
    // Two opens that were allowed to create keys have run by now, and neither may have replaced
    // the file, which the user might still repair.
    EXPECT_EQ(ReadStoreFile(), damaged);
}
