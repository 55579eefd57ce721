// The dictionary whose languages, translations and locales are tab-separated text tables: three files read
// when needed, or the resources "LmLanguage", "LmTranslation" and "LmLocale" of type "LXDICT". Embedded
// storage reads the lists of the owner form's resource as the binary dictionary does.
#pragma once

#include "localisation/LxBinaryDictionary.h"
#include "localisation/LxTextTables.h"

KV_ENUM_INFO(TLxByteOrder, lxboBigEndian, lxboLittleEndian)

class TLxBaseReader;

class TLxTextDictionary : public TLxBinaryDictionary {
    KV_CLASS(TLxTextDictionary, TLxBinaryDictionary)
public:
    explicit TLxTextDictionary(TComponent* AOwner) : TLxBinaryDictionary(AOwner) {}

    // Expanded as ExpandFileName says, unless designing.
    AnsiString LanguageFileName();
    void SetLanguageFileName(const AnsiString& Value) { FLanguageFileName = Value; }
    AnsiString LocaleFileName();
    void SetLocaleFileName(const AnsiString& Value) { FLocaleFileName = Value; }
    // Decode the escapes of the translation cells.
    bool Convert() const { return FConvert; }
    void SetConvert(bool Value) { FConvert = Value; }
    TLxTextFormat Format() const { return FFormat; }
    void SetFormat(TLxTextFormat Value) { FFormat = Value; }
    // Of UTF-16 tables without a byte-order mark.
    TLxByteOrder ByteOrder() const { return FByteOrder; }
    void SetByteOrder(TLxByteOrder Value) { FByteOrder = Value; }
    bool ByteOrderMark() const { return FByteOrderMark; }
    void SetByteOrderMark(bool Value) { FByteOrderMark = Value; }

    // Format unless it is lxtfDetect; then by the byte-order mark the file or resource starts with.
    TLxTextFormat GetFileFormat(const AnsiString& FileName) const;
    TLxTextFormat GetResourceFormat(const AnsiString& ResourceName) const;

    int GetLanguageCount() const override;
    // Outside embedded storage the lines of the translation table: there is no LXD file to ask.
    int GetTranslationCount() const override;
    int GetLocaleCount() const override;
    void GetLanguageData(int Index, TLxLanguage& Language) const override;
    void GetLanguageDatas(TLxLanguages& List) const override;
    void GetLocaleData(int Index, TLxLocale& Locale) const override;
    void GetLocaleDatas(TLxLocales& List) const override;
    void LoadTranslation() override;
    bool CanBeOpened() const override;

    // While designing with embedded storage, a translation file without a language file raises Exception
    // "No language file assigned", and the other way round "No translation file assigned".
    void DefineProperties(TFiler& Filer) override;
    void WriteLanguages(TWriter& Writer) override;
    // The translation file's cells as they stand, always read as 8-bit text.
    void WriteTranslations(TWriter& Writer) override;
    void WriteLocales(TWriter& Writer) override;

protected:
    TStoredLists ListsToStore() override;

private:
    enum TTable { ttLanguage, ttTranslation, ttLocale };
    // The table's resource name, and its word in messages ("Language").
    static const char* ResourceName(TTable Table);
    static const char* TableWord(TTable Table);
    // Embedded storage reads the lists of the owner form's resource; while designing, the tables are read.
    bool ReadsEmbedded() const { return FStorage == lxsEmbedded && !Designing(); }
    // The table's reader; the files' encoding is the language file's.
    std::unique_ptr<TLxBaseReader> TableReader(TTable Table) const;
    AnsiString TableName(TTable Table) const;
    int CountLines(TTable Table) const;
    // Raises ELxError "<what> file "<name>" not found" for a file storage table that is missing.
    void CheckFile(TTable Table) const;
    // Hands the line at Index of the table to Parse; ERangeError beyond its last line.
    void ParseLineAt(TTable Table, int Index, const std::function<void(const TLxTableLine&)>& Parse) const;
    // Locales are optional: none from the files without a locale file name, nor in resource storage without
    // "LmLocale".
    bool HasLocales() const;

    AnsiString FLanguageFileName;
    AnsiString FLocaleFileName;
    bool FConvert = true;
    TLxTextFormat FFormat = lxtfDetect;
    TLxByteOrder FByteOrder = lxboLittleEndian;
    bool FByteOrderMark = true;
};

// A text dictionary under the name of its file storage.
class TLxFileDictionary : public TLxTextDictionary {
    KV_CLASS(TLxFileDictionary, TLxTextDictionary)
public:
    using TLxTextDictionary::TLxTextDictionary;
};
