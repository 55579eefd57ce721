/*
 * Reads languages, translations and locales from text tables and hands them out as counts, records
 * or translation rows. The counting and loading methods first ask ReadsEmbedded: if it holds, the
 * binary dictionary's own method answers, otherwise TableReader makes a fresh reader and a helper
 * walks the table line by line. Tables are not cached here, so a count or a single record costs a
 * pass through its table. LoadTranslation keeps just the text shown for the active language. The
 * Write methods go the other way and put the tables into a writer for embedded storage.
 */
#include "localisation/LxTextDictionary.h"

#include "framework/Dialogs.h"
#include "framework/Writer.h"
#include "localisation/LxReader.h"

#include "framework/Resources.h"
#include "localisation/LxDictio.h"
#include "rtl/FileUtils.h"

// The defaults repeat the initial values of the fields in the class, so the two have to be changed
// together.
KV_PUBLISHED(TLxTextDictionary) {
    KV_PROPERTY(LanguageFileName);
    KV_PROPERTY(LocaleFileName);
    KV_PROPERTY(Convert).Default(true);
    KV_PROPERTY(Format).Default(lxtfDetect);
    KV_PROPERTY(ByteOrder).Default(lxboLittleEndian);
    KV_PROPERTY(ByteOrderMark).Default(true);
}

KV_PUBLISHED(TLxFileDictionary) {}

namespace {

// One completed record per line of the table.
template <class Record>
void ReadRecords(TLxBaseReader& Reader, void (*Parse)(const TLxTableLine&, Record&),
                 std::vector<std::unique_ptr<Record>>& List) {
    LxForEachTableLine(Reader, [&](const TLxTableLine& Line) {
        auto Item = std::make_unique<Record>();
        Parse(Line, *Item);
        // Init has to follow Parse: both line parsers first reset the record's fields to their
        // defaults and would wipe whatever Init had filled in. A line that raises ends the
        // reading, with the records of the lines before it already in List.
        Item->Init();
        List.push_back(std::move(Item));
    });
}

} // namespace

const char* TLxTextDictionary::ResourceName(TTable Table) {
    switch (Table) {
    case ttLanguage:
        return "LmLanguage";
    case ttTranslation:
        return "LmTranslation";
    case ttLocale:
        return "LmLocale";
    }
    return "";
}

const char* TLxTextDictionary::TableWord(TTable Table) {
    switch (Table) {
    case ttLanguage:
        return "Language";
    case ttTranslation:
        return "Translation";
    case ttLocale:
        return "Locale";
    }
    return "";
}

AnsiString TLxTextDictionary::LanguageFileName() {
    return Expanded(FLanguageFileName);
}

AnsiString TLxTextDictionary::LocaleFileName() {
    return Expanded(FLocaleFileName);
}

// An explicit Format wins without touching the file; only lxtfDetect opens it to look at its first
// bytes.
TLxTextFormat TLxTextDictionary::GetFileFormat(const AnsiString& FileName) const {
    return FFormat != lxtfDetect ? FFormat : LxDetectFileFormat(FileName);
}

TLxTextFormat TLxTextDictionary::GetResourceFormat(const AnsiString& ResourceName) const {
    return FFormat != lxtfDetect ? FFormat : LxDetectResourceFormat(ResourceName);
}

AnsiString TLxTextDictionary::TableName(TTable Table) const {
    if (FStorage == lxsResource)
        return ResourceName(Table);
    // Embedded storage comes here too, because its tables are read from the files while designing.
    // Only resource storage has fixed names.
    const AnsiString& Name = Table == ttLanguage ? FLanguageFileName
                             : Table == ttLocale ? FLocaleFileName
                                                 : FFileName;
    return ExpandFileName(Name);
}

