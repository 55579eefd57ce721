// The LXD dictionary file: a 42-byte header ("LXD", version, byte order, character set, context code, the
// counts and offsets of the language, translation and locale sections and of the information section), then
// the sections. Words and double words follow the file's byte order; text is 8-bit or UTF-16 in that order;
// a string is a word count of characters and the characters. Version 3 records start with their length.
//
// Nothing in a file is trusted: every count, length and offset is checked against the bytes that remain
// before anything is read or allocated, and a short or lying file ends in EReadError.
#pragma once

#include "localisation/LxCustomDictionary.h"
#include "localisation/Lxcommon.h"

#include <array>
#include <memory>

class TStream;
class TStrings;

// Byte order: the value with its bytes reversed, a variable reversed in place, every character of a wide
// string swapped.
uint16_t ChangeWordByteOrder(uint16_t Value);
uint32_t ChangeDWordByteOrder(uint32_t Value);
void LxChangeWordByteOrder(uint16_t& Value);
void LxChangeDWordByteOrder(uint32_t& Value);
void LxChangeStringByteOrder(std::u16string& Text);

struct TLxDateTimeFields {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

class TLxDictFile : public TObject {
public:
    TLxDictFile();
    ~TLxDictFile() override;

    // Raises the stream's open error for a file that cannot be opened, its read error for one shorter than a
    // header, Exception for a bad signature.
    void OpenFile(const AnsiString& FileName);
    // Reads the header of a stream handed over; the object owns it from now on.
    void Open(std::unique_ptr<TStream> Stream);
    void Close();
    bool IsOpen() const { return FStream != nullptr; }
    static bool IsDictFile(const AnsiString& FileName);

    int GetVersion() const { return FHeader[3]; }
    TLxByteOrder GetByteOrder() const { return FHeader[4] == 0 ? lxboBigEndian : lxboLittleEndian; }
    TLxCharacterSet GetCharacterSet() const;
    // The header's byte as it stands: a code beyond lxccForm names no context the rows carry.
    int GetContextCode() const { return FHeader[6]; }
    bool UseFormContext() const { return TLxDictionary::HasFormContext(GetContextCode()); }
    bool UseComponentContext() const { return TLxDictionary::HasComponentContext(GetContextCode()); }
    int GetLanguageCount() const { return HeaderWord(12); }
    int GetTranslationCount() const { return HeaderWord(18); }
    int GetLocaleCount() const { return HeaderWord(24); }
    // The code page of the texts no record names one for: the first language's after OpenFile.
    int CodePage = 0;

    // Each raises Exception "Invalid language offset" / "Invalid translation offset" for offset 0, even for
    // an empty section: callers enter a section only when it has entries. The locale section raises "No
    // custom locales" when there is none.
    void GoLanguageSection();
    void GoTranslationSection();
    void GoLocaleSection();
    void GoInfoSection();

    // Records 0 to Index read in turn; the last one given back. Complete runs the record's own completion
    // from the system; without it the fields are those of the file.
    TLxLanguage& GetLanguage(int Index, bool Complete = true);
    TLxLocale& GetLocale(int Index);
    TLxLanguage& GetCurrentLanguage(bool Complete = true);
    TLxLocale& GetCurrentLocale();

    // The next row: the native text and contexts with code page 0, the active and the fallback language's
    // texts each with its own language's code page. Answers where the translation came from.
    TLxTranslationSource GetTranslation(TLxTranslation& Row, int ActiveIndex, int FallbackIndex,
                                        int ActiveCodePage, int FallbackCodePage);
    // The next row whole: native text, then each further language's text (converted with CodePages[i] when
    // given, else the conversion code page) appended to Texts.
    void GetTranslations(AnsiString& FormContext, AnsiString& ComponentContext,
                         std::vector<AnsiString>& Texts, const std::vector<int>& CodePages = {});
    // The next row's native text and contexts (8-bit ones in the conversion code page); its translations are
    // passed over.
    void GetAnsiKey(AnsiString& Native, AnsiString& FormContext, AnsiString& ComponentContext);
    void GetWideKey(std::u16string& Native, std::u16string& FormContext, std::u16string& ComponentContext);
    AnsiString GetAnsiNative();
    std::u16string GetWideNative();
    // One column of the next row (0 the native text, i language i), or the fallback column's text when that
    // one is empty; both read with CodePage. The rest of the row is skipped, so the next call reads the
    // next row.
    AnsiString GetAnsiString(int Column, int FallbackColumn, int CodePage);
    std::u16string GetWideString(int Column, int FallbackColumn, int CodePage);

    // Version 1 files have no information: empty texts. Without a section the outputs stay as they were;
    // the date only from version 3.
    void GetInfo(AnsiString& Description, AnsiString& Owner, TStrings* Users, TLxDateTimeFields* Date);
    bool HasInfo() const { return GetVersion() >= 2 && InfoOffset() != 0; }
    // One field of the information section; empty, or no users, without one. GetUsers adds the names to
    // Users and answers their count.
    AnsiString GetDescription();
    AnsiString GetOwner();
    int GetUsers(TStrings* Users);

    uint8_t ReadByte();
    bool ReadBoolean() { return ReadByte() != 0; }
    int ReadWord();
    uint32_t ReadDWord();
    // Fixed-length fields; a character 0 ends the text.
    AnsiString ReadChars(int Count, int CodePage);
    char ReadChar(int CodePage);
    AnsiString ReadString(int CodePage);
    // Wide text: UTF-16 files as stored, 8-bit files converted from CodePage.
    std::u16string ReadWideString(int CodePage);
    void SkipString();
    void SkipBytes(int64_t Count);
    void SetBlockSize();
    void MoveToBlockEnd();

private:
    void ReadHeader();
    int HeaderWord(int Offset) const;
    uint32_t HeaderDWord(int Offset) const;
    uint32_t InfoOffset() const { return GetVersion() == 1 ? 0 : HeaderDWord(32); }
    void Seek(uint32_t Offset);
    // Count bytes into Buffer, refused with EReadError when fewer remain.
    void ReadRaw(void* Buffer, int64_t Count);
    std::u16string ReadWideChars(int Count);
    AnsiString ReadText(int Count, int CodePage);
    std::u16string ReadWideText(int Count, int CodePage);
    // Columns 0 to the higher of the two read with CodePage, the rest of the row skipped; the column's text
    // or, when empty, the fallback column's.
    template <typename Text, typename ReadColumn>
    Text ReadColumns(int Column, int FallbackColumn, ReadColumn Read);
    void ReadKey(AnsiString& Native, AnsiString& FormContext, AnsiString& ComponentContext, int CodePage);
    void SkipTranslations();
    void ReadLanguageRecord(TLxLanguage& Language);
    void ReadLocaleRecord(TLxLocale& Locale);

    std::unique_ptr<TLxLanguage> FLanguage;
    std::unique_ptr<TLxLocale> FLocale;
    std::array<uint8_t, 42> FHeader{};
    std::unique_ptr<TStream> FStream;
    int64_t FBlockLeft = 0;
};
