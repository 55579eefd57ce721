// The published properties of an object filtered by type kind, as the translators walk them, the two
// integer helpers of the dictionary units, and the framework's format and message boxes with their text
// translated by the default dictionary first.
#pragma once

#include "framework/ClassInfo.h"
#include "framework/Dialogs.h"
#include "localisation/LxDictionary.h"
#include "rtl/Format.h"

#include <vector>

class TObject;

class TLxPropInfoList {
public:
    // The object's published properties whose kind is in Kinds, in the class's declared order (the
    // ancestors' first); none for an object without published information.
    TLxPropInfoList(TObject* Object, TTypeKinds Kinds);

    int Count() const { return static_cast<int>(FList.size()); }
    // Raises ERangeError for an index outside 0 … Count() - 1.
    const TPropInfo* Get(int Index) const;

    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

private:
    std::vector<const TPropInfo*> FList;
};

int MaxInteger(int A, int B);
int MinInteger(int A, int B);

template <typename... Args>
AnsiString LmFormat(const AnsiString& Fmt, const Args&... Arguments) {
    return FormatArgs(Translate(Fmt), {TFormatArg(Arguments)...});
}
void LmShowMessage(const AnsiString& Text);
int LmMessageDlg(const AnsiString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpContext);
