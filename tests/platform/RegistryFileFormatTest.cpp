/*
 * Checks the text form of the registry in both directions: Parse turns a file into a document, and
 * Format turns a document into a file. Reading accepts hand-written variations such as CRLF line
 * ends, indented lines and comments, while damaged text raises an error that names the line.
 * Writing gives one fixed layout, compared literally once. The last tests send extreme names and
 * data through Format and Parse and expect an equal document back.
 */
#include "KeyPathOfDepth.h"
#include "platform/RegistryDocument.h"
#include "platform/RegistryErrors.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr const char* Key = "HKEY_LOCAL_MACHINE\\Software\\Tavrosyn";

// The reference points into the document, so it must not outlive it. A missing value throws, which
// fails the test with the value's name instead of dereferencing null.
const RegValue& ValueOf(const RegistryDocument& document, const char* key, const char* name) {
    const auto* value = document.FindValue(key, name);
    if (!value)
        throw std::runtime_error(std::string("missing value ") + name);
    return *value;
}

} // namespace

TEST(RegistryFileFormat, ReadsEveryValueForm) {
    // Besides the value forms, the text carries a UTF-8 byte order mark, CRLF line ends, a
    // comment, and a key line with spaces around it and its root in lower case.
    const auto document = RegistryDocument::Parse("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
                                                  "\r\n"
                                                  "; written by hand\r\n"
                                                  "  [hkey_local_machine\\Software\\Tavrosyn]  \r\n"
                                                  "@=\"default\"\r\n"
                                                  "\"Path\"=\"C:\\\\Prog \\\"x\\\"\"\r\n"
                                                  "\"Na\\\"me\"=\"caf\xC3\xA9 \xE2\x82\xAC\"\r\n"
                                                  "\"Language\"=dword:0000002A\r\n"
                                                  "\"Position\"=hex:01,ff,\\\r\n"
                                                  "  80,00\r\n"
                                                  "\"Empty\"=hex:\r\n");
    // The bare @ in the file stands for the value whose name is empty.
    EXPECT_EQ(ValueOf(document, Key, "").Text, "default");
    EXPECT_EQ(ValueOf(document, Key, "Path").Text, "C:\\Prog \"x\"");
    // Text is UTF-8 in the file but one Windows-1252 byte per character in memory: C3 A9 becomes
    // E9, and E2 82 AC becomes 80.
    EXPECT_EQ(ValueOf(document, Key, "Na\"me").Text, "caf\xE9 \x80");
    EXPECT_EQ(ValueOf(document, Key, "Language").Kind, RegValueKind::DWord);
    EXPECT_EQ(ValueOf(document, Key, "Language").DWord, 42u);
    // The backslash at the end of the line continues the bytes on the next one, whose indentation
    // is skipped.
    EXPECT_EQ(ValueOf(document, Key, "Position").Bytes, (std::vector<std::uint8_t>{0x01, 0xFF, 0x80, 0x00}));
    EXPECT_TRUE(ValueOf(document, Key, "Empty").Bytes.empty());
    // The file names only the deeper key; its parent comes into being with it.
    EXPECT_TRUE(document.KeyExists("HKEY_LOCAL_MACHINE\\Software"));
}

TEST(RegistryFileFormat, AnEmptyFileIsAnEmptyStore) {
    EXPECT_EQ(RegistryDocument::Parse(""), RegistryDocument());
}

TEST(RegistryFileFormat, ALaterValueOfTheSameNameReplacesTheEarlierOne) {
    const auto document = RegistryDocument::Parse("Windows Registry Editor Version 5.00\n"
                                                  "[HKEY_CURRENT_USER\\A]\n\"Port\"=\"COM1\"\n"
                                                  "[HKEY_CURRENT_USER\\a]\n\"PORT\"=\"COM2\"\n");
    EXPECT_EQ(document.ValueNames("HKEY_CURRENT_USER\\A"), std::vector<std::string>{"Port"});
    EXPECT_EQ(ValueOf(document, "HKEY_CURRENT_USER\\A", "port").Text, "COM2");
}

// One text that Parse must refuse. Expected is the complete message including the line number, so
// rewording a message means changing its case here.
struct DamagedCase {
    const char* Name;
    std::string Text;
    const char* Expected;
};

// GoogleTest finds this overload through the argument's type and shows the case name in its output
// instead of the raw content of the struct.
void PrintTo(const DamagedCase& damaged, std::ostream* out) {
    *out << damaged.Name;
}

class RegistryFileFormatDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(RegistryFileFormatDamaged, IsReportedWithItsLine) {
    try {
        RegistryDocument::Parse(GetParam().Text);
        // Reached only when Parse accepted the text. Without it, a damaged file that parses would
        // let the test pass in silence.
        FAIL() << "parsed";
    } catch (const ESettingsStoreDamaged& fault) {
        EXPECT_EQ(fault.Message, GetParam().Expected);
    }
}

const std::string H = "Windows Registry Editor Version 5.00\n";
// Built from H, which therefore has to be defined first: globals of one source file are
// initialised in the order they are written.
const std::string K = H + "[HKEY_CURRENT_USER\\A]\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryFileFormatDamaged,
    ::testing::Values(
        DamagedCase{"NoHeader", "[HKEY_CURRENT_USER\\A]\n",
                    "line 1: the first line is not \"Windows Registry Editor Version 5.00\""},
        DamagedCase{"OlderHeader", "REGEDIT4\n",
                    "line 1: the first line is not \"Windows Registry Editor Version 5.00\""},
        DamagedCase{"ValueBeforeKey", H + "\n\"a\"=\"b\"\n", "line 3: a value before the first [key]"},
        DamagedCase{"UnclosedKey", H + "[HKEY_CURRENT_USER\\A\n", "line 2: a key line must end with ']'"},
        DamagedCase{"UnknownRoot", H + "[HKEY_USERS\\A]\n",
                    "line 2: \"HKEY_USERS\\A\" is not a key under HKEY_CLASSES_ROOT, HKEY_CURRENT_USER or "
                    "HKEY_LOCAL_MACHINE"},
        DamagedCase{
            "EmptyKeyName", H + "[HKEY_CURRENT_USER\\\\A]\n",
            "line 2: \"HKEY_CURRENT_USER\\\\A\" is not a key under HKEY_CLASSES_ROOT, HKEY_CURRENT_USER "
            "or HKEY_LOCAL_MACHINE"},
        DamagedCase{"KeyNameOver255", H + "[HKEY_CURRENT_USER\\" + std::string(256, 'n') + "]\n",
                    "line 2: a key name is longer than 255 characters"},
        DamagedCase{"DeeperThan512", H + "[" + kvtest::KeyPathOfDepth(513) + "]\n",
                    "line 2: a key lies more than 512 levels below its root"},
        DamagedCase{"ShortDword", K + "\"a\"=dword:0000002\n", "line 3: a dword needs exactly 8 hex digits"},
        DamagedCase{"NonHexDword", K + "\"a\"=dword:0000002g\n",
                    "line 3: a dword needs exactly 8 hex digits"},
        DamagedCase{"OddHexByte", K + "\"a\"=hex:1,02\n",
                    "line 3: binary data needs two hex digits per byte"},
        DamagedCase{"HexWithoutCommas", K + "\"a\"=hex:0102\n",
                    "line 3: binary data bytes are separated by commas"},
        DamagedCase{"HexContinuesPastEnd", K + "\"a\"=hex:01,\\\n",
                    "line 3: binary data continues past the end of the file"},
        DamagedCase{"OtherValueType", K + "\"a\"=hex(2):41,00\n",
                    "line 3: the value type is not a text, dword: or hex:"},
        DamagedCase{"DeletionEntry", K + "\"a\"=-\n", "line 3: the value type is not a text, dword: or hex:"},
        DamagedCase{"CutInsideText", K + "\"a\"=\"abc", "line 3: a quoted text is not closed"},
        DamagedCase{"CutInsideName", K + "\"ab", "line 3: a quoted text is not closed"},
        DamagedCase{"NoEquals", K + "\"a\"\"b\"\n", "line 3: expected '=' after the value name"},
        DamagedCase{"UnknownEscape", K + "\"a\"=\"x\\ty\"\n", "line 3: unknown escape \\t"},
        DamagedCase{"TextAfterQuote", K + "\"a\"=\"x\" y\n", "line 3: text after the closing quote"},
        DamagedCase{"NotUtf8", K + "\"a\"=\"caf\xE9\"\n",
                    "line 3: the text is not UTF-8 of Windows-1252 characters"},
        DamagedCase{"OutsideTheCodePage", K + "\"\xE4\xB8\xAD\"=\"x\"\n",
                    "line 3: the text is not UTF-8 of Windows-1252 characters"},
        DamagedCase{"Garbage", K + "\x01\x02\n", "line 3: expected a [key] or a value"}),
    [](const auto& info) { return info.param.Name; });

