/*
 * Looks up a published property by name in the instance's class and calls the accessor stored in
 * its TPropInfo. Find turns a missing name into EPropertyError, and Need turns an absent accessor
 * into EPropertyConvertError, so no empty accessor is called. Ordinal kinds all travel as int64_t,
 * and the enumeration and set routines translate between that number and identifiers.
 */
#include "framework/TypeInfo.h"

#include "framework/FilerExceptions.h"

namespace {
// Turns the null that GetPropInfo gives for an unknown name into an exception, so the accessors
// below can use the reference unchecked.
const TPropInfo& Find(const TPersistent* Instance, const AnsiString& PropName) {
    const TPropInfo* P = GetPropInfo(Instance, PropName);
    if (P == nullptr)
        throw EPropertyError("Unknown property: " + PropName);
    return *P;
}

// Tests the accessor as a bool, so a property lacking that getter or setter raises here instead of
// failing at the call. The result refers into P and is not a copy.
template <class Accessor>
const Accessor& Need(const TPropInfo& P, const Accessor& A) {
    if (!A)
        throw EPropertyConvertError("Invalid property type: " + P.Name);
    return A;
}
} // namespace

const TPropInfo* GetPropInfo(const TPersistent* Instance, const AnsiString& PropName) {
    return Instance->ClassType().FindProperty(PropName);
}

// The result holds pointers to the class's own property records, not copies, and is empty when no
// kind matches.
std::vector<const TPropInfo*> GetPropList(const TPersistent* Instance, TTypeKinds Kinds) {
    std::vector<const TPropInfo*> Result;
    for (const TPropInfo* P : Instance->ClassType().Properties())
        if (Kinds.Contains(P->Kind))
            Result.push_back(P);
    return Result;
}

bool IsPublishedProp(const TPersistent* Instance, const AnsiString& PropName) {
    return GetPropInfo(Instance, PropName) != nullptr;
}

TTypeKind PropType(const TPersistent* Instance, const AnsiString& PropName) {
    return Find(Instance, PropName).Kind;
}

// The kind is not checked: whatever has an ordinal getter is accepted, so a set property yields
// its raw mask and an enumeration its ordinal.
int64_t GetOrdProp(TPersistent* Instance, const AnsiString& PropName) {
    const TPropInfo& P = Find(Instance, PropName);
    return Need(P, P.GetOrd)(Instance);
}

void SetOrdProp(TPersistent* Instance, const AnsiString& PropName, int64_t Value) {
    const TPropInfo& P = Find(Instance, PropName);
    Need(P, P.SetOrd)(Instance, Value);
}

AnsiString GetEnumProp(TPersistent* Instance, const AnsiString& PropName) {
    const TPropInfo& P = Find(Instance, PropName);
    int64_t Value = Need(P, P.GetOrd)(Instance);
    // Booleans are answered before the kind test, which would reject them, and without touching
    // EnumType. Each nonzero value reads as True.
    if (P.Kind == tkBoolean)
        return Value != 0 ? "True" : "False";
    if (P.Kind != tkEnumeration)
        throw EPropertyConvertError("Invalid property type: " + P.Name);
    // An ordinal without an identifier is returned as a decimal number: with three identifiers, 7
    // gives "7".
    if (Value < 0 || Value >= P.EnumType->Count())
        return std::to_string(Value);
    return P.EnumType->Identifier(static_cast<int>(Value));
}

void SetEnumProp(TPersistent* Instance, const AnsiString& PropName, const AnsiString& Value) {
    const TPropInfo& P = Find(Instance, PropName);
    // The order matters: the position of each word, False 0 and True 1, is the ordinal that gets
    // stored.
    static const TEnumInfo Booleans("Boolean", "False,True");
    const TEnumInfo* Enum = P.Kind == tkBoolean ? &Booleans : P.Kind == tkEnumeration ? P.EnumType : nullptr;
    if (Enum == nullptr)
        throw EPropertyConvertError("Invalid property type: " + P.Name);
    int Ordinal = Enum->IndexOf(Value);
    if (Ordinal < 0)
        throw EPropertyConvertError("Invalid property element: " + Value);
    Need(P, P.SetOrd)(Instance, Ordinal);
}

AnsiString SetToString(const TEnumInfo& Info, uint32_t Mask) {
    AnsiString Result = "[";
    // The limit of 32 keeps the shift within the width of the mask; a wider shift would be
    // undefined.
    for (int I = 0; I < Info.Count() && I < 32; ++I)
        if ((Mask & (uint32_t{1} << I)) != 0) {
            if (Result.size() > 1)
                Result += ',';
            Result += Info.Identifier(I);
        }
    return Result + "]";
}

