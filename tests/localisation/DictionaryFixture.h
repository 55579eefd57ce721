// Dictionaries for tests: form resources made with the same writer as the shipped one, registered under the
// class name of a host form, and the compiled test locales.
#pragma once

#include "framework/Forms.h"
#include "localisation/LxBinaryDictionary.h"
#include "localisation/LxDictionarySource.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// A host form class of its own per test data set: the dictionary finds its lists by its owner's class name.
#define KV_DICTIONARY_HOST(Name)                                                                             \
    class Name : public TForm {                                                                              \
        KV_CLASS(Name, TForm)                                                                                \
    public:                                                                                                  \
        explicit Name(TComponent* AOwner) : TForm(AOwner) {}                                                 \
    };

namespace kvtest {

// Sets an environment variable (or unsets it with nullopt) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* Name, std::optional<std::string> Value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string FName;
    std::optional<std::string> FOld;
};

// The locale variables LC_ALL, LC_MESSAGES and LANG set as given for the life of the object.
class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const char* Lang);

private:
    ScopedEnv FAll, FMessages, FLang;
};

// Native, Italian and French; a row per entry: native, form context, component context, Italian, French.
TLxDictionarySource ThreeLanguageSource(const std::vector<std::vector<AnsiString>>& Rows);
// The bytes of a form stream holding the dictionary "lxDict".
std::string DictionaryFormBytes(const AnsiString& FormClass, const TLxDictionarySource& Source);
// Registers the bytes as the form resource of FormClass; the bytes live until the process ends.
void RegisterFormResource(const AnsiString& FormClass, std::string Bytes);
// Registers the form resource of FormClass with a dictionary of ThreeLanguageSource(Rows).
void RegisterThreeLanguageForm(const AnsiString& FormClass, const std::vector<std::vector<AnsiString>>& Rows);
// A binary dictionary "lxDict" on the host, read from the host's resource as the form builder does.
TLxBinaryDictionary* NewEmbeddedDictionary(TComponent* Host);

// A GUI test with a new form of class Host carrying the dictionary of its resource.
template <class Host>
class EmbeddedDictionaryTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        HostForm = new Host(nullptr);
        Dict = NewEmbeddedDictionary(HostForm);
    }
    void TearDown() override {
        delete HostForm;
        GuiTest::TearDown();
    }

    Host* HostForm = nullptr;
    TLxBinaryDictionary* Dict = nullptr;
};

} // namespace kvtest
