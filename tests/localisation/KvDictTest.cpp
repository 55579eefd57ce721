// kv-dict, the dictionary formats' driver: text tables in every encoding and line-end style (the encodings
// made by iconv), LXD files, and the exit status and message of files it cannot read.
#include "localisation/LxdBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>

using namespace kvtest;

namespace {

// The build passes the directory as a string literal, which joins with the rest at compile time.
const std::string Driver = KV_BINARY_DIR "/bin/kv-dict";

struct Result {
    std::string Out;
    // Stays -1 when the command could not be started or didn't exit by itself. Exit statuses run
    // from 0 to 255, so the two can't be confused.
    int Status = -1;
};

// Only standard output reaches the pipe. A command whose error text matters has to redirect it
// itself.
Result RunShell(const std::string& Command) {
    Result R;
    FILE* Pipe = ::popen(Command.c_str(), "r");
    if (Pipe == nullptr)
        return R;
    char Buffer[4096];
    // Reads to the end before pclose, as a program that still had output to write could otherwise
    // block on a full pipe or be stopped by a closed one.
    for (size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;)
        R.Out.append(Buffer, N);
    int Status = ::pclose(Pipe);
    R.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return R;
}

// Within single quotes the shell leaves spaces and other special characters alone. The path must
// not hold a single quote of its own.
std::string Quoted(const std::string& Path) {
    return "'" + Path + "'";
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// later command reads it. Binary mode keeps the line ends as given.
void Write(const std::string& Path, const std::string& Bytes) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Bytes;
}

std::string Lines(const std::vector<std::string>& List, const std::string& End) {
    std::string Text;
    for (const std::string& Line : List)
        Text += Line + End;
    return Text;
}

// The order of the lines is the order of the languages: the native one first, then one for each
// translation column. The ISO cells at the end are optional: English has none, Italian three and
// French one.
const std::vector<std::string> LanguageLines = {
    "English\tEnglish\t0\t\t0\tArial\t8\t0\t0\t1252",
    "Italian\titaliano\t16\t1\t1\tArial\t8\t0\t0\t1252\tit\tIT,SM\tIT",
    "French\tfrançais\t12\t1,2\t1\tTahoma\t9\t1\t0\t1252\tfr",
};

// Cells are the native text, form, component, Italian and French. The second line lacks its last
// cell and the third has one too many, which must not show up in the output.
const std::vector<std::string> TranslationLines = {
    "Program\tTfrmMain\tcmdProgramAbort\tProgramma\tProgrammer",
    "Line#L\tT#Tx\t\tRiga#Lnuova",
    "Cancel\tTfrmMain\tcmdCancel\tAnnulla\tAnnuler\tsurplus",
};

std::string LocaleLine() {
    std::string Line =
        "16\t1\t0\tItalian\titaliano\tItaly\tItalia\t1252\t0\t€\t3\t8\t.\t,\t2\t/\tdd/MM/yyyy\t"
        "dddd d MMMM yyyy\t:\t\t\t1\t1\t1\t0\t0\t0";
    // Appends 38 names: twelve short and twelve long month names, then seven short and seven long
    // day names, with the week starting on Monday.
    for (const char* Name :
         {"gen",     "feb",       "mar",     "apr",     "mag",       "giu",      "lug",      "ago",
          "set",     "ott",       "nov",     "dic",     "gennaio",   "febbraio", "marzo",    "aprile",
          "maggio",  "giugno",    "luglio",  "agosto",  "settembre", "ottobre",  "novembre", "dicembre",
          "lun",     "mar",       "mer",     "gio",     "ven",       "sab",      "dom",      "lunedì",
          "martedì", "mercoledì", "giovedì", "venerdì", "sabato",    "domenica"})
        Line += std::string("\t") + Name;
    return Line;
}

// The three tables in UTF-8 with the line end given, then converted by iconv into Encoding, Mark in front.
void WriteTables(const TempDir& Dir, const std::string& End, const std::string& Encoding,
                 const std::string& Mark) {
    const std::pair<const char*, std::string> Tables[] = {{"lang", Lines(LanguageLines, End)},
                                                          {"trans", Lines(TranslationLines, End)},
                                                          {"locale", LocaleLine() + End}};
    for (const auto& [Name, Text] : Tables) {
        Write(Dir.Path(std::string(Name) + ".utf8"), Text);
        // The mark goes in first and the converted text is appended by the >> below. The encoding
        // names with LE or BE make iconv write no mark of its own, so Mark alone decides whether
        // there is one.
        Write(Dir.Path(Name), Mark);
        // A failed assertion leaves this function only; the test that called it goes on.
        ASSERT_EQ(RunShell("iconv -f UTF-8 -t " + Encoding + " " +
                           Quoted(Dir.Path(std::string(Name) + ".utf8")) + " >> " + Quoted(Dir.Path(Name)))
                      .Status,
                  0);
    }
}

// Joins the error output to the normal output, so a failing run shows its message in Out and can't
// compare equal to a good dump.
Result DumpText(const TempDir& Dir, const std::string& Options) {
    return RunShell(Quoted(Driver) + " text " + Quoted(Dir.Path("lang")) + " " + Quoted(Dir.Path("trans")) +
                    " " + Quoted(Dir.Path("locale")) + " " + Options + " 2>&1");
}

// One run on plain CP1252 tables is checked piece by piece. Each other encoding then only has to
// give exactly the same output.
TEST(KvDict, ReadsTextTablesAlikeInEveryEncodingAndLineEnd) {
    TempDir Reference;
    WriteTables(Reference, "\n", "CP1252", "");
    const Result Expected = DumpText(Reference, "");
    // Stops here on failure; otherwise the cases below would be compared with an error message.
    ASSERT_EQ(Expected.Status, 0) << Expected.Out;
    for (const char* Fragment :
         {"{\"languages\": [{\"id\": 0, \"sublanguage\": 0, \"sublanguages\": \"\", \"code_page\": 1252",
          "\"iso_language\": \"it\", \"iso_country\": \"IT\", \"iso_countries\": \"IT,SM\"",
          "\"native_name\": \"français\", \"font_name\": \"Tahoma\", \"font_size\": 9}",
          "\"currency\": \"€\", \"thousand_separator\": \".\", \"decimal_separator\": \",\"",
          "\"am\": \"\", \"pm\": \"\"", "\"domenica\"]}]",
          "{\"native\": \"Program\", \"form\": \"TfrmMain\", \"component\": \"cmdProgramAbort\", "
          "\"translations\": [\"Programma\", \"Programmer\"]}",
          // Escapes are decoded in every cell, the contexts included; a short line gives "".
          "{\"native\": \"Line\\n\", \"form\": \"T\\tx\", \"component\": \"\", \"translations\": "
          "[\"Riga\\nnuova\", \"\"]}",
          "\"translations\": [\"Annulla\", \"Annuler\"]}]}"})
        EXPECT_NE(Expected.Out.find(Fragment), std::string::npos) << Fragment << "\n" << Expected.Out;
    // French holds no ISO country cells: the fields are left out.
    EXPECT_EQ(Expected.Out.find("\"iso_countries\": \"\""), std::string::npos);

    struct Case {
        const char* End;
        const char* Encoding;
        std::string Mark;
        const char* Options;
    };
    // Files with a mark are mostly read without options, while UTF-8 and UTF-16 without a mark
    // need the format named. With no byte order given, UTF-16 without a mark is read as
    // little-endian, as the last case shows.
    const Case Cases[] = {
        {"\r\n", "CP1252", "", "--format ansi"},
        {"\r", "CP1252", "", ""},
        {"\n", "UTF-8", "", "--format utf8"},
        {"\r\n", "UTF-8", "\xEF\xBB\xBF", ""},
        {"\r\n", "UTF-16LE", "\xFF\xFE", ""},
        {"\n", "UTF-16BE", "\xFE\xFF", "--format detect"},
        {"\r", "UTF-16BE", "", "--format utf16 --byte-order be"},
        {"\n", "UTF-16LE", "", "--format utf16"},
    };
    for (const Case& C : Cases) {
        TempDir Dir;
        WriteTables(Dir, C.End, C.Encoding, C.Mark);
        EXPECT_EQ(DumpText(Dir, C.Options).Out, Expected.Out)
            << C.Encoding << " " << testing::PrintToString(std::string(C.End)) << " " << C.Options;
    }
}

// Code page 1251 has no Greek letters and 1253 no Cyrillic ones. Each column comes out whole only
// if its own language's code page is used, for the native names as well as the translations.
TEST(KvDict, ConvertsEachUnicodeCellWithItsOwnLanguagesCodePage) {
    TempDir Dir;
    // The mark is a literal of its own because the E of "English" is a hex digit and would be read
    // as part of the last escape. The same holds for the C of "Cancel" below.
    Write(Dir.Path("lang"), "\xEF\xBB\xBF"
                            "English\tEnglish\t0\t\t0\tArial\t8\t0\t0\t1252\n"
                            "Russian\tрусский\t25\t1\t1\tArial\t8\t0\t0\t1251\n"
                            "Greek\tελληνικά\t8\t1\t1\tArial\t8\t0\t0\t1253\n");
    Write(Dir.Path("trans"), "\xEF\xBB\xBF"
                             "Cancel\tОтмена\tΆκυρο\n");
    // The locale table is left out here, which must give an empty list and no error.
    const Result R =
        RunShell(Quoted(Driver) + " text " + Quoted(Dir.Path("lang")) + " " + Quoted(Dir.Path("trans")));
    ASSERT_EQ(R.Status, 0) << R.Out;
    EXPECT_NE(R.Out.find("\"native_name\": \"русский\""), std::string::npos) << R.Out;
    EXPECT_NE(R.Out.find("\"native_name\": \"ελληνικά\""), std::string::npos) << R.Out;
    EXPECT_NE(R.Out.find("\"translations\": [\"Отмена\", \"Άκυρο\"]"), std::string::npos) << R.Out;
    EXPECT_NE(R.Out.find("\"locales\": []"), std::string::npos) << R.Out;
}

TEST(KvDict, PrintsAnLxdFile) {
    TempDir Dir;
    LxdFile F = ThreeLanguageLxd();
    F.BigEndian = true;
    Write(Dir.Path("d.lxd"), F.Bytes());
    const Result R = RunShell(Quoted(Driver) + " lxd " + Quoted(Dir.Path("d.lxd")));
    ASSERT_EQ(R.Status, 0) << R.Out;
    for (const char* Fragment :
         {"{\"version\": 3, \"byte_order\": \"big\", \"charset\": \"unicode\", \"context\": 1, "
          "\"languages\": [",
          "{\"id\": 25, \"sublanguage\": 1, \"sublanguages\": \"1\", \"iso_language\": \"ru\", "
          "\"iso_country\": "
          "\"RU\", \"iso_countries\": \"RU\", \"code_page\": 1251, \"options\": 2, \"english_name\": "
          "\"Russian\", "
          "\"native_name\": \"русский\", \"font_name\": \"Arial\", \"font_size\": 9}",
          "\"locales\": [{\"language\": 16, \"sublanguage\": 1, \"code_page\": 1252, \"english_language\": "
          "\"Italian\", \"english_country\": \"Italy\", \"native_language\": \"italiano\", "
          "\"native_country\": "
          "\"Italia\", \"currency\": \"€\", \"thousand_separator\": \".\"",
          "{\"native\": \"Cancel\", \"form\": \"TfrmMain\", \"component\": \"cmdCancel\", \"translations\": "
          "[\"\", "
          "\"Отмена\"]}",
          "\"info\": {\"description\": \"Workshop texts\", \"owner\": \"Service\", \"users\": [\"Anna\", "
          "\"Luc\"], "
          "\"date\": \"2024-05-17 13:45:09\"}}"})
        EXPECT_NE(R.Out.find(Fragment), std::string::npos) << Fragment << "\n" << R.Out;

    // The same object is changed step by step, so the byte order set above holds for the later
    // files too. Context 2 names components only, so the row has no form field.
    F.Version = 2;
    F.Context = 2;
    Write(Dir.Path("v2.lxd"), F.Bytes());
    const Result Two = RunShell(Quoted(Driver) + " lxd " + Quoted(Dir.Path("v2.lxd")));
    EXPECT_NE(Two.Out.find("{\"native\": \"Cancel\", \"component\": \"cmdCancel\", \"translations\""),
              std::string::npos)
        << Two.Out;
    // The closing braces come right after the users: a version 2 file shows no date.
    EXPECT_NE(Two.Out.find("\"users\": [\"Anna\", \"Luc\"]}}"), std::string::npos) << Two.Out;

    // Fields a file does not hold are left out: no information section, no ISO codes in version 1.
    F.Version = 1;
    // The texts are now stored in code pages, yet the Russian name must still be printed as UTF-8.
    F.Unicode = false;
    Write(Dir.Path("v1.lxd"), F.Bytes());
    const Result One = RunShell(Quoted(Driver) + " lxd " + Quoted(Dir.Path("v1.lxd")));
    EXPECT_EQ(One.Status, 0);
    EXPECT_NE(One.Out.find("{\"version\": 1, \"byte_order\": \"big\", \"charset\": \"codepage\""),
              std::string::npos)
        << One.Out;
    EXPECT_NE(One.Out.find("\"native_name\": \"русский\""), std::string::npos) << One.Out;
    for (const char* Absent : {"\"info\"", "\"iso_language\""})
        EXPECT_EQ(One.Out.find(Absent), std::string::npos) << Absent;
}

TEST(KvDict, BrokenFilesExitWithStatusOneAndTheMessage) {
    TempDir Dir;
    Write(Dir.Path("lang"), "English\tEnglish\tzero\t\t0\tArial\t8\t0\t0\t1252\n");
    Write(Dir.Path("good-lang"), "English\tEnglish\t0\t\t0\tArial\t8\t0\t0\t1252\n");
    Write(Dir.Path("trans"), "Cancel\n");
    // C0 AF is an overlong form of the slash, which UTF-8 forbids.
    Write(Dir.Path("bad-utf8"), "Cancel\xC0\xAF\n");
    // A header takes 42 bytes, as the 4 + 38 of the next file show, so 60 bytes end after it and
    // the failure is a short read rather than a bad signature.
    Write(Dir.Path("short.lxd"), ThreeLanguageLxd().Bytes().substr(0, 60));
    Write(Dir.Path("not.lxd"), "LXC\x03" + std::string(38, '\0')); // a whole header, a wrong signature
    struct Case {
        std::string Arguments;
        std::string Message;
    };
    const Case Cases[] = {
        {"text " + Quoted(Dir.Path("missing")) + " " + Quoted(Dir.Path("trans")),
         "Could not open the file " + Dir.Path("missing") + "\n"},
        {"text " + Quoted(Dir.Path("lang")) + " " + Quoted(Dir.Path("trans")),
         "'zero' is not a valid integer value\n"},
        {"text " + Quoted(Dir.Path("good-lang")) + " " + Quoted(Dir.Path("bad-utf8")) + " --format utf8",
         "Invalid UTF-8 string\n"},
        {"lxd " + Quoted(Dir.Path("short.lxd")), "Stream read error\n"},
        {"lxd " + Quoted(Dir.Path("not.lxd")), "The stream is not a valid LXD stream\n"},
    };
    for (const Case& C : Cases) {
        // The order of the redirections matters: errors go to the pipe first, then normal output
        // is thrown away. The other way round, both would be lost.
        const Result R = RunShell(Quoted(Driver) + " " + C.Arguments + " 2>&1 >/dev/null");
        EXPECT_EQ(R.Status, 1) << C.Arguments;
        // Compares the whole text, so the message has to be the only thing written to the error
        // output.
        EXPECT_EQ(R.Out, C.Message) << C.Arguments;
    }
}

} // namespace
