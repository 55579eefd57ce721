/*
 * Checks TStringList as an indexed list, as a sorted list with duplicate rules, as text, comma
 * text and name=value pairs, and as a source of change events. Most tests fill a list, apply one
 * group of calls and compare all lines at once through Lines, so a wrong order shows up as well as
 * a wrong line. ExpectListError covers the calls that must be refused, and a comparison after them
 * shows that the list kept its content.
 */
#include "rtl/Strings.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Lines(const TStrings& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Get(i));
    return lines;
}

using V = std::vector<std::string>;

// Passes only when the action throws EStringListError with exactly this message. Another exception
// type is not caught here and fails the test in gtest itself.
void ExpectListError(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message, message);
    }
}

} // namespace

TEST(StringList, AddInsertDeleteClear) {
    TStringList list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("d"), 1);
    list.Insert(0, "a");
    list.Insert(2, "c");
    // The list holds four lines here, so index 4 equals Count and Insert appends. One further is
    // an error, as the next test shows with index 2 on a single line.
    list.Insert(4, "e");
    EXPECT_EQ(Lines(list), (V{"a", "b", "c", "d", "e"}));
    list.Delete(2);
    list.Put(0, "A");
    EXPECT_EQ(Lines(list), (V{"A", "b", "d", "e"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, IndexErrorsRaiseTheFrameworksListError) {
    TStringList list;
    list.Add("only");
    ExpectListError([&] { list.Get(1); }, "List index out of bounds (1)");
    ExpectListError([&] { list.Get(-1); }, "List index out of bounds (-1)");
    ExpectListError([&] { list.Delete(5); }, "List index out of bounds (5)");
    ExpectListError([&] { list.Insert(2, "x"); }, "List index out of bounds (2)");
    ExpectListError([&] { list.Put(1, "x"); }, "List index out of bounds (1)");
    ExpectListError([&] { list.Objects(3); }, "List index out of bounds (3)");
    EXPECT_EQ(Lines(list), V{"only"});
}

TEST(StringList, IndexOfIgnoresCaseOfEveryLetter) {
    TStringList list;
    // The bytes 0xE0 and 0xE9 are accented small letters. Finding them by 0xC0 and 0xC9 shows that
    // IndexOf folds case beyond ASCII.
    list.SetCommaText("COM1,Com3,\xE0t\xE9");
    EXPECT_EQ(list.IndexOf("com3"), 1);
    EXPECT_EQ(list.IndexOf("\xC0T\xC9"), 2);
    EXPECT_EQ(list.IndexOf("COM2"), -1);
}

TEST(StringList, SortedListsKeepOrderAndApplyDuplicates) {
    TStringList list;
    list.SetCommaText("COM3,com1,COM10,Com2");
    // Sorting reorders the lines already present, ignoring case and comparing character by
    // character, not by number: COM10 precedes Com2 because '1' is less than '2'.
    list.SetSorted(true);
    EXPECT_EQ(Lines(list), (V{"com1", "COM10", "Com2", "COM3"}));
    // Add on a sorted list answers the place found, not the end. COM0 goes to 0 and pushes COM3
    // from 3 to 4.
    EXPECT_EQ(list.Add("COM0"), 0);
    EXPECT_EQ(list.IndexOf("com3"), 4);

    EXPECT_EQ(list.Add("COM1"), 1) << "dupIgnore answers the existing line";
    EXPECT_EQ(list.Count(), 5);
    list.SetDuplicates(TDuplicates::dupAccept);
    list.Add("COM1");
    EXPECT_EQ(list.Count(), 6);
    list.SetDuplicates(TDuplicates::dupError);
    ExpectListError([&] { list.Add("Com2"); }, "String list does not allow duplicates");
    // A sorted list refuses a chosen index, since the caller could break the order that lookups
    // and Add work with.
    ExpectListError([&] { list.Insert(0, "x"); }, "Operation not allowed on sorted list");
    EXPECT_EQ(list.Count(), 6);
}

TEST(StringList, TextSplitsAtEveryLineBreak) {
    struct Case {
        const char* Text;
        V Lines;
    };
    // CR, LF and CR LF each end one line. A break at the very end adds no empty line, but two
    // breaks in a row do, so "\r\n\r\n" gives two empty lines, not three.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\r\n", {"a", "b", "c"}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\nb", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetText(c.Text);
        EXPECT_EQ(Lines(list), c.Lines) << c.Text;
    }
    TStringList list;
    list.SetText("x\ny");
    // Text ends each line with CR LF, the last one too, whichever break was read.
    EXPECT_EQ(list.Text(), "x\r\ny\r\n");
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
    struct Case {
        V Lines;
        const char* Text;
    };
    // Blanks, commas and quotes force quoting, and inner quotes are doubled. A single empty line
    // is written as a quoted empty string, because plain "" already means a list without lines;
    // between other lines it needs no quotes.
    const Case cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c,d", "say \"hi\""}, "\"a b\",\"c,d\",\"say \"\"hi\"\"\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        TStringList list;
        for (const auto& line : c.Lines)
            list.Add(line);
        EXPECT_EQ(list.CommaText(), c.Text);
        TStringList back;
        back.SetCommaText(c.Text);
        EXPECT_EQ(Lines(back), c.Lines) << c.Text;
    }
}

