// The dictionary's source tables (tab-separated, Windows-1252, "#" comment lines) and the form stream that
// embeds them: a form holding one binary dictionary with its "Languages", "Translations" and "Locales".
#pragma once

#include "localisation/LxDictionary.h"

class TStream;

// One row as the tables keep it: native text, contexts, then one text per language after the native one.
struct TLxSourceRow {
    AnsiString Native;
    AnsiString FormContext;
    AnsiString ComponentContext;
    std::vector<AnsiString> Texts;
};

struct TLxDictionarySource {
    TLxLanguages Languages;
    std::vector<TLxSourceRow> Rows;
};

// Raises EConvertError naming the file and line for a malformed line.
void LoadLanguageTable(const AnsiString& FileName, TLxLanguages& Languages);
void LoadTranslationTable(const AnsiString& FileName, int LanguageCount, std::vector<TLxSourceRow>& Rows);

// The form's component stream: the form (class and name) with the dictionary as its one child, stored with
// the properties the main window gives it, rows with full contexts.
void WriteDictionaryForm(TStream& Stream, const AnsiString& FormClass, const AnsiString& FormName,
                         const AnsiString& DictionaryName, const TLxDictionarySource& Source);
