/*
 * Walks a form's binary component stream to one property of one component and decodes the
 * versioned list stored there, or writes single records of such lists. The static readers go
 * through AtProperty, which opens the resource, lets FindPropertyData place the reader at the
 * value and then runs one list reader. The stream is read strictly forward through one shared
 * TReader, so each step must stop exactly where the next begins. Record fields are stored without
 * names: the order of the read calls is the format, and WriteLanguage and WriteLocale must match
 * it.
 */
#include "localisation/LxReader.h"

#include "framework/Resources.h"
#include "framework/Writer.h"
#include "localisation/LxDictio.h"
#include "localisation/LxParser.h"

namespace {

// The highest list version ReadListHeader accepts; a new stored field needs a higher number here
// and a version test in the code that reads it.
constexpr int DataVersion = 2;

// Ends both searches of FindPropertyData, so a missing component and a missing property raise the
// same message.
void NotFound() {
    throw EResNotFound("Could not find the property");
}

// Native texts and translations pass through the escape coding of TLxStringParser; the context
// strings of a row are read without it.
AnsiString Decoded(TReader& Reader) {
    return TLxStringParser::DecodeStr(Reader.ReadString());
}

} // namespace

// Lists and collections are walked here because their contents can nest; each nested call takes
// its own end marker, so the first vaNull seen by a loop belongs to that loop's list. The type is
// only peeked at before the switch, since the framework's SkipValue needs to find it still unread.
void TLxReader::SkipValue() {
    TReader::TNesting Level(FReader);
    auto Type = static_cast<uint8_t>(FReader.NextValue());
    if (Type > vaWString)
        throw Exception("Unknown property value: " + std::to_string(Type));
    switch (Type) {
    case vaList:
        FReader.ReadValue();
        while (FReader.NextValue() != vaNull)
            SkipValue();
        FReader.ReadValue();
        return;
    case vaCollection:
        FReader.ReadValue();
        while (FReader.NextValue() != vaNull) {
            // An item may have an integer in front of its property list; it has to be taken first,
            // or ReadListBegin would meet a number instead of the list marker.
            if (TValueType Next = FReader.NextValue(); Next == vaInt8 || Next == vaInt16 || Next == vaInt32)
                FReader.ReadInteger();
            FReader.ReadListBegin();
            while (FReader.NextValue() != vaNull)
                SkipProperty();
            FReader.ReadListEnd();
        }
        FReader.ReadValue();
        return;
    default:
        FReader.SkipValue(); // a value without nested values: the framework passes over its data
    }
}

// Takes the element names up to and including the empty string that ends them; the value type in
// front must already have been read.
void TLxReader::SkipSetBody() {
    while (!FReader.ReadStr().empty()) {
    }
}

void TLxReader::SkipProperty() {
    FReader.ReadStr();
    SkipValue();
}

// The prefix, class name and component name are consumed in stored order even when the caller
// passes no pointers, because the body can be reached only past them.
void TLxReader::SkipComponentHeader(AnsiString* ClassName, AnsiString* Name) {
    FReader.ReadPrefix();
    AnsiString Class = FReader.ReadStr();
    AnsiString Own = FReader.ReadStr();
    if (ClassName != nullptr)
        *ClassName = Class;
    if (Name != nullptr)
        *Name = Own;
}

// A body is two lists in a row, the properties and then the child components, each closed by its
// own vaNull. The header must have been read before.
void TLxReader::SkipComponentBody() {
    while (FReader.NextValue() != vaNull)
        SkipProperty();
    FReader.ReadValue();
    while (FReader.NextValue() != vaNull)
        SkipComponent();
    FReader.ReadValue();
}

void TLxReader::SkipComponent() {
    TReader::TNesting Level(FReader);
    SkipComponentHeader();
    SkipComponentBody();
}

