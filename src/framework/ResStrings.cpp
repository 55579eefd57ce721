/*
 * Holds the captions and key names as constant records, turns key codes into shortcut text, and
 * sends the three public text functions through replaceable hooks. LoadResString, LoadStr and
 * ShortCutToText each ask the shared hook set first and fall back to their Default version when
 * that member is empty. The default shortcut path fetches its modifier words and named keys
 * through LoadResString again, so a hook on that one function also changes shortcut texts. Single
 * characters and F-key names are built in place and bypass it.
 */
#include "framework/ResStrings.h"

#include <utility>

// Identifiers below 65536, as string-table entries have.
const TResStringRec SMsgDlgWarning{65100, "Warning"};
const TResStringRec SMsgDlgError{65101, "Error"};
const TResStringRec SMsgDlgInformation{65102, "Information"};
const TResStringRec SMsgDlgConfirm{65103, "Confirm"};
const TResStringRec SMsgDlgOK{65104, "OK"};
const TResStringRec SMsgDlgCancel{65105, "Cancel"};
const TResStringRec SMsgDlgYes{65106, "&Yes"};
const TResStringRec SMsgDlgNo{65107, "&No"};
const TResStringRec SMsgDlgAbort{65108, "&Abort"};
const TResStringRec SMsgDlgRetry{65109, "&Retry"};
const TResStringRec SMsgDlgIgnore{65110, "&Ignore"};
const TResStringRec SOKButton{65120, "OK"};
const TResStringRec SCancelButton{65121, "Cancel"};
const TResStringRec SHelpButton{65122, "&Help"};
const TResStringRec SYesButton{65123, "&Yes"};
const TResStringRec SNoButton{65124, "&No"};
const TResStringRec SCloseButton{65125, "&Close"};
const TResStringRec SAbortButton{65126, "Abort"};
const TResStringRec SRetryButton{65127, "&Retry"};
const TResStringRec SIgnoreButton{65128, "&Ignore"};
const TResStringRec SAllButton{65129, "&All"};
const TResStringRec SmkcBkSp{65140, "BkSp"};
const TResStringRec SmkcTab{65141, "Tab"};
const TResStringRec SmkcEnter{65142, "Enter"};
const TResStringRec SmkcEsc{65143, "Esc"};
const TResStringRec SmkcSpace{65144, "Space"};
const TResStringRec SmkcPgUp{65145, "PgUp"};
const TResStringRec SmkcPgDn{65146, "PgDn"};
const TResStringRec SmkcEnd{65147, "End"};
const TResStringRec SmkcHome{65148, "Home"};
const TResStringRec SmkcLeft{65149, "Left"};
const TResStringRec SmkcUp{65150, "Up"};
const TResStringRec SmkcRight{65151, "Right"};
const TResStringRec SmkcDown{65152, "Down"};
const TResStringRec SmkcIns{65153, "Ins"};
const TResStringRec SmkcDel{65154, "Del"};
// The modifier texts carry their own plus sign, because DefaultShortCutToText joins the pieces
// without adding a separator.
const TResStringRec SmkcShift{65155, "Shift+"};
const TResStringRec SmkcCtrl{65156, "Ctrl+"};
const TResStringRec SmkcAlt{65157, "Alt+"};

namespace {

// DefaultLoadStr finds only the records listed here, so a new record must be added to this table
// as well to be reachable by its identifier.
const TResStringRec* const StringTable[] = {
    &SMsgDlgWarning, &SMsgDlgError,  &SMsgDlgInformation,
    &SMsgDlgConfirm, &SMsgDlgOK,     &SMsgDlgCancel,
    &SMsgDlgYes,     &SMsgDlgNo,     &SMsgDlgAbort,
    &SMsgDlgRetry,   &SMsgDlgIgnore, &SOKButton,
    &SCancelButton,  &SHelpButton,   &SYesButton,
    &SNoButton,      &SCloseButton,  &SAbortButton,
    &SRetryButton,   &SIgnoreButton, &SAllButton,
    &SmkcBkSp,       &SmkcTab,       &SmkcEnter,
    &SmkcEsc,        &SmkcSpace,     &SmkcPgUp,
    &SmkcPgDn,       &SmkcEnd,       &SmkcHome,
    &SmkcLeft,       &SmkcUp,        &SmkcRight,
    &SmkcDown,       &SmkcIns,       &SmkcDel,
    &SmkcShift,      &SmkcCtrl,      &SmkcAlt,
};

// The hook set is built on the first call, so text functions called during another file's static
// initialisation still find it constructed, with its members empty.
TTextFunctionHooks& Hooks() {
    static TTextFunctionHooks Installed;
    return Installed;
}

} // namespace

AnsiString DefaultLoadResString(const TResStringRec* ResString) {
    return ResString == nullptr ? AnsiString() : AnsiString(ResString->Text);
}