TEST(StringList, SetCommaTextSplitsAtBlanksOutsideQuotes) {
    struct Case {
        const char* Text;
        V Lines;
    };
    // Blanks separate like commas but collapse around them, and a trailing comma adds an empty
    // line. A closing quote ends the item, so z starts a new one, and an unclosed quote runs to
    // the end of the text.
    const Case cases[] = {
        {"  IT , GB,FR ", {"IT", "GB", "FR"}},
        {"a b", {"a", "b"}},
        {"a,", {"a", ""}},
        {"\"x y\"z", {"x y", "z"}},
        {"\"open", {"open"}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetCommaText(c.Text);
        EXPECT_EQ(Lines(list), c.Lines) << c.Text;
    }
}

TEST(StringList, NamesAndValues) {
    TStringList list;
    list.SetText("Port=COM1\nBaud=9600\nplain\n=empty name");
    EXPECT_EQ(list.Names(0), "Port");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.Values("PORT"), "COM1");
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.ValueFromIndex(1), "9600");
    // An existing name is matched without case and its whole line rewritten, which is why "Baud"
    // becomes "baud" in place. An unknown name is appended, and an empty value deletes the line.
    list.SetValues("baud", "19200");
    list.SetValues("Parity", "None");
    list.SetValues("Port", "");
    EXPECT_EQ(Lines(list), (V{"baud=19200", "plain", "=empty name", "Parity=None"}));
}

TEST(StringList, ObjectsTravelWithTheirLines) {
    // These live on the stack and are declared before the lists, so they outlive them and must not
    // be deleted by them.
    TObject first, second;
    TStringList list;
    list.AddObject("b", &second);
    list.InsertObject(0, "a", &first);
    list.SetSorted(true);
    // The new line sorts to 0 and moves the others to 1 and 2; their pointers have to move along.
    list.Add("0");
    EXPECT_EQ(list.Objects(1), &first);
    EXPECT_EQ(list.Objects(2), &second);
    EXPECT_EQ(list.IndexOfObject(&second), 2);
    TStringList copy;
    copy.Add("old");
    copy.Assign(list);
    EXPECT_EQ(Lines(copy), (V{"0", "a", "b"}));
    EXPECT_EQ(copy.Objects(2), &second);
}

TEST(StringList, OnChangeFiresOncePerChangeOrOncePerUpdate) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.Add("a");
    list.Add("b");
    list.Delete(0);
    EXPECT_EQ(changes, 3);
    changes = 0;
    // Updates nest: only the EndUpdate that closes the outermost BeginUpdate fires, and once for
    // both changes made inside.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("c");
    list.Clear();
    list.EndUpdate();
    EXPECT_EQ(changes, 0) << "still inside the outer update";
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
    changes = 0;
    list.SetText("x\ny\nz");
    EXPECT_EQ(changes, 1) << "setting the text is one change";
}

TEST(StringList, StreamsAndFiles) {
    kvtest::TempDir dir;
    TStringList list;
    list.SetText("one\ntwo");
    list.SaveToFile(dir.Path("list.txt"));
    TMemoryStream saved;
    saved.LoadFromFile(dir.Path("list.txt"));
    EXPECT_EQ(std::string(saved.Bytes().begin(), saved.Bytes().end()), "one\r\ntwo\r\n");

    TStringList back;
    back.LoadFromFile(dir.Path("list.txt"));
    EXPECT_EQ(Lines(back), (V{"one", "two"}));

    TStringStream stream("skip|a\nb");
    // Five skips "skip|", so that a load which rewinds the stream first would be caught.
    stream.SetPosition(5);
    back.LoadFromStream(stream);
    EXPECT_EQ(Lines(back), (V{"a", "b"})) << "loading starts at the stream's position";
    EXPECT_THROW(back.LoadFromFile(dir.Path("missing.txt")), EFOpenError);
}
