/*
 * Writes a component tree by recursion: WriteComponent calls itself for children, and
 * WriteProperty goes back through WritePropertiesOf for nested objects and collection items. FRoot
 * is the component against which children are asked for, and FPropPath is the prefix put before
 * property names. A property is either skipped entirely or written as its name followed by its
 * value, so the decision to skip comes before the name goes out.
 */
#include "framework/Writer.h"

#include "framework/Collection.h"
#include "framework/Component.h"
#include "framework/ExtendedFloat.h"
#include "rtl/SysUtils.h"

#include <cmath>
#include <cstring>

void WriteComponentToStream(TStream& Stream, TComponent* Instance) {
    TWriter(Stream).WriteRootComponent(Instance);
}

// Copies the bit pattern, so floating-point values are not converted, then emits the low byte
// first: the 16-bit value 258 becomes the bytes 2 and 1. T may be at most eight bytes, the size of
// Bits.
template <class T>
void TWriter::WriteLittleEndian(T Value) {
    uint8_t Bytes[sizeof(T)];
    uint64_t Bits = 0;
    std::memcpy(&Bits, &Value, sizeof(T));
    for (size_t I = 0; I < sizeof(T); ++I)
        Bytes[I] = static_cast<uint8_t>(Bits >> (8 * I));
    WriteBytes(Bytes, sizeof(T));
}

void TWriter::WriteSignature() {
    WriteBytes(FilerSignature, sizeof(FilerSignature));
}

void TWriter::WriteValue(TValueType Value) {
    uint8_t Byte = Value;
    WriteBytes(&Byte, 1);
}

void TWriter::WriteStr(const AnsiString& Text) {
    // The length must fit the single byte before the text; without this check 256 would wrap to 0.
    if (Text.size() > 255)
        throw EWriteError("Short string too long: " + Text.substr(0, 32) + "...");
    uint8_t Length = static_cast<uint8_t>(Text.size());
    WriteBytes(&Length, 1);
    WriteBytes(Text.data(), Length);
}

// The ranges are tried from the narrowest up. 127 takes a type byte and one byte, while 128 misses
// the 8-bit range and takes a type byte and two.
void TWriter::WriteInteger(int64_t Value) {
    if (Value >= INT8_MIN && Value <= INT8_MAX) {
        WriteValue(vaInt8);
        WriteLittleEndian(static_cast<int8_t>(Value));
    } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
        WriteValue(vaInt16);
        WriteLittleEndian(static_cast<int16_t>(Value));
    } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
        WriteValue(vaInt32);
        WriteLittleEndian(static_cast<int32_t>(Value));
    } else {
        WriteValue(vaInt64);
        WriteLittleEndian(Value);
    }
}

void TWriter::WriteString(const AnsiString& Value) {
    if (Value.size() <= 255) {
        WriteValue(vaString);
        WriteStr(Value);
    } else {
        WriteValue(vaLString);
        WriteLittleEndian(static_cast<int32_t>(Value.size()));
        WriteBytes(Value.data(), static_cast<int64_t>(Value.size()));
    }
}

void TWriter::WriteUTF8String(const std::string& Utf8) {
    WriteValue(vaUTF8String);
    WriteLittleEndian(static_cast<int32_t>(Utf8.size()));
    WriteBytes(Utf8.data(), static_cast<int64_t>(Utf8.size()));
}

void TWriter::WriteWideString(const std::u16string& Value) {
    WriteValue(vaWString);
    // The count is in 16-bit units, not bytes, so a surrogate pair counts as two.
    WriteLittleEndian(static_cast<int32_t>(Value.size()));
    for (char16_t C : Value)
        WriteLittleEndian(static_cast<uint16_t>(C));
}

void TWriter::WriteIdent(const AnsiString& Ident) {
    static const std::pair<const char*, TValueType> Specials[] = {
        {"False", vaFalse}, {"True", vaTrue}, {"nil", vaNil}, {"Null", vaNull}};
    // SameText ignores case, so "TRUE" is written as vaTrue too and its spelling is not kept.
    for (const auto& [Name, Type] : Specials)
        if (SameText(Ident, Name)) {
            WriteValue(Type);
            return;
        }
    WriteValue(vaIdent);
    WriteStr(Ident);
}

