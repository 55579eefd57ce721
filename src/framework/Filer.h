// What component stream readers and writers share: the value types of the binary format and the hook
// through which an object stores values beyond its published properties (DefineProperties).
#pragma once

#include "rtl/Object.h"
#include "rtl/Stream.h"

#include <cstdint>
#include <functional>

class TPersistent;
class TComponent;
class TCollection;
class TPropInfo;
class TEnumInfo;
class TReader;
class TWriter;

// The type byte in front of every value of a component stream.
enum TValueType : uint8_t {
    vaNull,
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String
};

// The signature at the start of every component stream.
inline constexpr char FilerSignature[4] = {'T', 'P', 'F', '0'};

class TFiler : public TObject {
public:
    using TReaderProc = std::function<void(TReader&)>;
    using TWriterProc = std::function<void(TWriter&)>;
    using TStreamProc = std::function<void(TStream&)>;

    // A value read and written through the reader's and writer's value operations. HasData tells the
    // writer whether to store it at all.
    virtual void DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc WriteData,
                                bool HasData) = 0;
    // A binary value: ReadData gets a stream holding exactly the stored bytes; WriteData writes them.
    virtual void DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc WriteData,
                                      bool HasData) = 0;
};