void TLxReader::FindPropertyData(const AnsiString& ClassName, const AnsiString& ComponentName,
                                 const AnsiString& PropName) {
    // The signature stands once, in front of the root component; child components start directly
    // with their prefix.
    FReader.ReadSignature();
    SkipComponentHeader();
    // The form's own properties lie between its header and its children and are passed over
    // unexamined.
    while (FReader.NextValue() != vaNull)
        SkipProperty();
    FReader.ReadValue();
    for (;;) {
        if (FReader.NextValue() == vaNull)
            NotFound();
        AnsiString Class, Name;
        SkipComponentHeader(&Class, &Name);
        if (Class == ClassName && Name == ComponentName)
            break;
        // Skipping the whole body takes the nested children with it, so a component of the same
        // class and name deeper in the tree is never matched. Both names are compared with case.
        SkipComponentBody();
    }
    for (;;) {
        if (FReader.NextValue() == vaNull)
            NotFound();
        // Reading the name leaves the reader at the value, which is where a match must return. For
        // another name just the value is left to pass over, hence SkipValue and not SkipProperty.
        if (FReader.ReadStr() == PropName)
            return;
        SkipValue();
    }
}

// Versions below 2 are accepted, and the caller uses the returned number to leave out the fields
// they lack: the charset in languages and locales, the context code in translations.
int TLxReader::ReadListHeader(const char* What) {
    FReader.ReadListBegin();
    int Version = FReader.ReadInteger();
    if (Version > DataVersion)
        throw Exception(AnsiString("Unknown ") + What + " data version: " + std::to_string(Version));
    return Version;
}

// Records hold no length, so each is read in full into a scratch object to get past it. The result
// is the count stored in the header, not the number of records met; the loop itself ends at
// vaNull.
template <class Record>
int TLxReader::SkipRecords(const char* What) {
    int Version = ReadListHeader(What);
    int Count = FReader.ReadInteger();
    while (FReader.NextValue() != vaNull) {
        Record Scratch;
        ReadRecord(Scratch, Version);
    }
    FReader.ReadListEnd();
    return Count;
}

int TLxReader::SkipLanguages() {
    return SkipRecords<TLxLanguage>("language");
}

int TLxReader::SkipTranslations(int LanguageCount) {
    int Version = ReadListHeader("translation");
    // Version 1 lists have no context code and their rows count as flat.
    const int Code = Version >= 2 ? FReader.ReadInteger() : lxccFlat;
    int Count = FReader.ReadInteger();
    // A row holds the native text, the contexts its code calls for and one text for each further
    // language. With both contexts and LanguageCount 3 that is 1 + 1 + 1 + 2 = 5 strings.
    // LanguageCount includes the native language and must be that of the stored list, or
    // ReadListEnd is reached at the wrong place; 0 is treated like 1.
    int Strings = 1 + (TLxDictionary::HasFormContext(Code) ? 1 : 0) +
                  (TLxDictionary::HasComponentContext(Code) ? 1 : 0) + MaxInteger(LanguageCount - 1, 0);
    while (FReader.NextValue() != vaNull) {
        FReader.ReadListBegin();
        for (int I = 0; I < Strings; ++I)
            FReader.ReadString();
        FReader.ReadListEnd();
    }
    FReader.ReadListEnd();
    return Count;
}

int TLxReader::SkipLocales() {
    return SkipRecords<TLxLocale>("locale");
}

// For a version 1 record Charset is not assigned here before Init runs, so a reused object brings
// its former value along.
void TLxReader::ReadLanguage(TLxLanguage& L, int Version) {
    FReader.ReadListBegin();
    L.PrimaryLanguage = FReader.ReadInteger();
    L.SetAllSubs(FReader.ReadString());
    L.DefaultSub = FReader.ReadInteger();
    if (Version >= 2)
        L.Charset = static_cast<uint8_t>(FReader.ReadInteger());
    L.SetCodePage(FReader.ReadInteger());
    L.EnglishName = FReader.ReadString();
    L.NativeName = FReader.ReadString();
    L.FontName = FReader.ReadString();
    L.FontSize = FReader.ReadInteger();
    // Cleared first because the two flags below are only ever set, and ReadRecordAt reads several
    // records into one object.
    L.Options = 0;
    if (FReader.ReadBoolean())
        L.Options |= 1 << lxloTest;
    if (FReader.ReadBoolean())
        L.Options |= 1 << lxloPureASCII;
    L.Init();
    FReader.ReadListEnd();
}

