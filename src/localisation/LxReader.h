// Reads a dictionary's embedded lists ("Languages", "Translations", "Locales") out of a form's component
// stream: finds the dictionary among the form's direct children by class and component name, passes over
// everything else value by value, and reads the lists in their stored format.
#pragma once

#include "framework/Reader.h"
#include "localisation/LxCustomDictionary.h"

class TWriter;

class TLxReader {
public:
    explicit TLxReader(TReader& Reader) : FReader(Reader) {}

    TReader& Reader() { return FReader; }

    // Leaves the reader at the value of the property; raises EResNotFound "Could not find the property".
    void FindPropertyData(const AnsiString& ClassName, const AnsiString& ComponentName,
                          const AnsiString& PropName);

    // The counting readers: each reads its whole list and answers the count it held.
    int SkipLanguages();
    int SkipTranslations(int LanguageCount);
    int SkipLocales();

    void ReadLanguage(TLxLanguage& Language, int Version);
    void ReadLocale(TLxLocale& Locale, int Version);
    // The record at Index of the list the reader stands at.
    void ReadLanguageAt(TLxLanguage& Language, int Index);
    void ReadLocaleAt(TLxLocale& Locale, int Index);
    void DoGetLanguageDatas(TLxLanguages& List);
    void DoGetLocaleDatas(TLxLocales& List);
    // Keeps of each row the active language's text, else the fallback's; a row with neither is dropped.
    // Answers whether the rows carry contexts; HasContexts, when given, learns it before the first row, so
    // that it holds for the rows read before a failure too.
    bool DoLoadTranslation(int ActiveIndex, int FallbackIndex, int LanguageCount, TLxTranslations& Rows,
                           bool* HasContexts = nullptr);

    // A value type above 18 raises Exception "Unknown property value: <type>".
    void SkipValue();
    void SkipProperty();
    void SkipComponent();
    void SkipComponentHeader(AnsiString* ClassName = nullptr, AnsiString* Name = nullptr);
    void SkipComponentBody();
    void SkipSetBody();

    // Each opens the resource named after the owner form's class and reads from there.
    static void GetLanguageData(const AnsiString& Resource, const AnsiString& ClassName,
                                const AnsiString& Name, TLxLanguage& Language, int Index);
    static void GetLanguageDatas(const AnsiString& Resource, const AnsiString& ClassName,
                                 const AnsiString& Name, TLxLanguages& List);
    static void GetLocaleData(const AnsiString& Resource, const AnsiString& ClassName, const AnsiString& Name,
                              TLxLocale& Locale, int Index);
    static void GetLocaleDatas(const AnsiString& Resource, const AnsiString& ClassName,
                               const AnsiString& Name, TLxLocales& List);
    static bool LoadTranslation(const AnsiString& Resource, const AnsiString& ClassName,
                                const AnsiString& Name, int ActiveIndex, int FallbackIndex, int LanguageCount,
                                TLxTranslations& Rows, bool* HasContexts = nullptr);

    // The records as the lists store them, always as version 2.
    static void WriteLanguage(TWriter& Writer, const TLxLanguage& Language);
    static void WriteLocale(TWriter& Writer, const TLxLocale& Locale);

private:
    // List begin and the version, refused above 2 with "Unknown <what> data version: <n>".
    int ReadListHeader(const char* What);
    void ReadRecord(TLxLanguage& Language, int Version) { ReadLanguage(Language, Version); }
    void ReadRecord(TLxLocale& Locale, int Version) { ReadLocale(Locale, Version); }
    template <class Record>
    int SkipRecords(const char* What);
    template <class Record>
    void ReadRecordAt(const char* What, Record& Item, int Index);
    template <class Record>
    void ReadRecords(const char* What, std::vector<std::unique_ptr<Record>>& List);

    TReader& FReader;
};
