#include "localisation/LxBinaryDictionary.h"

#include "framework/Resources.h"
#include "localisation/LxReader.h"
#include "platform/ProgramFolder.h"
#include "rtl/FileUtils.h"

KV_PUBLISHED(TLxCustomFileDictionary) {
    KV_PROPERTY(FileName);
    KV_PROPERTY(Storage).Default(lxsFile);
}

KV_PUBLISHED(TLxBinaryDictionary) {}

AnsiString TLxCustomFileDictionary::FileName() {
    if (!Designing())
        FFileName = ExpandFileName(FFileName);
    return FFileName;
}

AnsiString TLxCustomFileDictionary::ExpandFileName(const AnsiString& Name) const {
    if (FStorage != lxsFile || Name.empty())
        return Name;
    AnsiString Absolute = ::ExpandFileName(Name);
    if (FileExists(Absolute))
        return Absolute;
    if (ExtractFilePath(Name).empty()) {
        AnsiString InProgramFolder = IncludeTrailingPathDelimiter(platform::ProgramFolder()) + Name;
        if (FileExists(InProgramFolder))
            return InProgramFolder;
    }
    return Name;
}

bool TLxCustomFileDictionary::CanBeOpened() const {
    if (FStorage != lxsFile)
        return true;
    AnsiString Name = ExpandFileName(FFileName);
    return !Name.empty() && FileExists(Name);
}

void TLxBinaryDictionary::DefineProperties(TFiler& Filer) {
    TLxCustomFileDictionary::DefineProperties(Filer);
    if (FStorage != lxsEmbedded)
        return;
    // Reading only counts; the lists are read again from the resource whenever they are needed.
    auto Reading = [this](void (TLxBinaryDictionary::*Read)(TLxReader&)) {
        return [this, Read](TReader& Reader) {
            TLxReader Lists(Reader);
            (this->*Read)(Lists);
        };
    };
    Filer.DefineProperty("Languages", Reading(&TLxBinaryDictionary::ReadLanguages), nullptr, false);
    Filer.DefineProperty("Translations", Reading(&TLxBinaryDictionary::ReadTranslations), nullptr, false);
    Filer.DefineProperty("Locales", Reading(&TLxBinaryDictionary::ReadLocales), nullptr, false);
}

void TLxBinaryDictionary::ReadLanguages(TLxReader& Reader) {
    FLanguageCount = Reader.SkipLanguages();
}

void TLxBinaryDictionary::ReadTranslations(TLxReader& Reader) {
    FTranslationCount = Reader.SkipTranslations(FLanguageCount);
}

void TLxBinaryDictionary::ReadLocales(TLxReader& Reader) {
    FLocaleCount = Reader.SkipLocales();
}

AnsiString TLxBinaryDictionary::ResourceName() const {
    if (Owner() == nullptr)
        throw EResNotFound("Could not find the property");
    return Owner()->ClassName();
}

void TLxBinaryDictionary::ReadEmbeddedData() {
    AnsiString Resource = ResourceName();
    auto Count = [&](const char* Property, auto Read) {
        TResourceStream Stream(Resource, RT_RCDATA);
        TReader Values(Stream);
        TLxReader Lists(Values);
        Lists.FindPropertyData(ClassName(), Name(), Property);
        Read(Lists);
    };
    Count("Languages", [this](TLxReader& R) { ReadLanguages(R); });
    Count("Translations", [this](TLxReader& R) { ReadTranslations(R); });
    Count("Locales", [this](TLxReader& R) { ReadLocales(R); });
}

void TLxBinaryDictionary::CheckEmbedded() const {
    if (FStorage != lxsEmbedded)
        throw ELxError("Dictionary files are not read by this program: set Storage to lxsEmbedded");
}

int TLxBinaryDictionary::GetLanguageCount() const {
    return FStorage == lxsEmbedded ? FLanguageCount : 0;
}

int TLxBinaryDictionary::GetLocaleCount() const {
    return FStorage == lxsEmbedded ? FLocaleCount : 0;
}

void TLxBinaryDictionary::GetLanguageData(int Index, TLxLanguage& Language) const {
    CheckEmbedded();
    TLxReader::GetLanguageData(ResourceName(), ClassName(), Name(), Language, Index);
}

void TLxBinaryDictionary::GetLanguageDatas(TLxLanguages& List) const {
    CheckEmbedded();
    TLxReader::GetLanguageDatas(ResourceName(), ClassName(), Name(), List);
}

void TLxBinaryDictionary::GetLocaleData(int Index, TLxLocale& Locale) const {
    CheckEmbedded();
    try {
        TLxReader::GetLocaleData(ResourceName(), ClassName(), Name(), Locale, Index);
    } catch (const std::exception&) {
        throw ELxError("No dictionary data! Set the FileName property.");
    }
}

void TLxBinaryDictionary::GetLocaleDatas(TLxLocales& List) const {
    if (FStorage == lxsEmbedded && FLocaleCount > 0)
        TLxReader::GetLocaleDatas(ResourceName(), ClassName(), Name(), List);
}

void TLxBinaryDictionary::LoadTranslation() {
    ClearTranslations();
    CheckEmbedded();
    FHasContexts = TLxReader::LoadTranslation(ResourceName(), ClassName(), Name(), ActiveLanguageIndex(),
                                              FallbackLanguageIndex(), GetLanguageCount(), FTranslations);
    Sort();
}
