/*
 * Reads LXD dictionaries as a forward stream of records and rows. Opening loads the header into
 * FHeader, whose version, byte order, character set and context code then steer how later reads
 * interpret the bytes. A caller enters a section with one of the Go methods and then reads from
 * the stream's current position, so fields must be read or skipped in exactly the order they are
 * stored. Language and locale records are decoded into one shared object each, which the next read
 * of that kind overwrites. FBlockLeft tracks what is left of a version 3 record, so that its end
 * can be found even when it holds more than is read here.
 */
#include "localisation/Lxdictfil.h"

#include "localisation/LxDictio.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "rtl/Strings.h"

#include <cstring>

namespace {

// Must equal the size of FHeader, which receives the whole header in one read.
constexpr int HeaderSize = 42;

// Version 1 keeps the character set in byte 7.
constexpr int CharsetByte(int Version) {
    return Version == 1 ? 7 : 5;
}

} // namespace

// 0x1234 becomes 0x3412; the cast drops the bits that the shift pushes above the word.
uint16_t ChangeWordByteOrder(uint16_t Value) {
    return static_cast<uint16_t>(Value << 8 | Value >> 8);
}

// Swaps the bytes inside each half and exchanges the halves: 0x12345678 gives 0x7856 as the high
// word and 0x3412 as the low one, so 0x78563412.
uint32_t ChangeDWordByteOrder(uint32_t Value) {
    return static_cast<uint32_t>(ChangeWordByteOrder(static_cast<uint16_t>(Value))) << 16 |
           ChangeWordByteOrder(static_cast<uint16_t>(Value >> 16));
}

void LxChangeWordByteOrder(uint16_t& Value) {
    Value = ChangeWordByteOrder(Value);
}

void LxChangeDWordByteOrder(uint32_t& Value) {
    Value = ChangeDWordByteOrder(Value);
}

void LxChangeStringByteOrder(std::u16string& Text) {
    for (char16_t& C : Text)
        C = static_cast<char16_t>(ChangeWordByteOrder(C));
}

// Both record objects live as long as the reader, so a reference from GetLanguage or GetLocale
// stays valid, but its contents change with the next record read.
TLxDictFile::TLxDictFile()
    : FLanguage(std::make_unique<TLxLanguage>()), FLocale(std::make_unique<TLxLocale>()) {}

// Defined here, where TStream is a complete type; the header just declares it, and unique_ptr
// needs the full type to delete the stream.
TLxDictFile::~TLxDictFile() = default;

void TLxDictFile::OpenFile(const AnsiString& FileName) {
    Open(std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyNone));
    // Cleared first so that a file without languages does not keep the code page of one opened
    // earlier.
    CodePage = 0;
    if (GetLanguageCount() == 0)
        return;
    GoLanguageSection();
    CodePage = GetCurrentLanguage(false).CodePage;
    // Reading the first record moved the stream past it. Going back lets a caller walk the
    // languages from the first with GetCurrentLanguage.
    GoLanguageSection();
}

// Unlike OpenFile, this leaves CodePage as it was and the stream just behind the header.
void TLxDictFile::Open(std::unique_ptr<TStream> Stream) {
    FStream = std::move(Stream);
    ReadHeader();
}

// FHeader is kept, so version and counts still answer for the closed file, but anything that reads
// needs an open stream.
void TLxDictFile::Close() {
    FStream.reset();
}

bool TLxDictFile::IsDictFile(const AnsiString& FileName) {
    try {
        TFileStream File(FileName, fmOpenRead | fmShareDenyNone);
        char Signature[3];
        // A file of fewer than three bytes is answered with false, as is one that cannot be
        // opened. The version and the rest of the header are not looked at.
        return File.Read(Signature, 3) == 3 && std::memcmp(Signature, "LXD", 3) == 0;
    } catch (const EFileStreamError&) {
        return false;
    }
}

void TLxDictFile::ReadHeader() {
    // Section offsets count from the start of the stream, so the header is read from there too,
    // wherever the stream stood when it was handed over.
    FStream->SetPosition(0);
    FBlockLeft = 0;
    FStream->ReadBuffer(FHeader.data(), HeaderSize);
    if (std::memcmp(FHeader.data(), "LXD", 3) != 0)
        throw Exception("The stream is not a valid LXD stream");
    // Moves version 1's character set to the place later versions use, so that the rest of the
    // class can ignore the difference.
    if (GetVersion() == 1) {
        FHeader[5] = FHeader[7];
        FHeader[7] = 0;
    }
}