AnsiString DefaultLoadStr(int Ident) {
    for (const TResStringRec* Entry : StringTable)
        if (Entry->Identifier == Ident)
            return Entry->Text;
    return {};
}

namespace {

// The name the keyboard prints on a punctuation key, when it is one character; the keypad's operator keys
// and every other key have longer names ("Num *", "Caps Lock") and give nothing.
AnsiString KeyboardKeyName(int Key) {
    // Two codes, 0xDC and 0xE2, both give a backslash, so the text alone does not tell which key
    // was meant.
    static constexpr std::pair<int, char> Printed[] = {{0xBA, ';'},  {0xBB, '='}, {0xBC, ','},  {0xBD, '-'},
                                                       {0xBE, '.'},  {0xBF, '/'}, {0xC0, '`'},  {0xDB, '['},
                                                       {0xDC, '\\'}, {0xDD, ']'}, {0xDE, '\''}, {0xE2, '\\'}};
    for (const auto& [Code, Name] : Printed)
        if (Code == Key)
            return AnsiString(1, Name);
    return {};
}

} // namespace

const TResStringRec* ShortCutKeyString(TShortCut ShortCut) {
    // Gives the record rather than its text, which leaves the caller to load it through the hook.
    // The mask drops the modifier bits: 0x402E becomes 0x2E, which is 46 and gives SmkcDel.
    static constexpr std::pair<int, const TResStringRec*> Named[] = {
        {8, &SmkcBkSp},  {9, &SmkcTab},    {13, &SmkcEnter}, {27, &SmkcEsc},  {32, &SmkcSpace},
        {33, &SmkcPgUp}, {34, &SmkcPgDn},  {35, &SmkcEnd},   {36, &SmkcHome}, {37, &SmkcLeft},
        {38, &SmkcUp},   {39, &SmkcRight}, {40, &SmkcDown},  {45, &SmkcIns},  {46, &SmkcDel}};
    for (const auto& [Code, Name] : Named)
        if (Code == (ShortCut & 0xFF))
            return Name;
    return nullptr;
}

AnsiString ShortCutKeyName(TShortCut ShortCut) {
    if (const TResStringRec* Named = ShortCutKeyString(ShortCut))
        return LoadResString(Named);
    const int Key = ShortCut & 0xFF;
    // For digits and capital letters the key code equals the character code, so a cast is enough.
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z'))
        return AnsiString(1, static_cast<char>(Key));
    // Codes 96 to 105 give the digits 0 to 9: 101 becomes '0' + 5, the same text as code '5'
    // gives.
    if (Key >= 96 && Key <= 105)
        return AnsiString(1, static_cast<char>('0' + Key - 96));
    // Codes 112 to 135 give F1 to F24, as 112 - 111 is 1 and 135 - 111 is 24.
    if (Key >= 112 && Key <= 135)
        return AnsiString("F").append(std::to_string(Key - 111));
    return KeyboardKeyName(Key);
}

AnsiString DefaultShortCutToText(TShortCut ShortCut) {
    // The key is named first, so that modifier bits without a nameable key give an empty text
    // instead of a dangling "Ctrl+".
    AnsiString Name = ShortCutKeyName(ShortCut);
    if (Name.empty())
        return {};
    AnsiString Modifiers;
    // The order of these tests fixes the order in the text: 0x6070 has the bits 0x2000 and 0x4000
    // and key 112, and gives "Shift+Ctrl+F1" with the default texts.
    if (ShortCut & 0x2000)
        Modifiers += LoadResString(&SmkcShift);
    if (ShortCut & 0x4000)
        Modifiers += LoadResString(&SmkcCtrl);
    if (ShortCut & 0x8000)
        Modifiers += LoadResString(&SmkcAlt);
    return Modifiers + Name;
}

AnsiString LoadResString(const TResStringRec* ResString) {
    // A hook that wants the built-in text should call DefaultLoadResString, since calling
    // LoadResString would lead straight back into the hook.
    return Hooks().LoadResString ? Hooks().LoadResString(ResString) : DefaultLoadResString(ResString);
}

AnsiString LoadStr(int Ident) {
    return Hooks().LoadStr ? Hooks().LoadStr(Ident) : DefaultLoadStr(Ident);
}

AnsiString ShortCutToText(TShortCut ShortCut) {
    return Hooks().ShortCutToText ? Hooks().ShortCutToText(ShortCut) : DefaultShortCutToText(ShortCut);
}

void SetTextFunctionHooks(TTextFunctionHooks NewHooks) {
    // The whole set is replaced, not merged: a caller that wants to change one hook must pass the
    // others again, and a default-constructed set removes them all.
    Hooks() = std::move(NewHooks);
}
