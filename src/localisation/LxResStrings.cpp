#include "localisation/LxResStrings.h"

#include "framework/Dialogs.h"
#include "localisation/LxDictionary.h"

bool vclFunctionsChanged = false;
bool resStrTranslationEnabled = true;

namespace {

// Through the default dictionary, by identifier first and then by text; the flag is restored also when the
// translation raises.
AnsiString TranslateLoaded(const AnsiString& Text, int Ident) {
    if (Text.empty() || !resStrTranslationEnabled || !IsDefaultDictionaryOpen())
        return Text;
    resStrTranslationEnabled = false;
    struct TRestore {
        ~TRestore() { resStrTranslationEnabled = true; }
    } Restore;
    return TLxDictionary::TranslateContext(GetDefaultDictionary(), Text, "", std::to_string(Ident));
}

// A key or modifier name, loaded through the framework and translated by its text alone.
AnsiString TranslateName(const AnsiString& Loaded) {
    return IsDefaultDictionaryOpen() ? TLxDictionary::Translate(GetDefaultDictionary(), Loaded) : Loaded;
}

} // namespace

namespace {
const TLxDictionary* HooksOwner = nullptr;
}

void LxInstallTextHooks(const TLxDictionary* Owner) {
    SetTextFunctionHooks({TranslateLoadResString, TranslateLoadStr, TranslateShortCutToText});
    vclFunctionsChanged = true;
    HooksOwner = Owner;
}

void LxRemoveTextHooks() {
    SetTextFunctionHooks({});
    vclFunctionsChanged = false;
    HooksOwner = nullptr;
}

void LxRemoveTextHooksOf(const TLxDictionary* Owner) {
    if (vclFunctionsChanged && HooksOwner == Owner)
        LxRemoveTextHooks();
}

AnsiString TranslateLoadResString(const TResStringRec* ResString) {
    if (ResString == nullptr)
        return {};
    AnsiString Text = DefaultLoadResString(ResString);
    CheckDefaultDictionaryIndex();
    return TranslateLoaded(Text, ResString->Identifier);
}

AnsiString TranslateLoadStr(int Ident) {
    return TranslateLoaded(DefaultLoadStr(Ident), Ident);
}

AnsiString TranslateShortCutToText(TShortCut ShortCut) {
    // Only the named keys are words of a language; letters, digits and F-keys stay as they are.
    const TResStringRec* Named = ShortCutKeyString(ShortCut);
    const AnsiString Name = Named ? TranslateName(LoadResString(Named)) : ShortCutKeyName(ShortCut);
    if (Name.empty())
        return {};
    AnsiString Modifiers;
    if (ShortCut & 0x2000)
        Modifiers += TranslateName(LoadResString(&SmkcShift));
    if (ShortCut & 0x4000)
        Modifiers += TranslateName(LoadResString(&SmkcCtrl));
    if (ShortCut & 0x8000)
        Modifiers += TranslateName(LoadResString(&SmkcAlt));
    return Modifiers + Name;
}

void TLxDictionary::HandleException(TObject*, Exception& E) {
    AnsiString Message = E.Message;
    if (IsDefaultDictionaryOpen())
        Message = TLxDictionary::Translate(GetDefaultDictionary(), Message);
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.')
        Message += '.';
    MessageBox(Message, LoadResString(&SMsgDlgError), MB_OK | MB_ICONERROR);
}
