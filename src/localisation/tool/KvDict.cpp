// kv-dict: the dictionary formats' driver.
//   kv-dict DATADIR OUT  writes the main window's form resource with the dictionary of DATADIR's tables;
//   kv-dict lxd FILE     prints an LXD dictionary file as JSON;
//   kv-dict text LANGFILE TRANSFILE [LOCALEFILE] [--format detect|ansi|utf8|utf16] [--byte-order le|be]
//                        prints the three tables of a text-file dictionary as JSON.
// Exit 0 with the JSON on stdout, 1 with the reader's message on stderr, 2 for a wrong command line.
#include "localisation/LxDictionarySource.h"
#include "localisation/tool/DictDump.h"
#include "rtl/Stream.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: kv-dict DATADIR OUT | kv-dict lxd FILE | kv-dict text LANGFILE TRANSFILE "
                         "[LOCALEFILE] [--format detect|ansi|utf8|utf16] [--byte-order le|be]\n");
    return 2;
}

void WriteForm(const AnsiString& Dir, const AnsiString& Out) {
    TLxDictionarySource Source;
    LoadLanguageTable(Dir + "/languages.tsv", Source.Languages);
    LoadTranslationTable(Dir + "/translations.tsv", static_cast<int>(Source.Languages.size()), Source.Rows);
    TFileStream Stream(Out, fmCreate);
    WriteDictionaryForm(Stream, "TfrmMain", "frmMain", "lxDict", Source);
}

bool ParseFormat(const char* Name, TLxTextFormat& Format) {
    const char* Names[] = {"detect", "ansi", "utf8", "utf16"};
    for (int I = 0; I < 4; ++I)
        if (std::strcmp(Name, Names[I]) == 0) {
            Format = static_cast<TLxTextFormat>(I);
            return true;
        }
    return false;
}

// Returns the exit code of a bad command line, or -1 after printing the tables.
int DumpText(int argc, char** argv) {
    std::vector<AnsiString> Files;
    TLxTextFormat Format = lxtfDetect;
    TLxByteOrder ByteOrder = lxboLittleEndian;
    for (int I = 2; I < argc; ++I) {
        if (std::strcmp(argv[I], "--format") == 0 && I + 1 < argc) {
            if (!ParseFormat(argv[++I], Format))
                return Usage();
        } else if (std::strcmp(argv[I], "--byte-order") == 0 && I + 1 < argc) {
            const char* Order = argv[++I];
            if (std::strcmp(Order, "le") != 0 && std::strcmp(Order, "be") != 0)
                return Usage();
            ByteOrder = std::strcmp(Order, "be") == 0 ? lxboBigEndian : lxboLittleEndian;
        } else if (std::strncmp(argv[I], "--", 2) == 0) {
            return Usage();
        } else {
            Files.push_back(argv[I]);
        }
    }
    if (Files.size() < 2 || Files.size() > 3)
        return Usage();
    std::puts(
        TextTablesToJson(Files[0], Files[1], Files.size() == 3 ? Files[2] : AnsiString(), Format, ByteOrder)
            .c_str());
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 2 && std::strcmp(argv[1], "text") == 0) {
            int Code = DumpText(argc, argv);
            return Code < 0 ? 0 : Code;
        }
        if (argc == 3 && std::strcmp(argv[1], "lxd") == 0) {
            std::puts(LxdFileToJson(argv[2]).c_str());
            return 0;
        }
        if (argc != 3)
            return Usage();
        WriteForm(argv[1], argv[2]);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
    return 0;
}
