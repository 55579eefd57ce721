// The framework's own texts: its resource strings (button and dialog captions, key names), its string table
// and the names of keyboard shortcuts. Every such text the framework shows is produced by the three text
// functions below, which a hook may take over while it is installed (the dictionary translates them).
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <functional>

// One resource string: its identifier in the framework's string table and its text.
struct TResStringRec {
    int Identifier;
    const char* Text;
};

extern const TResStringRec SMsgDlgWarning, SMsgDlgError, SMsgDlgInformation, SMsgDlgConfirm;
extern const TResStringRec SMsgDlgOK, SMsgDlgCancel, SMsgDlgYes, SMsgDlgNo, SMsgDlgAbort, SMsgDlgRetry,
    SMsgDlgIgnore;
extern const TResStringRec SOKButton, SCancelButton, SHelpButton, SYesButton, SNoButton, SCloseButton,
    SAbortButton, SRetryButton, SIgnoreButton, SAllButton;
extern const TResStringRec SmkcBkSp, SmkcTab, SmkcEnter, SmkcEsc, SmkcSpace, SmkcPgUp, SmkcPgDn, SmkcEnd,
    SmkcHome, SmkcLeft, SmkcUp, SmkcRight, SmkcDown, SmkcIns, SmkcDel, SmkcShift, SmkcCtrl, SmkcAlt;

// A key code in the low byte, modifier bits in the high byte: 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
using TShortCut = uint16_t;

AnsiString LoadResString(const TResStringRec* ResString);
// The string-table text with that identifier; empty when there is none.
AnsiString LoadStr(int Ident);
// "Ctrl+F1", "Shift+Alt+Del"; empty for a key without a name.
AnsiString ShortCutToText(TShortCut ShortCut);

// What the three functions do when no hook has taken them over.
AnsiString DefaultLoadResString(const TResStringRec* ResString);
AnsiString DefaultLoadStr(int Ident);
// Key and modifier names come through LoadResString, so a hook on it sees them too.
AnsiString DefaultShortCutToText(TShortCut ShortCut);
// The resource string of the key in the low byte of the shortcut, for the keys with a name of their own
// ("Del", "Esc"); nil for the others.
const TResStringRec* ShortCutKeyString(TShortCut ShortCut);
// The name of the key in the low byte of the shortcut (names through LoadResString); empty when none.
AnsiString ShortCutKeyName(TShortCut ShortCut);

struct TTextFunctionHooks {
    std::function<AnsiString(const TResStringRec*)> LoadResString;
    std::function<AnsiString(int)> LoadStr;
    std::function<AnsiString(TShortCut)> ShortCutToText;
};
// Replaces the hooks; an empty member leaves that function to its default.
void SetTextFunctionHooks(TTextFunctionHooks Hooks);
