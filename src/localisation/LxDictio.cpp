/*
 * Collects an object's published properties of chosen kinds, and shows message boxes whose text
 * has first gone through the default dictionary.
 */
#include "localisation/LxDictio.h"

#include "framework/Persistent.h"
#include "framework/TypeInfo.h"
#include "rtl/Exceptions.h"

TLxPropInfoList::TLxPropInfoList(TObject* Object, TTypeKinds Kinds) {
    // A null object or one that is not persistent fails the cast and leaves the list empty, so
    // Count() is 0.
    if (auto* Instance = dynamic_cast<TPersistent*>(Object))
        FList = GetPropList(Instance, Kinds);
}

const TPropInfo* TLxPropInfoList::Get(int Index) const {
    if (Index < 0 || Index >= Count())
        throw ERangeError("Property index out of range (" + std::to_string(Index) + ")");
    return FList[static_cast<size_t>(Index)];
}

int MaxInteger(int A, int B) {
    return A > B ? A : B;
}

int MinInteger(int A, int B) {
    return A < B ? A : B;
}

void LmShowMessage(const AnsiString& Text) {
    ShowMessage(Translate(Text));
}

int LmMessageDlg(const AnsiString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpContext) {
    return MessageDlg(Translate(Text), DlgType, Buttons, HelpContext);
}