void TWriter::WriteFloat(double Value) {
    WriteValue(vaExtended);
    uint8_t Bytes[10];
    DoubleToExtended(Value, Bytes);
    WriteBytes(Bytes, sizeof(Bytes));
}

void TWriter::WriteSingle(float Value) {
    WriteValue(vaSingle);
    WriteLittleEndian(Value);
}

void TWriter::WriteCurrency(double Value) {
    WriteValue(vaCurrency);
    // Currency is a 64-bit count of ten-thousandths, rounded to the nearest: 12.34567 is stored as
    // 123457.
    WriteLittleEndian(static_cast<int64_t>(std::llround(Value * 10000.0)));
}

void TWriter::WriteDate(double Value) {
    WriteValue(vaDate);
    WriteLittleEndian(Value);
}

void TWriter::WriteBinary(const void* Data, int64_t Count) {
    WriteValue(vaBinary);
    WriteLittleEndian(static_cast<int32_t>(Count));
    WriteBytes(Data, Count);
}

// The identifiers follow as short strings without type bytes, and an empty one ends the list. Bits
// past the last identifier are not written.
void TWriter::WriteSet(const TEnumInfo& Enum, uint32_t Mask) {
    WriteValue(vaSet);
    for (int I = 0; I < Enum.Count() && I < 32; ++I)
        if ((Mask & (uint32_t{1} << I)) != 0)
            WriteStr(Enum.Identifier(I));
    WriteStr(AnsiString());
}

void TWriter::WriteCollection(const TCollection& Collection) {
    WriteValue(vaCollection);
    for (int I = 0; I < Collection.Count(); ++I) {
        WriteListBegin();
        // The empty prefix makes the names inside an item relative to that item, not to the
        // property holding the collection.
        WritePropertiesOf(Collection.Items(I), AnsiString());
        WriteListEnd();
    }
    // Closes the collection itself; each item has already closed its own list.
    WriteListEnd();
}

void TWriter::WriteRootComponent(TComponent* Root) {
    FRoot = Root;
    WriteSignature();
    WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component) {
    // When called directly, without WriteRootComponent, the first component becomes the root and
    // stays so for its children.
    if (FRoot == nullptr)
        FRoot = Component;
    // The component carries csWriting while its properties and children are written. Both exits
    // clear it, so a failed write does not leave the component marked.
    Component->SetComponentStateItem(csWriting, true);
    try {
        WriteStr(Component->ClassName());
        WriteStr(Component->Name());
        WriteProperties(Component);
        WriteListEnd();
        for (TComponent* Child : Component->GetChildren(FRoot))
            WriteComponent(Child);
        WriteListEnd();
    } catch (...) {
        Component->SetComponentStateItem(csWriting, false);
        throw;
    }
    Component->SetComponentStateItem(csWriting, false);
}

void TWriter::WriteProperties(TPersistent* Instance) {
    WritePropertiesOf(Instance, AnsiString());
}

