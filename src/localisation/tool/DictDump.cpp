/*
 * Writes dictionary content as JSON, either from a dictionary file or from the text tables it can
 * be described by. Both routes emit languages, locales and rows in that order through TDictJson,
 * so the results can be compared. The languages have to come first, because their code pages,
 * collected on the way, are needed to read and write the rows. The file route adds header fields
 * and, where present, an info object.
 */
#include "localisation/tool/DictDump.h"

#include "localisation/Lxdictfil.h"
#include "localisation/tool/DictJson.h"
#include "rtl/Strings.h"

#include <cstdio>

namespace {

// The remainder limits the output to two digits and a possible sign, which fits the buffer for any
// int.
std::string TwoDigits(int Value) {
    char Text[8];
    std::snprintf(Text, sizeof Text, "%02d", Value % 100);
    return Text;
}

std::string DateText(const TLxDateTimeFields& D) {
    char Year[8];
    std::snprintf(Year, sizeof Year, "%04d", D.Year % 10000);
    return std::string(Year) + "-" + TwoDigits(D.Month) + "-" + TwoDigits(D.Day) + " " + TwoDigits(D.Hour) +
           ":" + TwoDigits(D.Minute) + ":" + TwoDigits(D.Second);
}

void Info(TDictJson& Json, TLxDictFile& File) {
    AnsiString Description, Owner;
    TStringList Users;
    TLxDateTimeFields Date;
    File.GetInfo(Description, Owner, &Users, &Date);
    Json.BeginObject("info");
    Json.Text("description", Description, 0);
    Json.Text("owner", Owner, 0);
    Json.BeginArray("users");
    for (int I = 0; I < Users.Count(); ++I)
        Json.TextItem(Users.Strings(I), 0);
    Json.EndArray();
    // The date is written from version 3 on; for older files Date is left out.
    if (File.GetVersion() >= 3)
        Json.Ascii("date", DateText(Date));
    Json.EndObject();
}

} // namespace

std::string LxdFileToJson(const AnsiString& FileName) {
    TLxDictFile File;
    File.OpenFile(FileName);
    return LxdToJson(File);
}

std::string LxdToJson(TLxDictFile& File) {
    // Set before any text is read, and left that way in the caller's File.
    File.CodePage = 0;
    TDictJson Json;
    Json.BeginObject();
    Json.Number("version", File.GetVersion());
    Json.Ascii("byte_order", File.GetByteOrder() == lxboBigEndian ? "big" : "little");
    Json.Ascii("charset", File.GetCharacterSet() == lxcsUnicode ? "unicode" : "codepage");
    Json.Number("context", File.GetContextCode());

    std::vector<int> CodePages;
    Json.BeginArray("languages");
    const bool HasIso = File.GetVersion() >= 2;
    // A section is entered only when it has entries; an empty one still gives an empty array.
    if (File.GetLanguageCount() > 0)
        File.GoLanguageSection();
    for (int I = 0; I < File.GetLanguageCount(); ++I) {
        // The loop makes no other move, so it relies on this call to step to the next language.
        const TLxLanguage& L = File.GetCurrentLanguage(false);
        CodePages.push_back(L.CodePage);
        Json.Language(L, {HasIso, HasIso, HasIso});
    }
    Json.EndArray();

    Json.BeginArray("locales");
    if (File.GetLocaleCount() > 0)
        File.GoLocaleSection();
    for (int I = 0; I < File.GetLocaleCount(); ++I)
        Json.Locale(File.GetCurrentLocale());
    Json.EndArray();

    Json.BeginArray("rows");
    if (File.GetTranslationCount() > 0)
        File.GoTranslationSection();
    for (int I = 0; I < File.GetTranslationCount(); ++I) {
        TLxSourceRow Row;
        std::vector<AnsiString> Texts;
        File.GetTranslations(Row.FormContext, Row.ComponentContext, Texts, CodePages);
        // The native text comes first and the translations follow in language order, so Texts
        // needs at least one element here.
        Row.Native = Texts.front();
        Row.Texts.assign(Texts.begin() + 1, Texts.end());
        Json.Row(Row, File.UseFormContext(), File.UseComponentContext(), CodePages);
    }
    Json.EndArray();

    if (File.HasInfo())
        Info(Json, File);
    Json.EndObject();
    return Json.Result();
}

std::string TextTablesToJson(const AnsiString& LanguageFile, const AnsiString& TranslationFile,
                             const AnsiString& LocaleFile, TLxTextFormat Format, TLxByteOrder ByteOrder) {
    // Detection looks at the language file alone, and its answer is used for all three files.
    if (Format == lxtfDetect)
        Format = LxDetectFileFormat(LanguageFile);
    TDictJson Json;
    Json.BeginObject();

    std::vector<int> CodePages;
    Json.BeginArray("languages");
    auto Languages = LxNewTableReader(Format, ByteOrder, false, LanguageFile);
    LxForEachTableLine(*Languages, [&](const TLxTableLine& Line) {
        TLxLanguage L;
        LxParseLanguageLine(Line, L);
        CodePages.push_back(L.CodePage);
        // The three flags say which optional columns this line has. They are passed in the order
        // 11, 13, 12, which is easily mistaken for ascending.
        Json.Language(L, {Line.Has(11), Line.Has(13), Line.Has(12)});
    });
    Json.EndArray();

    Json.BeginArray("locales");
    // Without a locale file the array is still written, but stays empty.
    if (!LocaleFile.empty()) {
        auto Locales = LxNewTableReader(Format, ByteOrder, false, LocaleFile);
        LxForEachTableLine(*Locales, [&](const TLxTableLine& Line) {
            TLxLocale L;
            LxParseLocaleLine(Line, L);
            Json.Locale(L);
        });
    }
    Json.EndArray();

    Json.BeginArray("rows");
    auto Rows = LxNewTableReader(Format, ByteOrder, false, TranslationFile);
    bool First = true, HasContexts = false;
    LxForEachTableLine(*Rows, [&](const TLxTableLine& Line) {
        // The first line decides for the whole table whether context columns are present. The test
        // needs the number of languages, another reason to read the language table before this
        // one.
        if (First)
            HasContexts = LxHasContexts(Line, static_cast<int>(CodePages.size()));
        First = false;
        TLxSourceRow Row;
        LxParseTranslationLine(Line, HasContexts, CodePages, true, Row);
        Json.Row(Row, HasContexts, HasContexts, CodePages);
    });
    Json.EndArray();
    Json.EndObject();
    return Json.Result();
}
