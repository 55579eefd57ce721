// kv-dict DATADIR OUT: writes the main window's form resource with its embedded dictionary, from the
// language and translation tables in DATADIR.
#include "localisation/LxDictionarySource.h"
#include "rtl/Stream.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kv-dict DATADIR OUT\n");
        return 2;
    }
    try {
        AnsiString Dir = argv[1];
        TLxDictionarySource Source;
        LoadLanguageTable(Dir + "/languages.tsv", Source.Languages);
        LoadTranslationTable(Dir + "/translations.tsv", static_cast<int>(Source.Languages.size()),
                             Source.Rows);
        TFileStream Out(argv[2], fmCreate);
        WriteDictionaryForm(Out, "TfrmMain", "frmMain", "lxDict", Source);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "kv-dict: %s\n", E.what());
        return 1;
    }
    return 0;
}
