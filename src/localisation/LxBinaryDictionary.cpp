/*
 * Serves a dictionary's languages, translations and locales either from lists embedded in the
 * owner form's resource or from an LXD file or linked resource. IsEmbedded makes that choice for
 * each getter: the embedded side answers with counts kept from reading the form and fetches data
 * through TLxReader, while the other side opens the dictionary anew through OpenFile on each call.
 * While a form is designed, DefineProperties writes the file's contents into the form as the
 * embedded lists. Languages must be read before translations, because the number of languages is
 * needed to skip the rows.
 */
#include "localisation/LxBinaryDictionary.h"

#include "framework/Dialogs.h"
#include "framework/Resources.h"
#include "framework/Writer.h"
#include "localisation/LxParser.h"
#include "localisation/LxReader.h"
#include "localisation/Lxdictfil.h"
#include "platform/ProgramFolder.h"
#include "rtl/FileUtils.h"

KV_PUBLISHED(TLxCustomFileDictionary) {
    KV_PROPERTY(FileName);
    KV_PROPERTY(Storage).Default(lxsFile);
}

KV_PUBLISHED(TLxBinaryDictionary) {}

void TLxCustomFileDictionary::SetStorage(TLxStorage Value) {
    if (Value == FStorage)
        return;
    // Stored before the checks below, so a form being loaded still gets its storage kind, only
    // without the message.
    FStorage = Value;
    const TComponentState State = ComponentState();
    if (!Designing() || State.Contains(csReading) || State.Contains(csLoading))
        return;
    if (Value == lxsEmbedded)
        MessageDlg("Each time you edit the dictionary you have to save this form and\n"
                   "rebuild the application in order to get the new translations in use.",
                   mtInformation, {mbOK}, 0);
    else if (Value == lxsResource)
        MessageDlg("Each time you edit the dictionary you have to compile the resource file containing the "
                   "dictionary and\nadd the resource to the application or rebuild the application in order "
                   "to get the new translations in use.",
                   mtInformation, {mbOK}, 0);
}

AnsiString TLxCustomFileDictionary::FileName() {
    return Expanded(FFileName);
}

AnsiString TLxCustomFileDictionary::Expanded(AnsiString& Name) {
    // Name is a reference to the stored field, so the expanded path replaces it and a later change
    // of the current folder no longer matters. While designing, the name stays as it was entered.
    if (!Designing())
        Name = ExpandFileName(Name);
    return Name;
}

AnsiString TLxCustomFileDictionary::ExpandFileName(const AnsiString& Name) const {
    // Only file storage looks for the file on disk; for the other kinds the name passes through
    // untouched.
    if (FStorage != lxsFile || Name.empty())
        return Name;
    AnsiString Absolute = ::ExpandFileName(Name);
    if (FileExists(Absolute))
        return Absolute;
    // A name with a folder part is not tried in the program's folder. For a bare "a.lxd" the
    // current folder wins over the program's folder, and if neither holds the file the bare name
    // is returned.
    if (ExtractFilePath(Name).empty()) {
        AnsiString InProgramFolder = IncludeTrailingPathDelimiter(platform::ProgramFolder()) + Name;
        if (FileExists(InProgramFolder))
            return InProgramFolder;
    }
    return Name;
}

bool TLxCustomFileDictionary::CanBeOpened() const {
    // Embedded and resource storage need no file on disk, so they always count as openable.
    if (FStorage != lxsFile)
        return true;
    AnsiString Name = ExpandFileName(FFileName);
    return !Name.empty() && FileExists(Name);
}