std::unique_ptr<TLxBaseReader> TLxTextDictionary::TableReader(TTable Table) const {
    const AnsiString Name = TableName(Table);
    const bool Resource = FStorage == lxsResource;
    // The language file decides for all three files: if it starts with a UTF-8 mark, the
    // translation and locale files are read as UTF-8 even when they have no mark themselves.
    // Resources are each detected on their own.
    const TLxTextFormat Format = Resource ? GetResourceFormat(Name) : GetFileFormat(TableName(ttLanguage));
    return LxNewTableReader(Format, FByteOrder, Resource, Name);
}

void TLxTextDictionary::CheckFile(TTable Table) const {
    // Only file storage is checked; resource and embedded storage pass through without a message
    // from here.
    if (FStorage != lxsFile)
        return;
    const AnsiString Name = TableName(Table);
    if (Name.empty() && Table != ttLocale)
        throw ELxError(AnsiString("No ") + (Table == ttLanguage ? "language" : "translation") +
                       " file given");
    if (!FileExists(Name))
        throw ELxError(AnsiString(TableWord(Table)) + " file \"" + Name + "\" not found");
}

int TLxTextDictionary::CountLines(TTable Table) const {
    auto Reader = TableReader(Table);
    int Count = 0;
    Reader->Open();
    // The lines are counted unsplit and none is taken for a header, so a table of four lines gives
    // 4.
    while (!Reader->Eof()) {
        Reader->ReadLine();
        ++Count;
    }
    Reader->Close();
    return Count;
}

void TLxTextDictionary::ParseLineAt(TTable Table, int Index,
                                    const std::function<void(const TLxTableLine&)>& Parse) const {
    auto Reader = TableReader(Table);
    int Line = 0;
    bool Found = false;
    LxForEachTableLine(*Reader, [&](const TLxTableLine& Cells) {
        // Index counts from 0, so 2 takes the third line. LxForEachTableLine can't be stopped
        // early; Found keeps Parse to one call while the remaining lines are still read. A
        // negative Index matches no line and ends in the ERangeError below.
        if (Line++ == Index && !Found) {
            Parse(Cells);
            Found = true;
        }
    });
    if (!Found)
        throw ERangeError(Table == ttLanguage ? "Out of language range" : "Out of locale range");
}

bool TLxTextDictionary::HasLocales() const {
    if (FStorage == lxsResource)
        return FindResource(ResourceName(ttLocale), "LXDICT") != nullptr;
    return !FLocaleFileName.empty();
}

int TLxTextDictionary::GetLanguageCount() const {
    if (ReadsEmbedded())
        return TLxBinaryDictionary::GetLanguageCount();
    return CountLines(ttLanguage);
}

int TLxTextDictionary::GetTranslationCount() const {
    if (ReadsEmbedded())
        return TLxBinaryDictionary::GetTranslationCount();
    return CountLines(ttTranslation);
}

int TLxTextDictionary::GetLocaleCount() const {
    if (ReadsEmbedded())
        return TLxBinaryDictionary::GetLocaleCount();
    if (FLocaleFileName.empty())
        return 0;
    return CountLines(ttLocale);
}

void TLxTextDictionary::GetLanguageData(int Index, TLxLanguage& Language) const {
    if (ReadsEmbedded())
        return TLxBinaryDictionary::GetLanguageData(Index, Language);
    ParseLineAt(ttLanguage, Index, [&](const TLxTableLine& Line) { LxParseLanguageLine(Line, Language); });
    // Parsing leaves the record as the table holds it; Init completes it, as ReadRecords does for
    // whole lists.
    Language.Init();
}

void TLxTextDictionary::GetLanguageDatas(TLxLanguages& List) const {
    if (ReadsEmbedded())
        return TLxBinaryDictionary::GetLanguageDatas(List);
    CheckFile(ttLanguage);
    ReadRecords(*TableReader(ttLanguage), LxParseLanguageLine, List);
}