// The counterpart of WriteLocale, field by field. The loops over member pointers and name arrays
// follow the stored order too, so reordering an initializer list changes the format.
void TLxReader::ReadLocale(TLxLocale& L, int Version) {
    FReader.ReadListBegin();
    L.PrimaryLanguage = FReader.ReadInteger();
    L.SubLanguage = FReader.ReadInteger();
    if (Version >= 2)
        L.Charset = static_cast<uint8_t>(FReader.ReadInteger());
    L.CodePage = FReader.ReadInteger();
    L.Flag = FReader.ReadBoolean();
    for (AnsiString* Text : {&L.EnglishLanguage, &L.EnglishCountry, &L.NativeLanguage, &L.NativeCountry,
                             &L.AbbreviatedLanguage, &L.LocalizedCountry})
        *Text = FReader.ReadString();
    L.MeasurementSystem = static_cast<uint8_t>(FReader.ReadInteger());
    L.CurrencyString = FReader.ReadString();
    L.CurrencyFormat = static_cast<uint8_t>(FReader.ReadInteger());
    L.NegativeCurrencyFormat = static_cast<uint8_t>(FReader.ReadInteger());
    L.CurrencyDecimals = static_cast<uint8_t>(FReader.ReadInteger());
    L.ThousandSeparator = FReader.ReadChar();
    L.DecimalSeparator = FReader.ReadChar();
    L.DateSeparator = FReader.ReadChar();
    L.ShortDateFormat = FReader.ReadString();
    L.LongDateFormat = FReader.ReadString();
    L.TimeSeparator = FReader.ReadChar();
    L.AmString = FReader.ReadString();
    L.PmString = FReader.ReadString();
    L.LeadingZero = FReader.ReadBoolean();
    for (uint8_t* Number : {&L.TimeFormat, &L.TimeMarkerPosition, &L.CalendarType, &L.OptionalCalendar,
                            &L.FirstDayOfWeek, &L.FirstWeekOfYear})
        *Number = static_cast<uint8_t>(FReader.ReadInteger());
    // All short month names come before the long ones, and the day names follow in the same way;
    // the array sizes of TLxLocale fix how many strings are read.
    for (auto* Names : {&L.ShortMonthNames, &L.LongMonthNames})
        for (AnsiString& Name : *Names)
            Name = FReader.ReadString();
    for (auto* Names : {&L.ShortDayNames, &L.LongDayNames})
        for (AnsiString& Name : *Names)
            Name = FReader.ReadString();
    L.Init();
    FReader.ReadListEnd();
}

// Reads every record from the first up to Index into the same object, so the last one read
// remains: Index 2 means three reads. The stored count is not compared with Index, so the caller
// must pass an index within the list; a negative one reads no record. The reader is left behind
// the record, not at the list's end.
template <class Record>
void TLxReader::ReadRecordAt(const char* What, Record& Item, int Index) {
    int Version = ReadListHeader(What);
    FReader.ReadInteger();
    for (int I = 0; I <= Index; ++I)
        ReadRecord(Item, Version);
}

// Appends to List without clearing it. A record joins the list after it has been read completely,
// so a failure keeps the earlier records and drops the partial one.
template <class Record>
void TLxReader::ReadRecords(const char* What, std::vector<std::unique_ptr<Record>>& List) {
    int Version = ReadListHeader(What);
    FReader.ReadInteger(); // the count: the records themselves end the list
    while (FReader.NextValue() != vaNull) {
        auto Item = std::make_unique<Record>();
        ReadRecord(*Item, Version);
        List.push_back(std::move(Item));
    }
    FReader.ReadListEnd();
}