void TLxBinaryDictionary::DefineProperties(TFiler& Filer) {
    TLxCustomFileDictionary::DefineProperties(Filer);
    // With file or resource storage the form holds no lists, so there is nothing to define.
    if (FStorage != lxsEmbedded)
        return;
    // Reading only counts; the lists are read again from the resource whenever they are needed.
    auto Reading = [this](void (TLxBinaryDictionary::*Read)(TLxReader&)) {
        // The method pointer is captured by value, because the returned handler is used after this
        // lambda has ended. It wraps the framework's reader in a TLxReader for the Read methods.
        return [this, Read](TReader& Reader) {
            TLxReader Lists(Reader);
            (this->*Read)(Lists);
        };
    };
    auto Writing = [this](void (TLxBinaryDictionary::*Write)(TWriter&)) {
        return [this, Write](TWriter& Writer) {
            (this->*Write)(Writer);
        };
    };
    // Only a form written while designed stores the lists, from the dictionary's files.
    TStoredLists Stored;
    // For a reader, or a writer outside design time, all three flags stay false: the properties
    // are still defined, but none is marked as having data to write.
    if (dynamic_cast<TWriter*>(&Filer) != nullptr && Designing())
        Stored = ListsToStore();
    // Languages comes first, because ReadTranslations relies on the FLanguageCount that
    // ReadLanguages sets.
    Filer.DefineProperty("Languages", Reading(&TLxBinaryDictionary::ReadLanguages),
                         Writing(&TLxBinaryDictionary::WriteLanguages), Stored.Languages);
    Filer.DefineProperty("Translations", Reading(&TLxBinaryDictionary::ReadTranslations),
                         Writing(&TLxBinaryDictionary::WriteTranslations), Stored.Translations);
    Filer.DefineProperty("Locales", Reading(&TLxBinaryDictionary::ReadLocales),
                         Writing(&TLxBinaryDictionary::WriteLocales), Stored.Locales);
}

TLxBinaryDictionary::TStoredLists TLxBinaryDictionary::ListsToStore() {
    if (FFileName.empty())
        return {};
    if (!FileExists(FFileName)) {
        MessageBox("Can not find the file name " + FFileName + ". No dictionary data was stored!",
                   "File not found", MB_OK);
        return {};
    }
    // The rows are written as 8-bit strings, so a Unicode dictionary is refused as a whole instead
    // of being stored in part.
    if (OpenFile()->GetCharacterSet() == lxcsUnicode) {
        MessageBox("Can not use a Unicode LXD file " + FFileName + ". No dictionary data was stored!",
                   "Unicode not supported", MB_OK);
        return {};
    }
    return {true, true, true};
}

void TLxBinaryDictionary::WriteLanguages(TWriter& Writer) {
    auto File = OpenFile();
    Writer.WriteListBegin();
    Writer.WriteInteger(2);
    Writer.WriteInteger(File->GetLanguageCount());
    // Moves the file to the first language, after which each GetCurrentLanguage call in the loop
    // takes the next one. An empty section is not entered, and the list then holds just its header
    // values.
    if (File->GetLanguageCount() > 0)
        File->GoLanguageSection();
    for (int I = 0; I < File->GetLanguageCount(); ++I)
        TLxReader::WriteLanguage(Writer, File->GetCurrentLanguage());
    Writer.WriteListEnd();
}

void TLxBinaryDictionary::WriteTranslations(TWriter& Writer) {
    auto File = OpenFile();
    // The context code goes ahead of the rows, since it decides which context strings each row
    // contains.
    const int Code = File->GetContextCode();
    Writer.WriteListBegin();
    Writer.WriteInteger(2);
    Writer.WriteInteger(Code);
    Writer.WriteInteger(File->GetTranslationCount());
    if (File->GetTranslationCount() > 0)
        File->GoTranslationSection();
    for (int I = 0; I < File->GetTranslationCount(); ++I) {
        AnsiString FormContext, ComponentContext;
        std::vector<AnsiString> Texts;
        File->GetTranslations(FormContext, ComponentContext, Texts);
        Writer.WriteListBegin();
        // The first text stands before the contexts and the others after them: with both contexts
        // and three texts, a row is text 0, form context, component context, text 1, text 2.
        Writer.WriteString(TLxStringParser::CodeStr(Texts[0]));
        if (HasFormContext(Code))
            Writer.WriteString(FormContext);
        if (HasComponentContext(Code))
            Writer.WriteString(ComponentContext);
        for (size_t Language = 1; Language < Texts.size(); ++Language)
            Writer.WriteString(TLxStringParser::CodeStr(Texts[Language]));
        Writer.WriteListEnd();
    }
    Writer.WriteListEnd();
}

