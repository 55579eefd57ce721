// Reads components and values from the binary component stream format. Every read is bounded by the
// stream: malformed or truncated data raises EReadError (or its descendants EInvalidImage and
// EClassNotFound), never reads beyond the data.
#pragma once

#include "framework/Filer.h"

#include <memory>
#include <vector>

class TReader : public TFiler {
public:
    explicit TReader(TStream& Stream) : FStream(Stream) {}

    // Reads a whole stream into Root, or into a new component of the stream's class (which must be
    // registered) when Root is nil. Children are found by name among Root's components or created by class
    // name, owned by Root. When everything is read, component references are resolved and every component
    // read gets Loaded. A new root is freed when the stream is bad.
    TComponent* ReadRootComponent(TComponent* Root);

    void ReadSignature();
    // Skips the optional prefix byte of a component (high nibble 15) and the child position it may carry.
    void ReadPrefix();
    TValueType ReadValue();
    // The next value type, left unread.
    TValueType NextValue();
    bool EndOfList() { return NextValue() == vaNull; }
    void CheckValue(TValueType Expected);
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }
    // Integers are read from the 8-, 16- and 32-bit values; ReadInt64 also takes 64-bit values.
    int32_t ReadInteger();
    int64_t ReadInt64();
    bool ReadBoolean();
    char ReadChar();
    // A string from a short, long, wide or UTF-8 string value, as Windows-1252.
    AnsiString ReadString();
    // An identifier; False, True, nil and Null are read from their own value types.
    AnsiString ReadIdent();
    // A float from an extended, single, currency, date or integer value.
    double ReadFloat();
    float ReadSingle();
    double ReadCurrency();
    double ReadDate();
    // A set value as a mask over Enum's identifiers.
    uint32_t ReadSet(const TEnumInfo& Enum);
    void ReadCollection(TCollection& Collection);
    // A short string without a value type.
    AnsiString ReadStr();
    // Passes over one value of any type.
    void SkipValue();

    void DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;

    TComponent* Root() const { return FRoot; }

    // Counts one level of nested lists, collections or components for as long as it lives; deeper than the
    // reader allows raises EReadError instead of exhausting the stack. Readers built on this one use it for
    // their own nesting too.
    class TNesting {
    public:
        explicit TNesting(TReader& Reader);
        ~TNesting() { --FReader.FDepth; }
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        TReader& FReader;
    };

private:
    struct TFixup {
        TPersistent* Instance;
        const TPropInfo* Prop;
        AnsiString Name;
    };
    struct TLoaded {
        TComponent* Component;
        bool Created;
    };

    // A new component of a registered class, with no owner yet.
    static std::unique_ptr<TComponent> CreateComponent(const AnsiString& ClassName);
    TComponent* ReadComponent(TComponent* Parent);
    // A list of strings, the lines of a string list property.
    std::vector<AnsiString> ReadLines();
    void ReadComponentBody(TComponent* Component);
    // Gives up the components read from position First of FLoaded on: frees those the reader created,
    // takes the others out of the loading state.
    void AbandonFrom(size_t First);
    void ReadProperty(TPersistent* Instance);
    void ReadPropValue(TPersistent* Instance, const TPropInfo& Prop);
    [[noreturn]] static void PropValueError();
    void ResolveFixups();
    void ReadBytes(void* Buffer, int64_t Count);
    // A length read from the stream, refused when the bytes it announces are not there.
    int64_t ReadLength(int64_t BytesPerUnit);
    template <class T>
    T ReadLittleEndian();

    TStream& FStream;
    TComponent* FRoot = nullptr;
    std::vector<TLoaded> FLoaded;
    std::vector<TFixup> FFixups;
    int FDepth = 0;
    // The property being read, for messages.
    AnsiString FPropPath;
    // The property that DefineProperties is asked about, and whether a definition took it.
    AnsiString FPropName;
    bool FPropHandled = false;
};

// Reads a component stream into Instance, or into a new registered component when Instance is nil.
TComponent* ReadComponentFromStream(TStream& Stream, TComponent* Instance = nullptr);