void TLxReader::ReadLanguageAt(TLxLanguage& Language, int Index) {
    ReadRecordAt("language", Language, Index);
}

void TLxReader::ReadLocaleAt(TLxLocale& Locale, int Index) {
    ReadRecordAt("locale", Locale, Index);
}

void TLxReader::DoGetLanguageDatas(TLxLanguages& List) {
    ReadRecords("language", List);
}

void TLxReader::DoGetLocaleDatas(TLxLocales& List) {
    ReadRecords("locale", List);
}

// Reads the rows in one pass and appends the usable ones to Rows. Language 0 is the native text,
// so ActiveIndex 0 matches none of the stored translations and leaves the choice to the fallback.
bool TLxReader::DoLoadTranslation(int ActiveIndex, int FallbackIndex, int LanguageCount,
                                  TLxTranslations& Rows, bool* HasContexts) {
    int Version = ReadListHeader("translation");
    const int Code = Version >= 2 ? FReader.ReadInteger() : lxccFlat;
    if (HasContexts != nullptr)
        *HasContexts = Code != lxccFlat;
    FReader.ReadInteger(); // the row count: the rows themselves end the list
    while (FReader.NextValue() != vaNull) {
        FReader.ReadListBegin();
        auto Row = std::make_unique<TLxTranslation>();
        Row->Native = Decoded(FReader);
        if (TLxDictionary::HasFormContext(Code))
            Row->FormContext = FReader.ReadString();
        if (TLxDictionary::HasComponentContext(Code))
            Row->ComponentContext = FReader.ReadString();
        AnsiString Chosen, Fallback;
        // Every language's text is read, wanted or not, to reach the end of the row. With
        // ActiveIndex 2, FallbackIndex 1 and the texts "Ja" and "", Chosen stays empty and the row
        // gets "Ja", marked lxtsFallback.
        for (int I = 1; I < LanguageCount; ++I) {
            AnsiString Text = Decoded(FReader);
            // When both indexes are equal this branch takes the text and Fallback stays empty, so
            // an empty text then drops the row.
            if (I == ActiveIndex)
                Chosen = std::move(Text);
            else if (I == FallbackIndex)
                Fallback = std::move(Text);
        }
        FReader.ReadListEnd();
        if (!Chosen.empty()) {
            Row->Translation = std::move(Chosen);
            Row->Source = lxtsActive;
        } else if (!Fallback.empty()) {
            Row->Translation = std::move(Fallback);
            Row->Source = lxtsFallback;
        } else {
            continue;
        }
        Rows.push_back(std::move(Row));
    }
    FReader.ReadListEnd();
    return Code != lxccFlat;
}

namespace {

// Runs Action on a reader that stands at the property's value in the form's resource.
template <class Action>
auto AtProperty(const AnsiString& Resource, const AnsiString& ClassName, const AnsiString& Name,
                const char* Property, Action&& Do) {
    // Reader refers to Values, and both end with this call, so Do must finish its reading and put
    // the results into the caller's objects before it returns.
    TResourceStream Stream(Resource, RT_RCDATA);
    TReader Values(Stream);
    TLxReader Reader(Values);
    Reader.FindPropertyData(ClassName, Name, Property);
    return Do(Reader);
}

} // namespace

void TLxReader::GetLanguageData(const AnsiString& Resource, const AnsiString& ClassName,
                                const AnsiString& Name, TLxLanguage& Language, int Index) {
    AtProperty(Resource, ClassName, Name, "Languages",
               [&](TLxReader& R) { R.ReadLanguageAt(Language, Index); });
}

void TLxReader::GetLanguageDatas(const AnsiString& Resource, const AnsiString& ClassName,
                                 const AnsiString& Name, TLxLanguages& List) {
    AtProperty(Resource, ClassName, Name, "Languages", [&](TLxReader& R) { R.DoGetLanguageDatas(List); });
}