void TLxBinaryDictionary::WriteLocales(TWriter& Writer) {
    auto File = OpenFile();
    Writer.WriteListBegin();
    Writer.WriteInteger(2);
    Writer.WriteInteger(File->GetLocaleCount());
    if (File->GetLocaleCount() > 0)
        File->GoLocaleSection();
    for (int I = 0; I < File->GetLocaleCount(); ++I)
        TLxReader::WriteLocale(Writer, File->GetCurrentLocale());
    Writer.WriteListEnd();
}

bool TLxBinaryDictionary::IsEmbedded() const {
    // While designing, an existing dictionary file takes precedence over the embedded lists, so
    // the designer sees its current contents.
    return FStorage == lxsEmbedded && (!Designing() || !FileExists(FFileName));
}

void TLxBinaryDictionary::ReadLanguages(TLxReader& Reader) {
    FLanguageCount = Reader.SkipLanguages();
}

void TLxBinaryDictionary::ReadTranslations(TLxReader& Reader) {
    // A row holds a text per language, so FLanguageCount must already be set for the rows to be
    // skipped correctly.
    FTranslationCount = Reader.SkipTranslations(FLanguageCount);
}

void TLxBinaryDictionary::ReadLocales(TLxReader& Reader) {
    FLocaleCount = Reader.SkipLocales();
}

AnsiString TLxBinaryDictionary::ResourceName() const {
    // The resource is named after the owner's class, so a dictionary without an owner has none to
    // look in.
    if (Owner() == nullptr)
        throw EResNotFound("Could not find the property");
    return Owner()->ClassName();
}

void TLxBinaryDictionary::ReadEmbeddedData() {
    AnsiString Resource = ResourceName();
    auto Count = [&](const char* Property, auto Read) {
        // Each list gets its own stream, so every search for a property begins at the start of the
        // resource.
        TResourceStream Stream(Resource, RT_RCDATA);
        TReader Values(Stream);
        TLxReader Lists(Values);
        Lists.FindPropertyData(ClassName(), Name(), Property);
        Read(Lists);
    };
    // The order matters here too: the language count must be known before the translations are
    // skipped.
    Count("Languages", [this](TLxReader& R) { ReadLanguages(R); });
    Count("Translations", [this](TLxReader& R) { ReadTranslations(R); });
    Count("Locales", [this](TLxReader& R) { ReadLocales(R); });
}

std::unique_ptr<TLxDictFile> TLxBinaryDictionary::OpenFile() const {
    // Applies to resource storage as well, although the name isn't used to find the linked
    // resource.
    if (FFileName.empty())
        throw Exception("No FileName property set");
    auto File = std::make_unique<TLxDictFile>();
    // An existing file is also used while designing, whatever the storage kind; otherwise anything
    // but file storage reads the linked resource.
    if (FStorage == lxsFile || (Designing() && FileExists(FFileName)))
        File->OpenFile(ExpandFileName(FFileName));
    else
        File->Open(std::make_unique<TResourceStream>("LmDictionary", "LXDICT"));
    return File;
}

int TLxBinaryDictionary::GetLanguageCount() const {
    // The embedded count is the one kept from reading the form, and is 0 until then. Otherwise the
    // dictionary is opened for each call, so callers in a loop should keep the result; a file that
    // can't be found counts as 0 languages.
    if (IsEmbedded())
        return FLanguageCount;
    return CanBeOpened() ? OpenFile()->GetLanguageCount() : 0;
}

int TLxBinaryDictionary::GetTranslationCount() const {
    if (IsEmbedded())
        return FTranslationCount;
    return CanBeOpened() ? OpenFile()->GetTranslationCount() : 0;
}

