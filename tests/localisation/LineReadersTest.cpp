// The line readers over files and resources in 8-bit text, UTF-8 and UTF-16: where lines end, byte-order
// marks, lines longer than a buffer, and the errors for what cannot be opened or decoded.
#include "framework/Resources.h"
#include "localisation/LxAnsiReader.h"
#include "localisation/LxWideReader.h"
#include "localisation/Lxutf8.h"
#include "rtl/Exceptions.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <memory>

using namespace kvtest;

namespace {

// Utf16File and Utf16BigFile use the same class and differ only in the byte order assumed when
// there is no mark.
enum Kind { AnsiFile, AnsiResource, Utf8File, Utf8Resource, Utf16File, Utf16BigFile, Utf16Resource };

std::unique_ptr<TLxBaseReader> NewReader(Kind K) {
    switch (K) {
    case AnsiFile:
        return std::make_unique<TLxAnsiReader>();
    case AnsiResource:
        return std::make_unique<TLxResourceAnsiReader>();
    case Utf8File:
        return std::make_unique<TLxUTF8Reader>();
    case Utf8Resource:
        return std::make_unique<TLxResourceUTF8Reader>();
    case Utf16File:
        return std::make_unique<TLxUTF16Reader>(lxboLittleEndian);
    case Utf16BigFile:
        return std::make_unique<TLxUTF16Reader>(lxboBigEndian);
    case Utf16Resource:
        return std::make_unique<TLxResourceUTF16Reader>();
    }
    return nullptr;
}

// Tells whether Name is a resource name or a path, and with it which error message to expect.
bool IsResource(Kind K) {
    return K == AnsiResource || K == Utf8Resource || K == Utf16Resource;
}

// Resources outlive the test: the program's resource table keeps pointers to them.
const char* KeepResource(const std::string& Bytes) {
    // A deque doesn't move its elements when it grows at the end, so the pointers handed to the
    // resource table stay valid. In a vector, short strings would move together with their
    // characters.
    static std::deque<std::string> Kept;
    static int Count = 0;
    Kept.push_back(Bytes);
    static std::deque<std::string> Names;
    // The counter gives each call its own name, so no data set hides an earlier one.
    Names.push_back("LineReaderTest" + std::to_string(++Count));
    RegisterResource(Names.back().c_str(), "LXDICT", reinterpret_cast<const uint8_t*>(Kept.back().data()),
                     Kept.back().size());
    return Names.back().c_str();
}

std::vector<std::u16string> ReadLines(Kind K, const std::string& Bytes) {
    // Declared before the reader and so destroyed after it, even when reading throws: the file is
    // closed before its directory goes.
    TempDir Dir;
    auto Reader = NewReader(K);
    if (IsResource(K)) {
        Reader->Name = KeepResource(Bytes);
    } else {
        Reader->Name = Dir.Path("table.txt");
        std::ofstream(Reader->Name, std::ios::binary) << Bytes;
    }
    Reader->Open();
    std::vector<std::u16string> Lines;
    // The limit ends the loop if a reader never reports the end. The test then fails on the
    // comparison instead of hanging.
    while (!Reader->Eof() && Lines.size() < 100)
        Lines.push_back(Reader->ReadLine());
    Reader->Close();
    return Lines;
}

// Writes each 16-bit unit as two bytes: U+20AC becomes 20 AC in big-endian order and AC 20 in
// little-endian.
std::string Utf16(const std::u16string& Text, bool Big) {
    std::string Bytes;
    for (char16_t C : Text) {
        Bytes += static_cast<char>(Big ? C >> 8 : C & 0xFF);
        Bytes += static_cast<char>(Big ? C & 0xFF : C >> 8);
    }
    return Bytes;
}

using Lines = std::vector<std::u16string>;

TEST(LineReaders, SplitLinesAsEachReaderDoes) {
    struct Case {
        Kind K;
        std::string Bytes;
        Lines Expected;
    };
    const std::string Long(700, 'x'); // longer than every buffer
    const std::u16string WideLong(700, u'x');
    // A last line without a break still counts. The 700 letters followed by a four-byte character
    // give 702 units, since that character becomes a surrogate pair. In the case of 300 letters
    // the mark overrules the big-endian order the reader was made with.
    const Case Cases[] = {
        // An 8-bit file gives empty lines; a break byte takes the other one with it, never the same again.
        {AnsiFile, "a\r\n\r\nb", {u"a", u"", u"b"}},
        {AnsiFile, "a\n\r", {u"a"}},
        {AnsiFile, "a\r\n\n", {u"a"}},
        {AnsiFile, "a\r\rb", {u"a", u"", u"b"}},
        {AnsiFile, "", {}},
        {AnsiFile, "\xE8" + Long + "\n", {u"\u00E8" + WideLong}},
        // A resource skips every run of breaks.
        {AnsiResource, "a\r\n\r\nb", {u"a", u"b"}},
        {AnsiResource, "a\r\n", {u"a"}},
        {Utf8File, "a\r\n\r\nb", {u"a", u"b"}},
        {Utf8File,
         "\xEF\xBB\xBF"
         "1\t\xE2\x82\xAC\n",
         {u"1\t\u20AC"}},
        {Utf8File, Long + "\xF0\x9F\x98\x80", {WideLong + u"\U0001F600"}},
        {Utf8Resource, "\xEF\xBB\xBFx\r\ny", {u"x", u"y"}},
        // UTF-16: a mark decides the byte order, else the reader's own; an odd last byte is dropped.
        {Utf16File, "\xFE\xFF" + Utf16(u"A\r\nB", true), {u"A", u"B"}},
        {Utf16File, Utf16(u"A\n\nB", false) + "x", {u"A", u"B"}},
        {Utf16BigFile, Utf16(u"\u00E8\r", true), {u"\u00E8"}},
        {Utf16BigFile,
         "\xFF\xFE" + Utf16(std::u16string(300, u'y') + u"\nz", false),
         {std::u16string(300, u'y'), u"z"}},
        {Utf16Resource, Utf16(u"A\r\nB", false), {u"A", u"B"}},
        {Utf16Resource, "\xFE\xFF" + Utf16(u"A\nB", true), {u"A", u"B"}},
        // A lone carriage return ends a line without taking the character after it.
        {Utf16Resource, Utf16(u"A\rB\r\rC", false), {u"A", u"B", u"C"}},
    };
    for (const Case& C : Cases) {
        // Names the reader and the bytes in a failure, which the compared lines alone wouldn't
        // show.
        SCOPED_TRACE(testing::Message() << "kind " << C.K << " bytes " << testing::PrintToString(C.Bytes));
        EXPECT_EQ(ReadLines(C.K, C.Bytes), C.Expected);
    }
}

TEST(LineReaders, RefuseWhatTheyCannotOpen) {
    // Utf16BigFile is left out because it is the same class as Utf16File.
    for (Kind K : {AnsiFile, AnsiResource, Utf8File, Utf8Resource, Utf16File, Utf16Resource}) {
        auto Reader = NewReader(K);
        Reader->Name = "/nonexistent/LmLanguage";
        try {
            Reader->Open();
            // Records the failure without leaving the test, so the remaining readers are still
            // tried.
            ADD_FAILURE() << K << " opened";
        } catch (const EInOutError& E) {
            EXPECT_EQ(E.Message, std::string(IsResource(K) ? "Could not open the resource "
                                                           : "Could not open the file ") +
                                     "/nonexistent/LmLanguage");
        }
    }
}

// The first line is valid and the second is not. The error may come on opening or on reading, as
// ReadLines does both.
TEST(LineReaders, RefuseUtf8TheyCannotDecode) {
    for (Kind K : {Utf8File, Utf8Resource})
        EXPECT_THROW(ReadLines(K, "ok\n\xC0\xAF\n"), ELxUTF8) << K;
}

TEST(LineReaders, FileFormatFollowsTheByteOrderMark) {
    TempDir Dir;
    struct Case {
        std::string Bytes;
        TLxTextFileFormat Format;
    };
    // Only the two UTF-16 marks are told apart. A UTF-8 mark counts as 8-bit text here, and so
    // does a single FF, which is too short to be a mark.
    for (const Case& C : {Case{"\xFF\xFEx", lxtffUTF16LE},
                          {"\xFE\xFFx", lxtffUTF16BE},
                          {"\xEF\xBB\xBFx", lxtffAnsi},
                          {"\xFF", lxtffAnsi}}) {
        std::ofstream(Dir.Path("f"), std::ios::binary | std::ios::trunc) << C.Bytes;
        EXPECT_EQ(GetTextFileFormat(Dir.Path("f")), C.Format) << testing::PrintToString(C.Bytes);
    }
    // A missing file gives the 8-bit format rather than an exception, so the caller learns of it
    // only when it opens the file.
    EXPECT_EQ(GetTextFileFormat(Dir.Path("missing")), lxtffAnsi);
}

} // namespace