void TLxReader::GetLocaleData(const AnsiString& Resource, const AnsiString& ClassName, const AnsiString& Name,
                              TLxLocale& Locale, int Index) {
    AtProperty(Resource, ClassName, Name, "Locales", [&](TLxReader& R) { R.ReadLocaleAt(Locale, Index); });
}

void TLxReader::GetLocaleDatas(const AnsiString& Resource, const AnsiString& ClassName,
                               const AnsiString& Name, TLxLocales& List) {
    AtProperty(Resource, ClassName, Name, "Locales", [&](TLxReader& R) { R.DoGetLocaleDatas(List); });
}

bool TLxReader::LoadTranslation(const AnsiString& Resource, const AnsiString& ClassName,
                                const AnsiString& Name, int ActiveIndex, int FallbackIndex, int LanguageCount,
                                TLxTranslations& Rows, bool* HasContexts) {
    return AtProperty(Resource, ClassName, Name, "Translations", [&](TLxReader& R) {
        return R.DoLoadTranslation(ActiveIndex, FallbackIndex, LanguageCount, Rows, HasContexts);
    });
}

// Writes the record alone; the list around it, with version and count, is the caller's part.
// Charset is always written, so under a version 1 header ReadLanguage would take it for the code
// page.
void TLxReader::WriteLanguage(TWriter& W, const TLxLanguage& L) {
    W.WriteListBegin();
    W.WriteInteger(L.PrimaryLanguage);
    W.WriteString(L.GetAllSubs());
    W.WriteInteger(L.DefaultSub);
    W.WriteInteger(L.Charset);
    W.WriteInteger(L.CodePage);
    W.WriteString(L.EnglishName);
    W.WriteString(L.NativeName);
    W.WriteString(L.FontName);
    W.WriteInteger(L.FontSize);
    W.WriteBoolean(L.HasOption(lxloTest));
    W.WriteBoolean(L.HasOption(lxloPureASCII));
    W.WriteListEnd();
}

// Must stay in step with ReadLocale, including the order inside the loops; as in WriteLanguage,
// the charset requires a version 2 list header.
void TLxReader::WriteLocale(TWriter& W, const TLxLocale& L) {
    W.WriteListBegin();
    W.WriteInteger(L.PrimaryLanguage);
    W.WriteInteger(L.SubLanguage);
    W.WriteInteger(L.Charset);
    W.WriteInteger(L.CodePage);
    W.WriteBoolean(L.Flag);
    for (const AnsiString* Text : {&L.EnglishLanguage, &L.EnglishCountry, &L.NativeLanguage, &L.NativeCountry,
                                   &L.AbbreviatedLanguage, &L.LocalizedCountry})
        W.WriteString(*Text);
    W.WriteInteger(L.MeasurementSystem);
    W.WriteString(L.CurrencyString);
    W.WriteInteger(L.CurrencyFormat);
    W.WriteInteger(L.NegativeCurrencyFormat);
    W.WriteInteger(L.CurrencyDecimals);
    W.WriteChar(L.ThousandSeparator);
    W.WriteChar(L.DecimalSeparator);
    W.WriteChar(L.DateSeparator);
    W.WriteString(L.ShortDateFormat);
    W.WriteString(L.LongDateFormat);
    W.WriteChar(L.TimeSeparator);
    W.WriteString(L.AmString);
    W.WriteString(L.PmString);
    W.WriteBoolean(L.LeadingZero);
    for (uint8_t Number : {L.TimeFormat, L.TimeMarkerPosition, L.CalendarType, L.OptionalCalendar,
                           L.FirstDayOfWeek, L.FirstWeekOfYear})
        W.WriteInteger(Number);
    for (const auto* Names : {&L.ShortMonthNames, &L.LongMonthNames})
        for (const AnsiString& Name : *Names)
            W.WriteString(Name);
    for (const auto* Names : {&L.ShortDayNames, &L.LongDayNames})
        for (const AnsiString& Name : *Names)
            W.WriteString(Name);
    W.WriteListEnd();
}
