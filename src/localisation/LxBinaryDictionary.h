// Where a dictionary's data is kept, and the program's dictionary class, whose languages, rows and locales
// are embedded in its owner form's resource.
#pragma once

#include "localisation/LxCustomDictionary.h"

class TLxReader;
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
    void SetStorage(TLxStorage Value) { FStorage = Value; }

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
    int GetTranslationCount() const override { return TLxCustomDictionary::GetTranslationCount(); }
    int GetLocaleCount() const override;
    void GetLanguageData(int Index, TLxLanguage& Language) const override;
    void GetLanguageDatas(TLxLanguages& List) const override;
    void GetLocaleData(int Index, TLxLocale& Locale) const override;
    void GetLocaleDatas(TLxLocales& List) const override;
    void LoadTranslation() override;

    virtual void ReadLanguages(TLxReader& Reader);
    virtual void ReadTranslations(TLxReader& Reader);
    virtual void ReadLocales(TLxReader& Reader);

    // The number of rows stored in the form, whatever is loaded.
    int StoredTranslationCount() const { return FTranslationCount; }

private:
    // Embedded storage reads the lists of the owner form's resource; file and resource storage read the LXD
    // file, or the LXD bytes linked in as the resource "LmDictionary" of type "LXDICT".
    bool IsEmbedded() const { return FStorage == lxsEmbedded; }
    // Raises Exception "No FileName property set" without a file name. Sets HasContexts by the file.
    std::unique_ptr<TLxDictFile> OpenFile() const;
    AnsiString ResourceName() const;

    int FLanguageCount = 0;
    int FTranslationCount = 0;
    int FLocaleCount = 0;
};
