// The JSON that kv-dict prints for a dictionary's contents: every 8-bit text converted to UTF-8 with the code
// page it was read in.
#pragma once

#include "localisation/LxDictionarySource.h"

#include <string>
#include <vector>

class TDictJson {
public:
    // Which of a language's optional fields the file held.
    struct TLanguageFields {
        bool IsoLanguage = true, IsoCountry = true, IsoCountries = true;
    };

    void Number(const char* Key, long long Value);
    void Text(const char* Key, const AnsiString& Value, int CodePage);
    void Ascii(const char* Key, const std::string& Value);
    void Language(const TLxLanguage& L, const TLanguageFields& Fields);
    void Locale(const TLxLocale& L);
    // Contexts only when the table has them; each language's text with its own code page.
    void Row(const TLxSourceRow& Row, bool FormContext, bool ComponentContext,
             const std::vector<int>& CodePages);

    void BeginObject(const char* Key = nullptr);
    void EndObject();
    void BeginArray(const char* Key);
    void EndArray();
    void TextItem(const AnsiString& Value, int CodePage);

    const std::string& Result() const { return FOut; }

private:
    void Separate();
    void KeyOf(const char* Key);
    void Quoted(const std::string& Utf8);

    std::string FOut;
    bool FFirst = true;
};
