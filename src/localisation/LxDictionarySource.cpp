/*
 * Loads the tab-separated language and translation tables into memory and writes them as the
 * component stream of a form that holds one dictionary. Both loaders hand a row function to
 * ForEachLine, which splits the lines and puts file and line in front of an error. A row is stored
 * only after its cells are counted and converted, so a failure leaves the earlier rows in the
 * vector. The writer checks nothing itself.
 */
#include "localisation/LxDictionarySource.h"

#include "framework/Writer.h"
#include "localisation/LxParser.h"
#include "localisation/LxReader.h"
#include "rtl/Strings.h"

namespace {

// The data lines of a table split at tabs, each with its line number.
template <class Each>
void ForEachLine(const AnsiString& FileName, Each&& Do) {
    TStringList Lines;
    Lines.LoadFromFile(FileName);
    for (int I = 0; I < Lines.Count(); ++I) {
        AnsiString Line = Lines.Strings(I);
        // Skipped lines still count in I, so an error names the line's true place in the file.
        if (Line.empty() || Line[0] == '#')
            continue;
        std::vector<AnsiString> Cells;
        TLxStringParser Parser(Line, '\t');
        while (!Parser.Eol())
            Cells.push_back(Parser.GetString());
        // A tab at the end opens one more, empty cell that the loop does not deliver: "a", tab,
        // "b", tab makes three cells, the last added here.
        if (Line.back() == '\t')
            Cells.emplace_back();
        try {
            Do(Cells);
        } catch (const Exception& E) {
            throw EConvertError(FileName + ":" + std::to_string(I + 1) + ": " + E.Message);
        }
    }
}

void CheckCells(const std::vector<AnsiString>& Cells, size_t Wanted) {
    // Must run before a cell is indexed; ForEachLine adds the position to the message.
    if (Cells.size() != Wanted)
        throw EConvertError(std::to_string(Cells.size()) + " cells where " + std::to_string(Wanted) +
                            " belong");
}

} // namespace

void LoadLanguageTable(const AnsiString& FileName, TLxLanguages& Languages) {
    ForEachLine(FileName, [&](const std::vector<AnsiString>& C) {
        CheckCells(C, 11);
        auto L = std::make_unique<TLxLanguage>();
        L->PrimaryLanguage = StrToInt(C[0]);
        L->SetAllSubs(C[1]);
        L->DefaultSub = StrToInt(C[2]);
        // The character set is stored after this setter has run, so the table's own value stands.
        L->SetCodePage(StrToInt(C[4]));
        L->Charset = static_cast<uint8_t>(StrToInt(C[3]));
        L->EnglishName = C[5];
        L->NativeName = C[6];
        L->FontName = C[7];
        L->FontSize = StrToInt(C[8]);
        L->Options =
            (StrToInt(C[9]) != 0 ? 1 << lxloTest : 0) | (StrToInt(C[10]) != 0 ? 1 << lxloPureASCII : 0);
        Languages.push_back(std::move(L));
    });
}

void LoadTranslationTable(const AnsiString& FileName, int LanguageCount, std::vector<TLxSourceRow>& Rows) {
    ForEachLine(FileName, [&](const std::vector<AnsiString>& C) {
        // The native text fills the first cell and two contexts follow, so 3 languages make 5
        // cells, the last two being the other languages' texts.
        CheckCells(C, static_cast<size_t>(2 + LanguageCount));
        Rows.push_back({C[0], C[1], C[2], std::vector<AnsiString>(C.begin() + 3, C.end())});
    });
}

void WriteDictionaryForm(TStream& Stream, const AnsiString& FormClass, const AnsiString& FormName,
                         const AnsiString& DictionaryName, const TLxDictionarySource& Source) {
    TWriter W(Stream);
    W.WriteSignature();
    W.WriteStr(FormClass);
    W.WriteStr(FormName);
    W.WriteListEnd(); // the form's properties
    W.WriteStr("TLxBinaryDictionary");
    W.WriteStr(DictionaryName);
    W.WriteStr("DictionaryName");
    W.WriteString("Dictionary1");
    W.WriteStr("SubLanguage");
    W.WriteInteger(0);
    W.WriteStr("Language");
    W.WriteInteger(0);
    W.WriteStr("CheckLevel");
    W.WriteIdent("lxclNone");
    W.WriteStr("FileName");
    W.WriteString("Kestrovane.lxd");
    W.WriteStr("Storage");
    W.WriteIdent("lxsEmbedded");

    W.WriteStr("Languages");
    W.WriteListBegin();
    W.WriteInteger(2);
    W.WriteInteger(static_cast<int64_t>(Source.Languages.size()));
    for (const auto& L : Source.Languages)
        TLxReader::WriteLanguage(W, *L);
    W.WriteListEnd();

    W.WriteStr("Translations");
    W.WriteListBegin();
    W.WriteInteger(2);
    // Announces full contexts, so each row below writes both, even when empty.
    W.WriteInteger(lxccFull);
    W.WriteInteger(static_cast<int64_t>(Source.Rows.size()));
    for (const TLxSourceRow& Row : Source.Rows) {
        // The list end closes a row; its number of texts is not written.
        W.WriteListBegin();
        W.WriteString(TLxStringParser::CodeStr(Row.Native));
        W.WriteString(Row.FormContext);
        W.WriteString(Row.ComponentContext);
        for (const AnsiString& Text : Row.Texts)
            W.WriteString(TLxStringParser::CodeStr(Text));
        W.WriteListEnd();
    }
    W.WriteListEnd();

    W.WriteStr("Locales");
    W.WriteListBegin();
    W.WriteInteger(2);
    W.WriteInteger(0);
    W.WriteListEnd();

    W.WriteListEnd(); // the dictionary's properties
    W.WriteListEnd(); // its children
    W.WriteListEnd(); // the form's children
}