TEST(RegistryFileFormat, WritesARegistryExport) {
    RegistryDocument document;
    document.CreateKey("HKEY_LOCAL_MACHINE\\Software\\Tavrosyn\\Kestrovane");
    // Created second yet written first: the output does not follow the order in which keys under
    // different roots were made.
    document.CreateKey("HKEY_CLASSES_ROOT\\.pro");
    // In memory the text is C:\"COM1"; in the file the backslash and both quotes each gain a
    // backslash.
    RegValue text{
        .Name = "Port", .Kind = RegValueKind::String, .Text = "C:\\\"COM1\"", .DWord = 0, .Bytes = {}};
    RegValue number{.Name = "Language", .Kind = RegValueKind::DWord, .Text = {}, .DWord = 42, .Bytes = {}};
    RegValue bytes{.Name = "", .Kind = RegValueKind::Binary, .Text = {}, .DWord = 0, .Bytes = {0x01, 0xAB}};
    document.SetValue("HKEY_LOCAL_MACHINE\\Software\\Tavrosyn\\Kestrovane", text);
    document.SetValue("HKEY_LOCAL_MACHINE\\Software\\Tavrosyn\\Kestrovane", number);
    document.SetValue("HKEY_CLASSES_ROOT\\.pro", bytes);
    // Parents without values still get their own key line, but roots without values get none.
    // Values keep the order in which they were set, Port before Language, and hex digits are
    // written in lower case, 42 as 0000002a.
    EXPECT_EQ(document.Format(), "Windows Registry Editor Version 5.00\n"
                                 "\n[HKEY_CLASSES_ROOT\\.pro]\n"
                                 "@=hex:01,ab\n"
                                 "\n[HKEY_LOCAL_MACHINE\\Software]\n"
                                 "\n[HKEY_LOCAL_MACHINE\\Software\\Tavrosyn]\n"
                                 "\n[HKEY_LOCAL_MACHINE\\Software\\Tavrosyn\\Kestrovane]\n"
                                 "\"Port\"=\"C:\\\\\\\"COM1\\\"\"\n"
                                 "\"Language\"=dword:0000002a\n");
}

TEST(RegistryFileFormat, KeysAtTheLimitsSurviveWritingAndReading) {
    RegistryDocument document;
    // The deepest path and the longest name that CreateKey accepts. If Parse were stricter than
    // CreateKey, the program could write a store that it then refuses to read.
    ASSERT_TRUE(document.CreateKey(kvtest::KeyPathOfDepth(512)));
    ASSERT_TRUE(document.CreateKey("HKEY_LOCAL_MACHINE\\" + std::string(255, 'n')));
    document.SetValue(kvtest::KeyPathOfDepth(512),
                      {.Name = "Deep", .Kind = RegValueKind::DWord, .Text = {}, .DWord = 7, .Bytes = {}});
    EXPECT_EQ(RegistryDocument::Parse(document.Format()), document);
}

TEST(RegistryFileFormat, AnyNameAndTextSurvivesWritingAndReading) {
    // All 256 byte values, among them NUL, the quote, the backslash, line ends, and bytes such as
    // 81 that have no assigned character in Windows-1252.
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    // Key names allow less than value names: control bytes are refused, and a backslash would
    // split the name in two. That leaves 223 characters, within the limit of 255.
    std::string keyName;
    for (int byte = 0x20; byte < 256; ++byte)
        if (byte != '\\')
            keyName += static_cast<char>(byte);
    RegistryDocument document;
    // The last level is itself in brackets, so the reader must not take the first ']' on the line
    // for the end of the key.
    const auto key = "HKEY_CURRENT_USER\\" + keyName + "\\[x]";
    ASSERT_TRUE(document.CreateKey(key));
    document.SetValue(
        key, {.Name = all, .Kind = RegValueKind::String, .Text = all + "\r\n", .DWord = 0, .Bytes = {}});
    document.SetValue(
        key, {.Name = "\n", .Kind = RegValueKind::DWord, .Text = {}, .DWord = 0xFFFFFFFF, .Bytes = {}});
    // A value really named "@" must stay distinct from the unnamed value, which the file writes as
    // a bare @. It is set on a root, which then has to be written although no key was created
    // below it.
    document.SetValue("HKEY_LOCAL_MACHINE",
                      {.Name = "@", .Kind = RegValueKind::String, .Text = "", .DWord = 0, .Bytes = {}});
    EXPECT_EQ(RegistryDocument::Parse(document.Format()), document);
}