TLxCharacterSet TLxDictFile::GetCharacterSet() const {
    // Asks for the version 2 position whatever the file's version, because ReadHeader has already
    // moved a version 1 value there. Zero stands for UTF-16 text, any other value for 8-bit text.
    return FHeader[CharsetByte(2)] == 0 ? lxcsUnicode : lxcsCodePage;
}

int TLxDictFile::HeaderWord(int Offset) const {
    // Built low byte first whatever the machine's order, then swapped for a big-endian file: the
    // bytes 00 03 give 0x0300 and then 3.
    uint16_t Value = static_cast<uint16_t>(FHeader[Offset] | FHeader[Offset + 1] << 8);
    if (GetByteOrder() == lxboBigEndian)
        LxChangeWordByteOrder(Value);
    return Value;
}

uint32_t TLxDictFile::HeaderDWord(int Offset) const {
    uint32_t Value = 0;
    // Starts at the highest byte, so that the byte at Offset ends up lowest before any swap.
    for (int I = 3; I >= 0; --I)
        Value = Value << 8 | FHeader[Offset + I];
    if (GetByteOrder() == lxboBigEndian)
        LxChangeDWordByteOrder(Value);
    return Value;
}

void TLxDictFile::Seek(uint32_t Offset) {
    // An offset equal to the size is let through, since an empty tail is a valid position; a read
    // from there then fails in ReadRaw.
    if (Offset > static_cast<uint64_t>(FStream->Size()))
        throw EReadError("Stream read error");
    FStream->SetPosition(Offset);
    // The jump leaves whatever record was being read, so its remaining length no longer applies.
    FBlockLeft = 0;
}

void TLxDictFile::GoLanguageSection() {
    if (HeaderDWord(14) == 0)
        throw Exception("Invalid language offset");
    Seek(HeaderDWord(14));
}

void TLxDictFile::GoTranslationSection() {
    if (HeaderDWord(20) == 0)
        throw Exception("Invalid translation offset");
    Seek(HeaderDWord(20));
}

void TLxDictFile::GoLocaleSection() {
    // The count is tested before the offset, so a file without locales gets its own message even
    // when its offset is 0 as well.
    if (GetLocaleCount() == 0)
        throw Exception("No custom locales");
    if (HeaderDWord(26) == 0)
        throw Exception("Invalid locale offset");
    Seek(HeaderDWord(26));
}

void TLxDictFile::GoInfoSection() {
    // Without an information section this moves to the end of the stream, where the other section
    // methods would throw. Version 1 files take this branch too, as InfoOffset gives 0 for them.
    if (InfoOffset() == 0) {
        FStream->Seek(0, TSeekOrigin::soEnd);
        return;
    }
    Seek(InfoOffset());
}

void TLxDictFile::ReadRaw(void* Buffer, int64_t Count) {
    if (Count > FStream->Remaining())
        throw EReadError("Stream read error");
    FStream->ReadBuffer(Buffer, Count);
    // Counted for all versions and also outside records, where the number has no meaning and may
    // go negative. SetBlockSize starts it afresh for each record.
    FBlockLeft -= Count;
}

uint8_t TLxDictFile::ReadByte() {
    uint8_t Value;
    ReadRaw(&Value, 1);
    return Value;
}

int TLxDictFile::ReadWord() {
    uint8_t B[2];
    ReadRaw(B, 2);
    uint16_t Value = static_cast<uint16_t>(B[0] | B[1] << 8);
    if (GetByteOrder() == lxboBigEndian)
        LxChangeWordByteOrder(Value);
    return Value;
}

uint32_t TLxDictFile::ReadDWord() {
    uint8_t B[4];
    ReadRaw(B, 4);
    uint32_t Value = static_cast<uint32_t>(B[0]) | static_cast<uint32_t>(B[1]) << 8 |
                     static_cast<uint32_t>(B[2]) << 16 | static_cast<uint32_t>(B[3]) << 24;
    if (GetByteOrder() == lxboBigEndian)
        LxChangeDWordByteOrder(Value);
    return Value;
}