// Each bracket is optional, empty elements are skipped, and a repeated identifier just sets its
// bit again.
uint32_t StringToSet(const TEnumInfo& Info, const AnsiString& Text) {
    AnsiString Body = Text;
    if (!Body.empty() && Body.front() == '[')
        Body.erase(0, 1);
    if (!Body.empty() && Body.back() == ']')
        Body.pop_back();
    uint32_t Mask = 0;
    size_t Start = 0;
    // Start ends one past the size after the last element: "a,b" is cut at 0 and 2, then Start is
    // 4 and the loop stops.
    while (Start <= Body.size()) {
        size_t End = Body.find(',', Start);
        if (End == AnsiString::npos)
            End = Body.size();
        AnsiString Name = Body.substr(Start, End - Start);
        // For a name of blanks alone the search gives npos, so this erases everything and the
        // element is skipped below.
        Name.erase(0, Name.find_first_not_of(' '));
        Name.erase(Name.find_last_not_of(' ') + 1);
        if (!Name.empty()) {
            int Ordinal = Info.IndexOf(Name);
            // An identifier at position 32 or later has no bit in the mask and is refused like an
            // unknown one.
            if (Ordinal < 0 || Ordinal >= 32)
                throw EPropertyConvertError("Invalid property element: " + Name);
            Mask |= uint32_t{1} << Ordinal;
        }
        Start = End + 1;
    }
    return Mask;
}

AnsiString GetSetProp(TPersistent* Instance, const AnsiString& PropName) {
    const TPropInfo& P = Find(Instance, PropName);
    if (P.Kind != tkSet)
        throw EPropertyConvertError("Invalid property type: " + P.Name);
    return SetToString(*P.EnumType, static_cast<uint32_t>(Need(P, P.GetOrd)(Instance)));
}

void SetSetProp(TPersistent* Instance, const AnsiString& PropName, const AnsiString& Value) {
    const TPropInfo& P = Find(Instance, PropName);
    if (P.Kind != tkSet)
        throw EPropertyConvertError("Invalid property type: " + P.Name);
    Need(P, P.SetOrd)(Instance, StringToSet(*P.EnumType, Value));
}

double GetFloatProp(TPersistent* Instance, const AnsiString& PropName) {
    const TPropInfo& P = Find(Instance, PropName);
    return Need(P, P.GetFloat)(Instance);
}

void SetFloatProp(TPersistent* Instance, const AnsiString& PropName, double Value) {
    const TPropInfo& P = Find(Instance, PropName);
    Need(P, P.SetFloat)(Instance, Value);
}

AnsiString GetStrProp(TPersistent* Instance, const AnsiString& PropName) {
    const TPropInfo& P = Find(Instance, PropName);
    // A char property is kept as an ordinal, so it goes through GetOrd and becomes a string of one
    // character.
    if (P.Kind == tkChar)
        return AnsiString(1, static_cast<char>(Need(P, P.GetOrd)(Instance)));
    return Need(P, P.GetStr)(Instance);
}

void SetStrProp(TPersistent* Instance, const AnsiString& PropName, const AnsiString& Value) {
    const TPropInfo& P = Find(Instance, PropName);
    if (P.Kind == tkChar) {
        if (Value.size() != 1)
            throw EPropertyConvertError("Invalid property value: " + P.Name);
        // The cast to uint8_t keeps characters above 127 positive: byte E9 is stored as 233, not
        // as -23 where char is signed.
        Need(P, P.SetOrd)(Instance, static_cast<uint8_t>(Value[0]));
        return;
    }
    Need(P, P.SetStr)(Instance, Value);
}

TObject* GetObjectProp(TPersistent* Instance, const AnsiString& PropName) {
    const TPropInfo& P = Find(Instance, PropName);
    return Need(P, P.GetObject)(Instance);
}

void SetObjectProp(TPersistent* Instance, const AnsiString& PropName, TObject* Value) {
    const TPropInfo& P = Find(Instance, PropName);
    // A std::bad_cast from the setter, as a failed reference cast throws, becomes a property
    // error; other exceptions pass unchanged.
    try {
        Need(P, P.SetObject)(Instance, Value);
    } catch (const std::bad_cast&) {
        throw EPropertyConvertError("Invalid property value: " + P.Name);
    }
}

std::any GetMethodProp(TPersistent* Instance, const AnsiString& PropName) {
    const TPropInfo& P = Find(Instance, PropName);
    return Need(P, P.GetMethod)(Instance);
}

void SetMethodProp(TPersistent* Instance, const AnsiString& PropName, const std::any& Value) {
    const TPropInfo& P = Find(Instance, PropName);
    // std::any_cast needs the exact type held and converts nothing; a setter's mismatch is
    // reported as a property error.
    try {
        Need(P, P.SetMethod)(Instance, Value);
    } catch (const std::bad_any_cast&) {
        throw EPropertyConvertError("Invalid property value: " + P.Name);
    }
}
