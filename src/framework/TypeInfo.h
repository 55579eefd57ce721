// Reading and writing published properties by name, and listing them by kind.
#pragma once

#include "framework/Persistent.h"

// The published property of that name (case-insensitive), or nil.
const TPropInfo* GetPropInfo(const TPersistent* Instance, const AnsiString& PropName);
// The published properties whose kind is in Kinds, in declaration order, the ancestors' first. Callers that
// need to change a value check TPropInfo::IsWritable.
std::vector<const TPropInfo*> GetPropList(const TPersistent* Instance, TTypeKinds Kinds);
bool IsPublishedProp(const TPersistent* Instance, const AnsiString& PropName);
TTypeKind PropType(const TPersistent* Instance, const AnsiString& PropName);

// Each accessor raises EPropertyError "Unknown property: <name>" when the class publishes no such property,
// and EPropertyConvertError when the property's kind does not fit the accessor or it cannot be read or
// written.
int64_t GetOrdProp(TPersistent* Instance, const AnsiString& PropName);
void SetOrdProp(TPersistent* Instance, const AnsiString& PropName, int64_t Value);
// Enumerations and booleans by identifier; an identifier the enumeration lacks raises EPropertyConvertError.
AnsiString GetEnumProp(TPersistent* Instance, const AnsiString& PropName);
void SetEnumProp(TPersistent* Instance, const AnsiString& PropName, const AnsiString& Value);
// Sets as their identifiers between brackets: "[fsBold,fsItalic]".
AnsiString GetSetProp(TPersistent* Instance, const AnsiString& PropName);
void SetSetProp(TPersistent* Instance, const AnsiString& PropName, const AnsiString& Value);
double GetFloatProp(TPersistent* Instance, const AnsiString& PropName);
void SetFloatProp(TPersistent* Instance, const AnsiString& PropName, double Value);
// Strings and chars.
AnsiString GetStrProp(TPersistent* Instance, const AnsiString& PropName);
void SetStrProp(TPersistent* Instance, const AnsiString& PropName, const AnsiString& Value);
// Objects and string lists.
TObject* GetObjectProp(TPersistent* Instance, const AnsiString& PropName);
void SetObjectProp(TPersistent* Instance, const AnsiString& PropName, TObject* Value);
std::any GetMethodProp(TPersistent* Instance, const AnsiString& PropName);
void SetMethodProp(TPersistent* Instance, const AnsiString& PropName, const std::any& Value);

// The identifiers of a set mask, "[a,b]"; and back, raising EPropertyConvertError for an unknown one.
AnsiString SetToString(const TEnumInfo& Info, uint32_t Mask);
uint32_t StringToSet(const TEnumInfo& Info, const AnsiString& Text);