// Count is in characters, so twice as many bytes are read. The check in ReadText and ReadWideText
// keeps this allocation within twice the bytes that remain.
std::u16string TLxDictFile::ReadWideChars(int Count) {
    std::string Bytes(static_cast<size_t>(Count) * 2, '\0');
    ReadRaw(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    std::u16string Text(static_cast<size_t>(Count), u'\0');
    for (size_t I = 0; I < Text.size(); ++I)
        Text[I] = static_cast<char16_t>(static_cast<uint8_t>(Bytes[2 * I]) |
                                        static_cast<uint8_t>(Bytes[2 * I + 1]) << 8);
    if (GetByteOrder() == lxboBigEndian)
        LxChangeStringByteOrder(Text);
    return Text;
}

AnsiString TLxDictFile::ReadText(int Count, int TextCodePage) {
    // Each character is at least a byte: a count beyond what remains is refused before allocating.
    if (Count > FStream->Remaining())
        throw EReadError("Stream read error");
    // TextCodePage matters just for UTF-16 files, whose text is converted to it. In an 8-bit file
    // the stored bytes are returned unchanged.
    if (GetCharacterSet() == lxcsUnicode)
        return LxWStrToStr(ReadWideChars(Count), TextCodePage);
    AnsiString Text(static_cast<size_t>(Count), '\0');
    ReadRaw(Text.data(), Count);
    return Text;
}

std::u16string TLxDictFile::ReadWideText(int Count, int TextCodePage) {
    if (Count > FStream->Remaining())
        throw EReadError("Stream read error");
    // The mirror of ReadText: here UTF-16 text is returned as stored and the 8-bit text is what
    // needs TextCodePage.
    if (GetCharacterSet() == lxcsUnicode)
        return ReadWideChars(Count);
    AnsiString Text(static_cast<size_t>(Count), '\0');
    ReadRaw(Text.data(), Count);
    return LxStrToWStr(Text, TextCodePage);
}

AnsiString TLxDictFile::ReadChars(int Count, int TextCodePage) {
    AnsiString Text = ReadText(Count, TextCodePage);
    // The whole field has been consumed by now, so cutting the text does not disturb the position.
    // Without a zero character find gives npos and the text is kept whole.
    return Text.substr(0, Text.find('\0'));
}

char TLxDictFile::ReadChar(int TextCodePage) {
    AnsiString Text = ReadChars(1, TextCodePage);
    // A stored character 0 and one that cannot be converted both arrive as empty text and give
    // '\0'.
    return Text.empty() ? '\0' : Text[0];
}

AnsiString TLxDictFile::ReadString(int TextCodePage) {
    return ReadText(ReadWord(), TextCodePage);
}

std::u16string TLxDictFile::ReadWideString(int TextCodePage) {
    return ReadWideText(ReadWord(), TextCodePage);
}

void TLxDictFile::SkipString() {
    int Count = ReadWord();
    // The stored length counts characters: 5 means 10 bytes in a UTF-16 file and 5 in an 8-bit
    // one.
    SkipBytes(GetCharacterSet() == lxcsUnicode ? 2 * Count : Count);
}

void TLxDictFile::SkipBytes(int64_t Count) {
    // MoveToBlockEnd relies on this when the fields read went past the stated length and
    // FBlockLeft is negative.
    if (Count <= 0)
        return;
    if (Count > FStream->Remaining())
        throw EReadError("Stream read error");
    FStream->Seek(Count, TSeekOrigin::soCurrent);
    FBlockLeft -= Count;
}

void TLxDictFile::SetBlockSize() {
    FBlockLeft = 0;
    if (GetVersion() >= 3) {
        const int Length = ReadWord();
        // Assigned after ReadWord because ReadRaw has just subtracted the word's two bytes from
        // FBlockLeft. A length of 100 leaves 98; if the fields then take 90, MoveToBlockEnd skips
        // 8.
        FBlockLeft = Length - 2; // the length counts its own word
    }
}

// Closes what SetBlockSize began. Older versions store no length, so there the record ends with
// its last field.
void TLxDictFile::MoveToBlockEnd() {
    // A block shorter than its fields leaves nothing to skip.
    if (GetVersion() >= 3)
        SkipBytes(FBlockLeft);
    FBlockLeft = 0;
}

void TLxDictFile::ReadLanguageRecord(TLxLanguage& L) {
    const int Version = GetVersion();
    // The record object is reused, so its fields are reset first; otherwise those an older version
    // does not store, such as the ISO codes in version 1, would keep the previous record's values.
    static_cast<TLxLanguageFields&>(L) = TLxLanguageFields();
    SetBlockSize();
    L.PrimaryLanguage = ReadWord();
    if (Version >= 2)
        L.ISOLanguage = ReadChars(2, 0);
    // The two characters must be read even for language 0 to keep the position right, and are
    // discarded afterwards. The country below is treated the same way.
    if (L.PrimaryLanguage == 0)
        L.ISOLanguage.clear();
    L.DefaultSub = ReadWord();
    if (Version >= 2)
        L.ISOCountry = ReadChars(2, 0);
    if (L.DefaultSub == 0)
        L.ISOCountry.clear();
    L.SetAllSubs(ReadString(0));
    if (Version >= 2)
        L.SetISOAllCountries(ReadString(0));
    if (Version >= 3)
        L.Charset = static_cast<uint8_t>(ReadWord());
    // Has to come before NativeName, which is read with this code page; the other names use code
    // page 0.
    L.SetCodePage(ReadWord());
    // Keeps the two lowest bits, so a stored 7 becomes 3.
    L.Options = ReadByte() & 3;
    L.EnglishName = ReadString(0);
    L.NativeName = ReadString(L.CodePage);
    L.FontName = ReadString(0);
    L.FontSize = ReadByte();
    MoveToBlockEnd();
}

void TLxDictFile::ReadLocaleRecord(TLxLocale& L) {
    const int Version = GetVersion();
    // Clears the reused object, as in ReadLanguageRecord, so that fields missing from older
    // versions do not carry over.
    static_cast<TLxLocaleFields&>(L) = TLxLocaleFields();
    SetBlockSize();
    L.PrimaryLanguage = ReadWord();
    if (Version >= 2)
        L.ISOLanguage = ReadChars(2, 0);
    L.SubLanguage = ReadWord();
    if (Version >= 2)
        L.ISOCountry = ReadChars(2, 0);
    if (Version >= 3)
        L.Charset = static_cast<uint8_t>(ReadWord());
    L.CodePage = ReadWord();
    // Used for the texts and separators in the locale's own language; the English names, the
    // abbreviation and LocalizedCountry are read with code page 0.
    const int Cp = L.CodePage;
    L.Flag = ReadBoolean();
    L.EnglishLanguage = ReadString(0);
    L.EnglishCountry = ReadString(0);
    L.NativeLanguage = ReadString(Cp);
    L.NativeCountry = ReadString(Cp);
    L.AbbreviatedLanguage = ReadString(0);
    L.LocalizedCountry = ReadString(0);
    L.MeasurementSystem = ReadByte();
    L.CurrencyString = ReadString(Cp);
    L.CurrencyFormat = ReadByte();
    L.NegativeCurrencyFormat = ReadByte();
    L.CurrencyDecimals = ReadByte();
    L.ThousandSeparator = ReadChar(Cp);
    L.DecimalSeparator = ReadChar(Cp);
    L.DateSeparator = ReadChar(Cp);
    L.ShortDateFormat = ReadString(Cp);
    L.LongDateFormat = ReadString(Cp);
    L.TimeSeparator = ReadChar(Cp);
    L.AmString = ReadString(Cp);
    L.PmString = ReadString(Cp);
    L.LeadingZero = ReadBoolean();
    // The list gives the order in which these bytes are stored, so it must not be rearranged.
    for (uint8_t* Byte : {&L.TimeFormat, &L.TimeMarkerPosition, &L.CalendarType, &L.OptionalCalendar,
                          &L.FirstDayOfWeek, &L.FirstWeekOfYear})
        *Byte = ReadByte();
    // Each array takes as many strings as it has elements, with no count in the file; the four
    // arrays must stay in this order.
    for (AnsiString& Name : L.ShortMonthNames)
        Name = ReadString(Cp);
    for (AnsiString& Name : L.LongMonthNames)
        Name = ReadString(Cp);
    for (AnsiString& Name : L.ShortDayNames)
        Name = ReadString(Cp);
    for (AnsiString& Name : L.LongDayNames)
        Name = ReadString(Cp);
    MoveToBlockEnd();
}

TLxLanguage& TLxDictFile::GetLanguage(int Index, bool Complete) {
    if (Index < 0 || Index >= GetLanguageCount())
        throw ERangeError("Out of language range");
    // Records vary in length, so an index cannot be turned into an offset. Index 5 reads and
    // overwrites five records before the sixth is returned, and just that last one is completed
    // from the system.
    GoLanguageSection();
    for (int I = 0; I < Index; ++I)
        ReadLanguageRecord(*FLanguage);
    return GetCurrentLanguage(Complete);
}

TLxLocale& TLxDictFile::GetLocale(int Index) {
    if (Index < 0 || Index >= GetLocaleCount())
        throw ERangeError("Out of locale range");
    GoLocaleSection();
    // Earlier locales are read merely to get past them, as in GetLanguage.
    for (int I = 0; I < Index; ++I)
        ReadLocaleRecord(*FLocale);
    return GetCurrentLocale();
}

// Reads the record at the stream's position and moves past it, so two calls in a row give two
// different languages. The section must have been entered first.
TLxLanguage& TLxDictFile::GetCurrentLanguage(bool Complete) {
    ReadLanguageRecord(*FLanguage);
    if (Complete)
        FLanguage->Init();
    return *FLanguage;
}

TLxLocale& TLxDictFile::GetCurrentLocale() {
    ReadLocaleRecord(*FLocale);
    return *FLocale;
}

void TLxDictFile::ReadKey(AnsiString& Native, AnsiString& FormContext, AnsiString& ComponentContext,
                          int TextCodePage) {
    Native = ReadString(TextCodePage);
    // A context is stored only if the header's context code calls for it. One that is not stored
    // is set to empty text, so nothing remains from the caller's previous row.
    FormContext = UseFormContext() ? ReadString(TextCodePage) : AnsiString();
    ComponentContext = UseComponentContext() ? ReadString(TextCodePage) : AnsiString();
}

void TLxDictFile::SkipTranslations() {
    // Starts at 1 because the native text counts as language 0 and has been read with the key:
    // three languages leave two strings to skip.
    for (int I = 1; I < GetLanguageCount(); ++I)
        SkipString();
}

void TLxDictFile::GetAnsiKey(AnsiString& Native, AnsiString& FormContext, AnsiString& ComponentContext) {
    ReadKey(Native, FormContext, ComponentContext, CodePage);
    // Without this the next call would take this row's first translation for a native text.
    SkipTranslations();
}

void TLxDictFile::GetWideKey(std::u16string& Native, std::u16string& FormContext,
                             std::u16string& ComponentContext) {
    Native = ReadWideString(CodePage);
    FormContext = UseFormContext() ? ReadWideString(CodePage) : std::u16string();
    ComponentContext = UseComponentContext() ? ReadWideString(CodePage) : std::u16string();
    SkipTranslations();
}

AnsiString TLxDictFile::GetAnsiNative() {
    // Column 0 is the native text. Going through GetAnsiString also skips the contexts and
    // translations, which leaves the stream at the next row.
    return GetAnsiString(0, 0, CodePage);
}

std::u16string TLxDictFile::GetWideNative() {
    return GetWideString(0, 0, CodePage);
}

template <typename Text, typename ReadColumn>
Text TLxDictFile::ReadColumns(int Column, int FallbackColumn, ReadColumn Read) {
    // For column 2 with fallback 1 among three languages, the native text and contexts are
    // skipped, string 1 goes to Fallback and string 2 to Wanted. A column beyond the language
    // count is not met, so the fallback's text is returned, or empty text if that is not met
    // either.
    Text Wanted, Fallback;
    // The native text is there even in a file that lists no language.
    for (int I = 0; I < MaxInteger(1, GetLanguageCount()); ++I) {
        // Tested first, so when both columns are the same the string is read once, as Wanted.
        if (I == Column)
            Wanted = Read();
        else if (I == FallbackColumn)
            Fallback = Read();
        else
            SkipString();
        // The contexts lie between the native text and the first translation, so they have to be
        // passed here, whichever columns are wanted.
        if (I == 0) {
            if (UseFormContext())
                SkipString();
            if (UseComponentContext())
                SkipString();
        }
    }
    return Wanted.empty() ? Fallback : Wanted;
}

AnsiString TLxDictFile::GetAnsiString(int Column, int FallbackColumn, int TextCodePage) {
    return ReadColumns<AnsiString>(Column, FallbackColumn, [&] { return ReadString(TextCodePage); });
}

std::u16string TLxDictFile::GetWideString(int Column, int FallbackColumn, int TextCodePage) {
    return ReadColumns<std::u16string>(Column, FallbackColumn, [&] { return ReadWideString(TextCodePage); });
}

TLxTranslationSource TLxDictFile::GetTranslation(TLxTranslation& Row, int ActiveIndex, int FallbackIndex,
                                                 int ActiveCodePage, int FallbackCodePage) {
    ReadKey(Row.Native, Row.FormContext, Row.ComponentContext, 0);
    AnsiString Active, Fallback;
    // An index of 0 matches nothing here, since the native text has already been taken by ReadKey.
    // All the strings are read or skipped even after a match, to reach the next row.
    for (int I = 1; I < GetLanguageCount(); ++I) {
        if (I == ActiveIndex)
            Active = ReadString(ActiveCodePage);
        else if (I == FallbackIndex)
            Fallback = ReadString(FallbackCodePage);
        else
            SkipString();
    }
    if (!Active.empty()) {
        Row.Translation = Active;
        return Row.Source = lxtsActive;
    }
    if (!Fallback.empty()) {
        Row.Translation = Fallback;
        return Row.Source = lxtsFallback;
    }
    // With both texts empty Row.Translation is not touched and keeps what the caller had in it;
    // Source tells whether it counts.
    return Row.Source = lxtsNone;
}

void TLxDictFile::GetTranslations(AnsiString& FormContext, AnsiString& ComponentContext,
                                  std::vector<AnsiString>& Texts, const std::vector<int>& CodePages) {
    AnsiString Native;
    ReadKey(Native, FormContext, ComponentContext, CodePage);
    // Texts is appended to, not cleared, so a caller reusing the vector for several rows has to
    // empty it.
    Texts.push_back(Native);
    for (int I = 1; I < GetLanguageCount(); ++I) {
        size_t At = static_cast<size_t>(I);
        // CodePages is indexed by language, so its entry 0 is not used; the native text was read
        // with CodePage. With {1252, 1250} and three languages, language 1 gets 1250 and language
        // 2 falls back to CodePage.
        Texts.push_back(ReadString(At < CodePages.size() ? CodePages[At] : CodePage));
    }
}

void TLxDictFile::GetInfo(AnsiString& Description, AnsiString& Owner, TStrings* Users,
                          TLxDateTimeFields* Date) {
    // Users and Date are left alone here; just the two texts are emptied.
    if (GetVersion() == 1) {
        Description.clear();
        Owner.clear();
        return;
    }
    if (!HasInfo())
        return;
    // Moves the stream away from any row being read, so a caller in the middle of the translations
    // must enter that section again.
    GoInfoSection();
    Description = ReadString(CodePage);
    Owner = ReadString(CodePage);
    for (int Count = ReadWord(); Count > 0; --Count) {
        // Read even when no list is wanted, because the date follows the names.
        AnsiString User = ReadString(CodePage);
        if (Users != nullptr)
            Users->Add(User);
    }
    if (GetVersion() >= 3 && Date != nullptr) {
        // Stored as day, month and year, with the year as a word and the other parts as single
        // bytes.
        Date->Day = ReadByte();
        Date->Month = ReadByte();
        Date->Year = ReadWord();
        Date->Hour = ReadByte();
        Date->Minute = ReadByte();
        Date->Second = ReadByte();
    }
}

AnsiString TLxDictFile::GetDescription() {
    // Both start out empty, which is the answer when GetInfo finds no section and leaves them
    // unchanged.
    AnsiString Description, Owner;
    GetInfo(Description, Owner, nullptr, nullptr);
    return Description;
}

AnsiString TLxDictFile::GetOwner() {
    AnsiString Description, Owner;
    GetInfo(Description, Owner, nullptr, nullptr);
    return Owner;
}

int TLxDictFile::GetUsers(TStrings* Users) {
    AnsiString Description, Owner;
    // A list of its own keeps names already in Users out of the count, and leaves Users unchanged
    // if reading the section throws.
    TStringList Names;
    GetInfo(Description, Owner, &Names, nullptr);
    if (Users != nullptr)
        Users->AddStrings(Names);
    return Names.Count();
}
