// Where a dictionary's data is kept, and the program's dictionary class, whose languages, rows and locales
// are embedded in its owner form's resource.
#pragma once

#include "localisation/LxCustomDictionary.h"

class TLxReader;
class TWriter;
class TLxDictFile;

KV_ENUM(TLxStorage, lxsFile, lxsEmbedded, lxsResource)

class TLxCustomFileDictionary : public TLxCustomDictionary {
    KV_CLASS(TLxCustomFileDictionary, TLxCustomDictionary)
public:
    explicit TLxCustomFileDictionary(TComponent* AOwner) : TLxCustomDictionary(AOwner) {}

    // Expanded as ExpandFileName says, unless designing.
    AnsiString FileName();
    void SetFileName(const AnsiString& Value) { FFileName = Value; }
    TLxStorage Storage() const { return FStorage; }
    // While a form is designed (and not read), choosing embedded or resource storage tells the designer how
    // the program comes to hold the dictionary's new texts.
    void SetStorage(TLxStorage Value);

    // For file storage: absolute against the current folder when that file exists, else in the program's
    // folder when the name has no folder and the file is there, else unchanged.
    AnsiString ExpandFileName(const AnsiString& Name) const;
    bool CanBeOpened() const override;

protected:
    // Outside design time the name is expanded and kept expanded.
    AnsiString Expanded(AnsiString& Name);

    AnsiString FFileName;
    TLxStorage FStorage = lxsFile;
};

class TLxBinaryDictionary : public TLxCustomFileDictionary {
    KV_CLASS(TLxBinaryDictionary, TLxCustomFileDictionary)
public:
    explicit TLxBinaryDictionary(TComponent* AOwner) : TLxCustomFileDictionary(AOwner) {}

    void DefineProperties(TFiler& Filer) override;
    // For a form built in code: counts the lists of the owner form's resource, as reading the form does.
    void ReadEmbeddedData();

    int GetLanguageCount() const override;
    // The rows stored in the form (embedded) or in the file, whatever the active language keeps loaded.
    int GetTranslationCount() const override;
    int GetLocaleCount() const override;
    void GetLanguageData(int Index, TLxLanguage& Language) const override;
    void GetLanguageDatas(TLxLanguages& List) const override;
    void GetLocaleData(int Index, TLxLocale& Locale) const override;
    void GetLocaleDatas(TLxLocales& List) const override;
    void LoadTranslation() override;

    virtual void ReadLanguages(TLxReader& Reader);
    virtual void ReadTranslations(TLxReader& Reader);
    virtual void ReadLocales(TLxReader& Reader);
    // Design time: the dictionary file's languages, rows and locales as the embedded lists.
    virtual void WriteLanguages(TWriter& Writer);
    virtual void WriteTranslations(TWriter& Writer);
    virtual void WriteLocales(TWriter& Writer);

protected:
    // Which of the three lists a form being written while designed stores (languages, translations,
    // locales); a file that cannot give them is reported in a message box.
    struct TStoredLists {
        bool Languages = false, Translations = false, Locales = false;
    };
    virtual TStoredLists ListsToStore();

private:
    // Embedded storage reads the lists of the owner form's resource, except while designing with the
    // dictionary file at hand; file and resource storage read the LXD file, or the LXD bytes linked in as the
    // resource "LmDictionary" of type "LXDICT".
    bool IsEmbedded() const;
    // Raises Exception "No FileName property set" without a file name. Sets HasContexts by the file.
    std::unique_ptr<TLxDictFile> OpenFile() const;
    AnsiString ResourceName() const;

    int FLanguageCount = 0;
    int FTranslationCount = 0;
    int FLocaleCount = 0;
};
