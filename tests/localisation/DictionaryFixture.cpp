#include "localisation/DictionaryFixture.h"

#include "framework/Resources.h"
#include "rtl/Stream.h"

#include <cstdlib>
#include <deque>

namespace {

// Every test process reads the locales compiled into the build folder.
class LocaleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ::setenv("LOCPATH", KV_BINARY_DIR "/locales", 1); }
};

[[maybe_unused]] auto* const Registered = ::testing::AddGlobalTestEnvironment(new LocaleEnvironment);

} // namespace

// glibc keeps a new copy of the LOCPATH folder list on every newlocale call while LOCPATH is set, and never
// frees it; the tests set LOCPATH, the programs do not. Fontconfig keeps its font cache for the life of the
// process, referenced in a way the leak checker does not follow. The sanitizer build adds these to its own.
extern "C" const char* KvTestLeakSuppressions() {
    return "leak:__argz_add_sep\nleak:libfontconfig.so\n";
}

namespace kvtest {

ScopedEnv::ScopedEnv(const char* Name, std::optional<std::string> Value) : FName(Name) {
    if (const char* Old = std::getenv(Name))
        FOld = Old;
    if (Value)
        ::setenv(Name, Value->c_str(), 1);
    else
        ::unsetenv(Name);
}

ScopedEnv::~ScopedEnv() {
    if (FOld)
        ::setenv(FName.c_str(), FOld->c_str(), 1);
    else
        ::unsetenv(FName.c_str());
}

ScopedUserLocale::ScopedUserLocale(const char* Lang)
    : FAll("LC_ALL", std::nullopt), FMessages("LC_MESSAGES", std::nullopt), FLang("LANG", std::string(Lang)) {
}

TLxDictionarySource ThreeLanguageSource(const std::vector<std::vector<AnsiString>>& Rows) {
    TLxDictionarySource Source;
    Source.Languages.push_back(std::make_unique<TLxLanguage>(0, 0, 1252, "", "Native", "Native", "", 0, 2));
    Source.Languages.push_back(
        std::make_unique<TLxLanguage>(16, 1, 1252, "", "Italian", "italiano", "", 0, 0));
    Source.Languages.push_back(std::make_unique<TLxLanguage>(12, 1, 1252, "", "French",
                                                             "fran\xE7"
                                                             "ais",
                                                             "", 0, 0));
    for (const auto& Row : Rows)
        Source.Rows.push_back({Row.at(0), Row.at(1), Row.at(2), {Row.at(3), Row.at(4)}});
    return Source;
}

std::string DictionaryFormBytes(const AnsiString& FormClass, const TLxDictionarySource& Source) {
    TMemoryStream Stream;
    WriteDictionaryForm(Stream, FormClass, "Host", "lxDict", Source);
    std::string Bytes(static_cast<size_t>(Stream.Size()), '\0');
    Stream.SetPosition(0);
    Stream.ReadBuffer(Bytes.data(), Stream.Size());
    return Bytes;
}

void RegisterFormResource(const AnsiString& FormClass, std::string Bytes) {
    static std::deque<std::string> Kept;
    static std::deque<std::string> Names;
    Kept.push_back(std::move(Bytes));
    Names.push_back(FormClass);
    RegisterResource(Names.back().c_str(), RT_RCDATA, reinterpret_cast<const uint8_t*>(Kept.back().data()),
                     Kept.back().size());
}

void RegisterThreeLanguageForm(const AnsiString& FormClass,
                               const std::vector<std::vector<AnsiString>>& Rows) {
    RegisterFormResource(FormClass, DictionaryFormBytes(FormClass, ThreeLanguageSource(Rows)));
}

TLxBinaryDictionary* NewEmbeddedDictionary(TComponent* Host) {
    auto* D = new TLxBinaryDictionary(Host);
    D->SetName("lxDict");
    D->SetSubLanguage(0);
    D->SetLanguage(0);
    D->SetCheckLevel(lxclNone);
    D->SetStorage(lxsEmbedded);
    D->ReadEmbeddedData();
    return D;
}

} // namespace kvtest
