// While a dictionary is open, the framework's resource strings, string-table texts and shortcut names pass
// through the default dictionary: its text functions are taken over through their hook, and given back when
// a dictionary closes.
#pragma once

#include "framework/ResStrings.h"

// The framework's text functions are taken over now.
extern bool vclFunctionsChanged;
// Cleared while a framework text is being translated, so that what the dictionary loads meanwhile is not
// translated again.
extern bool resStrTranslationEnabled;

class TLxDictionary;

// Owner is the dictionary that installs them: its destruction removes them too.
void LxInstallTextHooks(const TLxDictionary* Owner);
void LxRemoveTextHooks();
// Removes them when Owner installed them.
void LxRemoveTextHooksOf(const TLxDictionary* Owner);

AnsiString TranslateLoadResString(const TResStringRec* ResString);
AnsiString TranslateLoadStr(int Ident);
AnsiString TranslateShortCutToText(TShortCut ShortCut);