// Nested objects call this again with a longer prefix, so the caller's path is saved and put back
// for its remaining properties. With the prefix "Font." a property Size is written as "Font.Size".
void TWriter::WritePropertiesOf(TPersistent* Instance, const AnsiString& Prefix) {
    AnsiString SavedPath = FPropPath;
    FPropPath = Prefix;
    for (const TPropInfo* Prop : Instance->ClassType().Properties())
        if (Prop->StoredFor(Instance))
            WriteProperty(Instance, *Prop);
    // Runs before the path is restored, because DefineProperty and DefineBinaryProperty put
    // FPropPath before the names they write.
    Instance->DefineProperties(*this);
    FPropPath = SavedPath;
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo& Prop) {
    const AnsiString Name = FPropPath + Prop.Name;
    switch (Prop.Kind) {
    case tkInteger:
    case tkInt64:
    case tkBoolean:
    case tkEnumeration:
    case tkSet:
    case tkChar: {
        // A property needs both accessors: without a setter the value could not be loaded again.
        if (!Prop.GetOrd || !Prop.SetOrd)
            return;
        int64_t Value = Prop.GetOrd(Instance);
        // A property without a declared default is written whatever its value, zero included.
        if (Prop.DefaultValue && *Prop.DefaultValue == Value)
            return;
        WriteStr(Name);
        // An enumeration value without an identifier falls to the last branch and is written as an
        // integer, as plain integers are.
        if (Prop.Kind == tkBoolean)
            WriteBoolean(Value != 0);
        else if (Prop.Kind == tkEnumeration && Value >= 0 && Value < Prop.EnumType->Count())
            WriteIdent(Prop.EnumType->Identifier(static_cast<int>(Value)));
        else if (Prop.Kind == tkSet)
            WriteSet(*Prop.EnumType, static_cast<uint32_t>(Value));
        else if (Prop.Kind == tkChar)
            WriteChar(static_cast<char>(Value));
        else
            WriteInteger(Value);
        return;
    }
    case tkFloat: {
        if (!Prop.GetFloat || !Prop.SetFloat)
            return;
        double Value = Prop.GetFloat(Instance);
        // Zero counts as the default of every float property, so it is left out.
        if (Value == 0)
            return;
        WriteStr(Name);
        if (Prop.FloatType == ftSingle)
            WriteSingle(static_cast<float>(Value));
        else
            WriteFloat(Value);
        return;
    }
    case tkString: {
        if (!Prop.GetStr || !Prop.SetStr)
            return;
        AnsiString Value = Prop.GetStr(Instance);
        if (Value.empty())
            return;
        WriteStr(Name);
        WriteString(Value);
        return;
    }
    case tkStringList: {
        std::vector<AnsiString> Lines = Prop.GetLines(Instance);
        if (Lines.empty() || !Prop.SetLines)
            return;
        // The lines are stored under the property's name with ".Strings" added, as string values
        // between list markers.
        WriteStr(Name + ".Strings");
        WriteListBegin();
        for (const AnsiString& Line : Lines)
            WriteString(Line);
        WriteListEnd();
        return;
    }
    case tkClass: {
        TObject* Value = Prop.GetObject(Instance);
        if (Value == nullptr)
            return;
        // Components must be tested first: they are TPersistent as well, and the last branch would
        // write out their properties instead of a reference. One without a name cannot be referred
        // to and is skipped.
        if (auto* Component = dynamic_cast<TComponent*>(Value)) {
            // A reference to a component of the stream, by name.
            if (Prop.SetObject && !Component->Name().empty()) {
                WriteStr(Name);
                WriteIdent(Component->Name());
            }
        } else if (auto* Collection = dynamic_cast<TCollection*>(Value)) {
            if (Collection->Count() > 0) {
                WriteStr(Name);
                WriteCollection(*Collection);
            }
        } else if (auto* Nested = dynamic_cast<TPersistent*>(Value)) {
            // A nested object gets no name entry or end marker of its own; its properties join the
            // owner's list under dotted names.
            WritePropertiesOf(Nested, Name + ".");
        }
        return;
    }
    case tkMethod: // handlers are bound in code; a stream names none
        return;
    }
}

// Instances call this from DefineProperties. It writes the name, and the callback must then write
// the value through this writer. The reading callback is not used.
void TWriter::DefineProperty(const AnsiString& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
    if (!HasData || !WriteData)
        return;
    WriteStr(FPropPath + Name);
    WriteData(*this);
}

void TWriter::DefineBinaryProperty(const AnsiString& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
    if (!HasData || !WriteData)
        return;
    // The data is collected in memory first because WriteBinary puts the length before the bytes,
    // and the length is known only after the callback has run.
    TMemoryStream Data;
    WriteData(Data);
    WriteStr(FPropPath + Name);
    WriteBinary(Data.Memory(), Data.Size());
}
