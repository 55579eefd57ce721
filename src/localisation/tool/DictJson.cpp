/*
 * Builds JSON text by appending to one string, FOut, as the caller walks a dictionary's records.
 * Number, Text, Ascii and the Begin methods first go through KeyOf, which writes the separator and
 * the key; Quoted then escapes string values. Language, Locale and Row are fixed sequences of
 * these calls, so the order of their lines is the order of the output. Nesting isn't checked: the
 * caller must pair each Begin with its End.
 */
#include "localisation/tool/DictJson.h"

#include "localisation/Lxcommon.h"
#include "localisation/Lxutf8.h"

#include <cstdio>

namespace {

std::string Utf8Of(const AnsiString& Text, int CodePage) {
    return WideStringToUTF8(LxStrToWStr(Text, CodePage));
}

// A NUL character stands for no separator and gives "" instead of a string holding a NUL.
AnsiString CharText(char C) {
    return C == '\0' ? AnsiString() : AnsiString(1, C);
}

} // namespace

// One flag serves all nesting levels: a Begin method sets it, so the first item gets no comma, and
// an End method clears it, because the closed container is itself an item of its parent. An array
// of two texts thus comes out as ["a", "b"].
void TDictJson::Separate() {
    if (!FFirst)
        FOut += ", ";
    FFirst = false;
}

// A null Key writes the separator alone, as array items and the outermost value need.
void TDictJson::KeyOf(const char* Key) {
    Separate();
    if (Key != nullptr) {
        Quoted(Key);
        FOut += ": ";
    }
}

void TDictJson::Quoted(const std::string& Utf8) {
    FOut += '"';
    // The bytes are taken as unsigned so that those of multi-byte UTF-8 characters, 0x80 and up,
    // fail the test for control characters and pass through unchanged.
    for (unsigned char C : Utf8) {
        switch (C) {
        case '"':
            FOut += "\\\"";
            break;
        case '\\':
            FOut += "\\\\";
            break;
        case '\n':
            FOut += "\\n";
            break;
        case '\r':
            FOut += "\\r";
            break;
        case '\t':
            FOut += "\\t";
            break;
        default:
            if (C < 0x20) {
                char Escape[8];
                std::snprintf(Escape, sizeof Escape, "\\u%04x", C);
                FOut += Escape;
            } else {
                FOut += static_cast<char>(C);
            }
        }
    }
    FOut += '"';
}

void TDictJson::Number(const char* Key, long long Value) {
    KeyOf(Key);
    FOut += std::to_string(Value);
}

void TDictJson::Text(const char* Key, const AnsiString& Value, int CodePage) {
    KeyOf(Key);
    Quoted(Utf8Of(Value, CodePage));
}

// The value is escaped but not converted, so it must already be ASCII or UTF-8.
void TDictJson::Ascii(const char* Key, const std::string& Value) {
    KeyOf(Key);
    Quoted(Value);
}

void TDictJson::TextItem(const AnsiString& Value, int CodePage) {
    Text(nullptr, Value, CodePage);
}

void TDictJson::BeginObject(const char* Key) {
    KeyOf(Key);
    FOut += '{';
    FFirst = true;
}

void TDictJson::EndObject() {
    FOut += '}';
    FFirst = false;
}

void TDictJson::BeginArray(const char* Key) {
    KeyOf(Key);
    FOut += '[';
    FFirst = true;
}

void TDictJson::EndArray() {
    FOut += ']';
    FFirst = false;
}

void TDictJson::Language(const TLxLanguage& L, const TLanguageFields& Fields) {
    BeginObject();
    Number("id", L.PrimaryLanguage);
    Number("sublanguage", L.DefaultSub);
    Text("sublanguages", L.GetAllSubs(), 0);
    if (Fields.IsoLanguage)
        Text("iso_language", L.ISOLanguage, 0);
    if (Fields.IsoCountry)
        Text("iso_country", L.ISOCountry, 0);
    if (Fields.IsoCountries)
        Text("iso_countries", L.GetISOAllCountries(), 0);
    Number("code_page", L.CodePage);
    Number("options", L.GetOptionsAsInt());
    Text("english_name", L.EnglishName, 0);
    // The native name is the one text here stored in the language's own code page; the others are
    // read with code page 0.
    Text("native_name", L.NativeName, L.CodePage);
    Text("font_name", L.FontName, 0);
    Number("font_size", L.FontSize);
    EndObject();
}

void TDictJson::Locale(const TLxLocale& L) {
    const int Cp = L.CodePage;
    BeginObject();
    Number("language", L.PrimaryLanguage);
    Number("sublanguage", L.SubLanguage);
    Number("code_page", Cp);
    Text("english_language", L.EnglishLanguage, 0);
    Text("english_country", L.EnglishCountry, 0);
    Text("native_language", L.NativeLanguage, Cp);
    Text("native_country", L.NativeCountry, Cp);
    Text("currency", L.CurrencyString, Cp);
    Text("thousand_separator", CharText(L.ThousandSeparator), Cp);
    Text("decimal_separator", CharText(L.DecimalSeparator), Cp);
    Text("date_separator", CharText(L.DateSeparator), Cp);
    Text("short_date", L.ShortDateFormat, Cp);
    Text("long_date", L.LongDateFormat, Cp);
    Text("time_separator", CharText(L.TimeSeparator), Cp);
    Text("am", L.AmString, Cp);
    Text("pm", L.PmString, Cp);
    auto Names = [&](const char* Key, const auto& List) {
        BeginArray(Key);
        for (const AnsiString& Name : List)
            TextItem(Name, Cp);
        EndArray();
    };
    Names("short_months", L.ShortMonthNames);
    Names("long_months", L.LongMonthNames);
    Names("short_days", L.ShortDayNames);
    Names("long_days", L.LongDayNames);
    EndObject();
}

void TDictJson::Row(const TLxSourceRow& R, bool FormContext, bool ComponentContext,
                    const std::vector<int>& CodePages) {
    BeginObject();
    Text("native", R.Native, 0);
    if (FormContext)
        Text("form", R.FormContext, 0);
    if (ComponentContext)
        Text("component", R.ComponentContext, 0);
    BeginArray("translations");
    for (size_t I = 0; I < R.Texts.size(); ++I)
        TextItem(R.Texts[I], I + 1 < CodePages.size() ? CodePages[I + 1] : 0);
    EndArray();
    EndObject();
}