int TLxBinaryDictionary::GetLocaleCount() const {
    if (IsEmbedded())
        return FLocaleCount;
    return CanBeOpened() ? OpenFile()->GetLocaleCount() : 0;
}

void TLxBinaryDictionary::GetLanguageData(int Index, TLxLanguage& Language) const {
    if (IsEmbedded())
        return TLxReader::GetLanguageData(ResourceName(), ClassName(), Name(), Language, Index);
    Language.Assign(OpenFile()->GetLanguage(Index));
}

void TLxBinaryDictionary::GetLanguageDatas(TLxLanguages& List) const {
    if (IsEmbedded())
        return TLxReader::GetLanguageDatas(ResourceName(), ClassName(), Name(), List);
    auto File = OpenFile();
    // The languages are read in sequence from the start of their section. Each one is copied into
    // the list, as File is destroyed when this method returns.
    if (File->GetLanguageCount() > 0)
        File->GoLanguageSection();
    for (int I = 0; I < File->GetLanguageCount(); ++I)
        List.emplace_back(File->GetCurrentLanguage().Copy());
}

void TLxBinaryDictionary::GetLocaleData(int Index, TLxLocale& Locale) const {
    if (!IsEmbedded())
        return Locale.Assign(OpenFile()->GetLocale(Index));
    try {
        TLxReader::GetLocaleData(ResourceName(), ClassName(), Name(), Locale, Index);
    } catch (const std::exception&) {
        // Any failure to read the embedded locale, including a missing owner, reaches the caller
        // as this one error.
        throw ELxError("No dictionary data! Set the FileName property.");
    }
}

void TLxBinaryDictionary::GetLocaleDatas(TLxLocales& List) const {
    if (IsEmbedded()) {
        // Without locales the resource isn't opened at all, and List is left as it was.
        if (FLocaleCount > 0)
            TLxReader::GetLocaleDatas(ResourceName(), ClassName(), Name(), List);
        return;
    }
    auto File = OpenFile();
    if (File->GetLocaleCount() == 0)
        return;
    File->GoLocaleSection();
    for (int I = 0; I < File->GetLocaleCount(); ++I)
        List.emplace_back(File->GetCurrentLocale().Copy());
}

void TLxBinaryDictionary::LoadTranslation() {
    if (IsEmbedded())
        return ReloadTranslations([this] {
            // The list's context mode is taken before its rows, so that rows read before a failure are sorted
            // the way they are keyed.
            TLxReader::LoadTranslation(ResourceName(), ClassName(), Name(), ActiveLanguageIndex(),
                                       FallbackLanguageIndex(), GetLanguageCount(), FTranslations,
                                       &FHasContexts);
        });
    ReloadTranslations([this] {
        auto File = OpenFile();
        // Set before the rows are read, so that rows kept before a failure are still sorted by the
        // right kind of key.
        FHasContexts = File->GetContextCode() != lxccFlat;
        const int Active = ActiveLanguageIndex(), Fallback = FallbackLanguageIndex();
        // Each kept text converts with its own language's code page.
        const int ActiveCodePage = ActiveLanguageData().CodePage;
        // Only an index above 0 counts as a fallback language here; otherwise the code page is
        // passed as 0 and no language is looked up.
        const int FallbackCodePage = Fallback > 0 ? GetLanguage(Fallback).CodePage : 0;
        if (File->GetTranslationCount() > 0)
            File->GoTranslationSection();
        for (int I = 0; I < File->GetTranslationCount(); ++I) {
            auto Row = std::make_unique<TLxTranslation>();
            // Rows for which GetTranslation reports lxtsNone are dropped, so FTranslations can
            // hold fewer rows than GetTranslationCount reports.
            if (File->GetTranslation(*Row, Active, Fallback, ActiveCodePage, FallbackCodePage) != lxtsNone)
                FTranslations.push_back(std::move(Row));
        }
    });
}