void TLxTextDictionary::GetLocaleData(int Index, TLxLocale& Locale) const {
    if (ReadsEmbedded())
        return TLxBinaryDictionary::GetLocaleData(Index, Locale);
    // Without locales the caller's record stays as it was passed in, and no error is raised.
    if (!HasLocales())
        return;
    CheckFile(ttLocale);
    ParseLineAt(ttLocale, Index, [&](const TLxTableLine& Line) { LxParseLocaleLine(Line, Locale); });
    Locale.Init();
}

void TLxTextDictionary::GetLocaleDatas(TLxLocales& List) const {
    if (ReadsEmbedded())
        return TLxBinaryDictionary::GetLocaleDatas(List);
    if (!HasLocales())
        return;
    CheckFile(ttLocale);
    ReadRecords(*TableReader(ttLocale), LxParseLocaleLine, List);
}

void TLxTextDictionary::LoadTranslation() {
    if (ReadsEmbedded())
        return TLxBinaryDictionary::LoadTranslation();
    ReloadTranslations([this] {
        CheckFile(ttTranslation);
        const int Active = ActiveLanguageIndex(), Fallback = FallbackLanguageIndex();
        const int Count = GetLanguageCount();
        // Each kept cell converts with its own language's code page.
        std::vector<int> CodePages(static_cast<size_t>(MaxInteger(Count, 1)), 0);
        // Only the two languages whose cells can be kept need a code page. Index 0 is the native
        // text and has no entry to fill; the other languages stay at 0, as their converted cells
        // are dropped anyway.
        for (int Index : {Active, Fallback})
            if (Index > 0 && Index < Count)
                CodePages[static_cast<size_t>(Index)] = GetLanguage(Index).CodePage;
        auto Reader = TableReader(ttTranslation);
        bool First = true;
        LxForEachTableLine(*Reader, [&](const TLxTableLine& Line) {
            // The first line settles the layout for the whole table, so a later line with more or
            // fewer tabs is still read with the same columns.
            if (First)
                FHasContexts = LxHasContexts(Line, Count);
            First = false;
            TLxSourceRow Cells;
            LxParseTranslationLine(Line, FHasContexts, CodePages, FConvert, Cells);
            auto Row = std::make_unique<TLxTranslation>();
            Row->Native = Cells.Native;
            Row->FormContext = Cells.FormContext;
            Row->ComponentContext = Cells.ComponentContext;
            // Texts leaves out the native language, so language 2 is found at Texts[1]. Index 0, a
            // negative index or one past the last language gives an empty text, which the choice
            // below treats as untranslated.
            auto Cell = [&](int Index) {
                return Index > 0 && static_cast<size_t>(Index) <= Cells.Texts.size()
                           ? Cells.Texts[static_cast<size_t>(Index - 1)]
                           : AnsiString();
            };
            // The order of choice is the native text for language 0, then the active language's
            // cell, then the fallback's. Text is declared in the second condition and stays in
            // scope for the third, which assigns it anew.
            if (Active == 0) {
                Row->Translation = Row->Native;
            } else if (AnsiString Text = Cell(Active); !Text.empty()) {
                Row->Translation = Text;
            } else if (Text = Cell(Fallback); !Text.empty()) {
                Row->Translation = Text;
                Row->Source = lxtsFallback;
            } else {
                // A row with neither text is not kept. That is also the outcome for an empty
                // active cell when the fallback is language 0, since Cell(0) is empty.
                return;
            }
            FTranslations.push_back(std::move(Row));
        });
    });
}

bool TLxTextDictionary::CanBeOpened() const {
    if (FStorage != lxsFile)
        return true;
    const AnsiString Name = TableName(ttLanguage);
    // Only the language file is looked for; a missing translation file shows up later, when
    // LoadTranslation calls CheckFile.
    return !FLanguageFileName.empty() && FileExists(Name);
}

