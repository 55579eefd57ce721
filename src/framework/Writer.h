// Writes components and values in the binary component stream format.
#pragma once

#include "framework/Filer.h"

#include <vector>

class TWriter : public TFiler {
public:
    explicit TWriter(TStream& Stream) : FStream(Stream) {}

    // The signature, then Root with its children.
    void WriteRootComponent(TComponent* Root);
    // A component: class name, name, properties, end marker, children, end marker.
    void WriteComponent(TComponent* Component);
    // The published properties of Instance that differ from their defaults, then its defined properties.
    void WriteProperties(TPersistent* Instance);

    void WriteSignature();
    void WriteValue(TValueType Value);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    // The smallest of the 8-, 16-, 32- and 64-bit integer values that holds Value.
    void WriteInteger(int64_t Value);
    void WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
    void WriteChar(char Value) { WriteString(AnsiString(1, Value)); }
    // A string value: short up to 255 bytes, long beyond.
    void WriteString(const AnsiString& Value);
    void WriteUTF8String(const std::string& Utf8);
    void WriteWideString(const std::u16string& Value);
    // An identifier; False, True, nil and Null become their own value types.
    void WriteIdent(const AnsiString& Ident);
    void WriteFloat(double Value);
    void WriteSingle(float Value);
    void WriteCurrency(double Value);
    void WriteDate(double Value);
    void WriteBinary(const void* Data, int64_t Count);
    void WriteSet(const TEnumInfo& Enum, uint32_t Mask);
    void WriteCollection(const TCollection& Collection);
    // A short string without a value type: a length byte and the bytes. Longer texts raise EWriteError.
    void WriteStr(const AnsiString& Text);

    void DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;

    TComponent* Root() const { return FRoot; }

private:
    void WriteProperty(TPersistent* Instance, const TPropInfo& Prop);
    void WritePropertiesOf(TPersistent* Instance, const AnsiString& Prefix);
    void WriteBytes(const void* Data, int64_t Count) { FStream.WriteBuffer(Data, Count); }
    template <class T>
    void WriteLittleEndian(T Value);

    TStream& FStream;
    TComponent* FRoot = nullptr;
    AnsiString FPropPath; // the prefix of properties written for a nested object, such as "Font."
};

// Writes Instance as the root of a component stream.
void WriteComponentToStream(TStream& Stream, TComponent* Instance);