void TLxTextDictionary::DefineProperties(TFiler& Filer) {
    // Both names or neither may be set. The check stands before the inherited call, so a lone file
    // name raises before the base class defines its lists.
    if (FStorage == lxsEmbedded && Designing()) {
        if (!FFileName.empty() && FLanguageFileName.empty())
            throw Exception("No language file assigned");
        if (!FLanguageFileName.empty() && FFileName.empty())
            throw Exception("No translation file assigned");
    }
    TLxBinaryDictionary::DefineProperties(Filer);
}

TLxBinaryDictionary::TStoredLists TLxTextDictionary::ListsToStore() {
    // A missing or UTF-16 table is reported and stores nothing; an empty name stores nothing silently.
    auto Usable = [](const AnsiString& Name) {
        if (Name.empty())
            return false;
        if (!FileExists(Name)) {
            MessageBox("Can not find the file name " + Name + ". No table data was stored!", "File not found",
                       MB_OK);
            return false;
        }
        if (LxDetectFileFormat(Name) == lxtfUTF16) {
            MessageBox("Can not use a UTF-16 file " + Name + ". No table data was stored!",
                       "UTF-16 not supported", MB_OK);
            return false;
        }
        return true;
    };
    TStoredLists Stored;
    Stored.Languages = Usable(FLanguageFileName);
    // Usable(FFileName) stands first so that its message appears even when the language file has
    // already failed. Translations need the languages as well, because WriteTranslations takes the
    // number of cells in a row from the language count.
    Stored.Translations = Usable(FFileName) && Stored.Languages;
    Stored.Locales = Usable(FLocaleFileName);
    return Stored;
}

void TLxTextDictionary::WriteLanguages(TWriter& Writer) {
    TLxLanguages Languages;
    // The whole list is loaded first because its size is written ahead of the records.
    GetLanguageDatas(Languages);
    Writer.WriteListBegin();
    Writer.WriteInteger(2);
    Writer.WriteInteger(static_cast<int64_t>(Languages.size()));
    for (const auto& Language : Languages)
        TLxReader::WriteLanguage(Writer, *Language);
    Writer.WriteListEnd();
}

void TLxTextDictionary::WriteLocales(TWriter& Writer) {
    TLxLocales Locales;
    GetLocaleDatas(Locales);
    Writer.WriteListBegin();
    Writer.WriteInteger(2);
    Writer.WriteInteger(static_cast<int64_t>(Locales.size()));
    for (const auto& Locale : Locales)
        TLxReader::WriteLocale(Writer, *Locale);
    Writer.WriteListEnd();
}

void TLxTextDictionary::WriteTranslations(TWriter& Writer) {
    const int LanguageCount = GetLanguageCount();
    // Two readers are needed because the row count goes out before the rows. The format is fixed
    // at 8-bit, whatever Format says; ListsToStore turns UTF-16 files away beforehand.
    auto Table = [this] {
        return LxNewTableReader(lxtfAnsi, FByteOrder, false, FFileName);
    };
    // The first reading counts the rows and tells from the first one whether they carry contexts.
    int Rows = 0;
    bool Contexts = false;
    auto Counting = Table();
    LxForEachTableLine(*Counting, [&](const TLxTableLine& Line) {
        if (Rows++ == 0)
            Contexts = LxHasContexts(Line, LanguageCount);
    });
    Writer.WriteListBegin();
    Writer.WriteInteger(2);
    Writer.WriteInteger(Contexts ? lxccFull : lxccFlat);
    Writer.WriteInteger(Rows);
    auto Writing = Table();
    LxForEachTableLine(*Writing, [&](const TLxTableLine& Line) {
        Writer.WriteListBegin();
        // Each row gets the same number of cells: with three languages 1 + 2 = 3, or 3 + 2 = 5
        // with contexts. Text gives an empty string for a cell the line lacks, and surplus cells
        // are not written. Escapes stay undecoded.
        const int Cells = (Contexts ? 3 : 1) + LanguageCount - 1;
        for (int Column = 1; Column <= Cells; ++Column)
            Writer.WriteString(Line.Text(Column, 0));
        Writer.WriteListEnd();
    });
    Writer.WriteListEnd();
}
