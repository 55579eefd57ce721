/*
 * Rebuilds a tree of components from a binary component stream. ReadRootComponent checks the
 * signature, then each component body yields its properties followed by its child components,
 * which are read recursively. Property values are typed by a leading marker byte and set through
 * the class's property information. References to components are collected by name and resolved
 * after the whole tree is read, and only then is Loaded called. On failure the components created
 * so far are removed again, and reused ones leave the loading state.
 */
#include "framework/Reader.h"

#include "framework/ClassRegistry.h"
#include "framework/Collection.h"
#include "framework/Component.h"
#include "framework/ExtendedFloat.h"
#include "framework/FilerExceptions.h"
#include "framework/TypeInfo.h"
#include "rtl/Cp1252.h"
#include "rtl/SysUtils.h"

#include <cstring>
#include <memory>

namespace {
// Characters the code page lacks, and halves of surrogate pairs standing alone, become "?".
AnsiString WideToCp1252(const std::u16string& Units) {
    AnsiString Text;
    for (size_t I = 0; I < Units.size(); ++I) {
        char32_t CodePoint = Units[I];
        // Joins a high and a low surrogate into one code point and steps over the second unit:
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A pair therefore gives one character
        // of output, not two.
        if (CodePoint >= 0xD800 && CodePoint <= 0xDBFF && I + 1 < Units.size() && Units[I + 1] >= 0xDC00 &&
            Units[I + 1] <= 0xDFFF)
            CodePoint = 0x10000 + ((CodePoint - 0xD800) << 10) + (Units[++I] - 0xDC00);
        int Byte = UnicodeToCp1252(CodePoint);
        Text += Byte < 0 || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF) ? '?' : static_cast<char>(Byte);
    }
    return Text;
}

// Nested lists, collections and components deeper than this are refused instead of exhausting the stack.
constexpr int MaxNesting = 64;

} // namespace

// The destructor does not run for an object whose constructor throws, so the count is taken back
// here before raising.
TReader::TNesting::TNesting(TReader& Reader) : FReader(Reader) {
    if (++FReader.FDepth > MaxNesting) {
        --FReader.FDepth;
        throw EReadError("Stream nested too deeply");
    }
}

TComponent* ReadComponentFromStream(TStream& Stream, TComponent* Instance) {
    return TReader(Stream).ReadRootComponent(Instance);
}

// Checks the remaining size first, so that a truncated stream raises EReadError before anything is
// copied into Buffer.
void TReader::ReadBytes(void* Buffer, int64_t Count) {
    if (Count < 0 || FStream.Remaining() < Count)
        throw EReadError("Stream read error");
    FStream.ReadBuffer(Buffer, Count);
}

template <class T>
T TReader::ReadLittleEndian() {
    // Builds the value from the last byte down, so the bytes 34 12 give 0x1234.
    uint8_t Bytes[sizeof(T)];
    ReadBytes(Bytes, sizeof(T));
    uint64_t Bits = 0;
    for (size_t I = sizeof(T); I-- > 0;)
        Bits = (Bits << 8) | Bytes[I];
    T Value;
    // Copying the bits instead of converting the number keeps signs and floating-point patterns
    // intact. It takes the first bytes of Bits, which are the low ones on a little-endian machine.
    std::memcpy(&Value, &Bits, sizeof(T));
    return Value;
}

// Bounds a length by what the stream still holds before a caller allocates memory for it. Dividing
// the remainder avoids an overflowing product: with 11 bytes left and 2 per unit, 5 is the largest
// length accepted.
int64_t TReader::ReadLength(int64_t BytesPerUnit) {
    int32_t Length = ReadLittleEndian<int32_t>();
    if (Length < 0 || Length > FStream.Remaining() / BytesPerUnit)
        throw EReadError("Stream read error");
    return Length;
}

// Raises EInvalidImage instead of EReadError, so a caller can tell a stream of another format from
// a damaged one.
void TReader::ReadSignature() {
    char Signature[sizeof(FilerSignature)];
    if (FStream.Remaining() < static_cast<int64_t>(sizeof(Signature)))
        throw EInvalidImage("Invalid stream format");
    ReadBytes(Signature, sizeof(Signature));
    if (std::memcmp(Signature, FilerSignature, sizeof(Signature)) != 0)
        throw EInvalidImage("Invalid stream format");
}

TValueType TReader::ReadValue() {
    return static_cast<TValueType>(ReadLittleEndian<uint8_t>());
}

// Reads the marker and steps back one byte, so the next read sees it again; at the end of the
// stream it raises like any other read.
TValueType TReader::NextValue() {
    TValueType Value = ReadValue();
    FStream.Seek(-1, TSeekOrigin::soCurrent);
    return Value;
}

void TReader::CheckValue(TValueType Expected) {
    if (ReadValue() != Expected)
        PropValueError();
}

void TReader::PropValueError() {
    throw EReadError("Invalid property value");
}

// A prefix is optional and is known by its high four bits being set; any other byte is already the
// length of the class name and stays unread. For F2, bit 2 announces a child position, which is
// read to get past it and then dropped.
void TReader::ReadPrefix() {
    uint8_t Prefix = static_cast<uint8_t>(NextValue());
    if ((Prefix & 0xF0) != 0xF0)
        return;
    ReadValue();
    const uint8_t ChildPosition = 2;
    if ((Prefix & ChildPosition) != 0)
        ReadInteger();
}

// One length byte limits the text to 255 characters. Length zero gives an empty string, which ends
// the list of names in a set.
AnsiString TReader::ReadStr() {
    uint8_t Length = ReadLittleEndian<uint8_t>();
    AnsiString Text(Length, '\0');
    ReadBytes(Text.data(), Length);
    return Text;
}

// Accepts each stored integer width and widens it with its sign, so the writer is free to use the
// shortest form.
int64_t TReader::ReadInt64() {
    switch (ReadValue()) {
    case vaInt8:
        return ReadLittleEndian<int8_t>();
    case vaInt16:
        return ReadLittleEndian<int16_t>();
    case vaInt32:
        return ReadLittleEndian<int32_t>();
    case vaInt64:
        return ReadLittleEndian<int64_t>();
    default:
        PropValueError();
    }
}

// Refuses the 64-bit form by its marker, even for a small number, so the cast below cannot lose
// bits.
int32_t TReader::ReadInteger() {
    if (NextValue() == vaInt64)
        PropValueError();
    return static_cast<int32_t>(ReadInt64());
}

bool TReader::ReadBoolean() {
    TValueType Value = ReadValue();
    if (Value != vaTrue && Value != vaFalse)
        PropValueError();
    return Value == vaTrue;
}

// Characters are stored as strings; the length is checked after conversion to Windows-1252, so a
// wide or UTF-8 string of one character is accepted too.
char TReader::ReadChar() {
    AnsiString Text = ReadString();
    if (Text.size() != 1)
        PropValueError();
    return Text[0];
}

AnsiString TReader::ReadString() {
    switch (ReadValue()) {
    case vaString:
        return ReadStr();
    case vaLString: {
        AnsiString Text(ReadLength(1), '\0');
        ReadBytes(Text.data(), static_cast<int64_t>(Text.size()));
        return Text;
    }
    case vaUTF8String: {
        std::string Utf8(ReadLength(1), '\0');
        ReadBytes(Utf8.data(), static_cast<int64_t>(Utf8.size()));
        return Utf8ToCp1252(Utf8);
    }
    case vaWString: {
        // The length counts 16-bit units, not bytes, hence the two bytes per unit in the check.
        std::u16string Units(ReadLength(2), u'\0');
        for (char16_t& Unit : Units)
            Unit = ReadLittleEndian<uint16_t>();
        return WideToCp1252(Units);
    }
    default:
        PropValueError();
    }
}

// Some identifiers are stored as a bare marker without letters; they are turned back into names
// here so that callers can look them up like the others.
AnsiString TReader::ReadIdent() {
    switch (ReadValue()) {
    case vaIdent:
        return ReadStr();
    case vaFalse:
        return "False";
    case vaTrue:
        return "True";
    case vaNil:
        return "nil";
    case vaNull:
        return "Null";
    default:
        PropValueError();
    }
}

// Looks at the marker without consuming it, because the methods called below check it themselves;
// only the extended form is read in place. Other markers go to ReadInt64, so a whole number is
// accepted for a floating-point property and anything else raises.
double TReader::ReadFloat() {
    switch (NextValue()) {
    case vaExtended: {
        ReadValue();
        uint8_t Bytes[10];
        ReadBytes(Bytes, sizeof(Bytes));
        return ExtendedToDouble(Bytes);
    }
    case vaSingle:
        return ReadSingle();
    case vaCurrency:
        return ReadCurrency();
    case vaDate:
        return ReadDate();
    default:
        return static_cast<double>(ReadInt64());
    }
}

float TReader::ReadSingle() {
    CheckValue(vaSingle);
    return ReadLittleEndian<float>();
}

// Currency is stored as a whole number of ten-thousandths: 12345 becomes 1.2345.
double TReader::ReadCurrency() {
    CheckValue(vaCurrency);
    return static_cast<double>(ReadLittleEndian<int64_t>()) / 10000.0;
}

double TReader::ReadDate() {
    CheckValue(vaDate);
    return ReadLittleEndian<double>();
}

// Names follow one another until an empty one. Each sets the bit of its ordinal, so elements 0 and
// 3 give 1 + 8 = 9, and a repeated name changes nothing. Ordinals from 32 up do not fit the mask
// and are refused like unknown names.
uint32_t TReader::ReadSet(const TEnumInfo& Enum) {
    CheckValue(vaSet);
    uint32_t Mask = 0;
    for (AnsiString Name = ReadStr(); !Name.empty(); Name = ReadStr()) {
        int Ordinal = Enum.IndexOf(Name);
        if (Ordinal < 0 || Ordinal >= 32)
            PropValueError();
        Mask |= uint32_t{1} << Ordinal;
    }
    return Mask;
}

void TReader::ReadCollection(TCollection& Collection) {
    TNesting Nesting(*this);
    CheckValue(vaCollection);
    // The stream replaces the items the collection already had instead of adding to them.
    Collection.Clear();
    while (!EndOfList()) {
        TValueType Next = NextValue();
        if (Next == vaInt8 || Next == vaInt16 || Next == vaInt32)
            ReadInteger(); // the item's order value
        TCollectionItem* Item = Collection.Add();
        ReadListBegin();
        while (!EndOfList())
            ReadProperty(Item);
        ReadListEnd();
    }
    ReadListEnd();
}

// Moves past one value of any kind without converting it, calling itself for the values inside
// lists and collection items. Each case must consume exactly the bytes its reading counterpart
// would, or everything after it is misread.
void TReader::SkipValue() {
    TNesting Nesting(*this);
    auto Skip = [this](int64_t Count) {
        // Checks the remainder first, so a truncated value raises instead of the position being
        // moved past the data.
        if (FStream.Remaining() < Count)
            throw EReadError("Stream read error");
        FStream.Seek(Count, TSeekOrigin::soCurrent);
    };
    switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        return;
    case vaList:
        while (!EndOfList())
            SkipValue();
        ReadListEnd();
        return;
    case vaInt8:
        return Skip(1);
    case vaInt16:
        return Skip(2);
    case vaInt32:
    case vaSingle:
        return Skip(4);
    case vaInt64:
    case vaCurrency:
    case vaDate:
        return Skip(8);
    case vaExtended:
        return Skip(10);
    case vaString:
    case vaIdent:
        ReadStr();
        return;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
        return Skip(ReadLength(1));
    case vaWString:
        // ReadLength has already bounded the units by half the remaining bytes, so doubling them
        // cannot overflow.
        return Skip(ReadLength(2) * 2);
    case vaSet:
        while (!ReadStr().empty()) {
        }
        return;
    case vaCollection:
        while (!EndOfList()) {
            TValueType Next = NextValue();
            if (Next == vaInt8 || Next == vaInt16 || Next == vaInt32)
                ReadInteger();
            ReadListBegin();
            while (!EndOfList()) {
                // Inside an item each property is a bare name followed by its value.
                ReadStr();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        return;
    default:
        PropValueError();
    }
}

// Creates the registered class without an owner. The object stays in a smart pointer until it is
// known to be a component, so one of another class is destroyed when the exception is raised.
std::unique_ptr<TComponent> TReader::CreateComponent(const AnsiString& ClassName) {
    std::unique_ptr<TPersistent> Made(FindClass(ClassName).Create(nullptr));
    if (dynamic_cast<TComponent*>(Made.get()) == nullptr)
        throw EInvalidImage("Invalid stream format");
    return std::unique_ptr<TComponent>(static_cast<TComponent*>(Made.release()));
}

std::vector<AnsiString> TReader::ReadLines() {
    TNesting Nesting(*this);
    std::vector<AnsiString> Lines;
    ReadListBegin();
    while (!EndOfList())
        Lines.push_back(ReadString());
    ReadListEnd();
    return Lines;
}

// Reads into Root, or into a new component of the stream's class when Root is null; the caller
// then owns the result. For a given Root the class name is read but not used.
TComponent* TReader::ReadRootComponent(TComponent* Root) {
    ReadSignature();
    ReadPrefix();
    AnsiString ClassName = ReadStr();
    AnsiString Name = ReadStr();
    std::unique_ptr<TComponent> Created;
    if (Root == nullptr) {
        Created = CreateComponent(ClassName);
        Root = Created.get();
    }
    // Set before any reading, because child components, event handlers and references are looked
    // up through the root.
    FRoot = Root;
    FLoaded.clear();
    FFixups.clear();
    try {
        Root->SetLoading(true);
        // The root is entered as not created even when it was made here: Created still owns it,
        // and AbandonFrom would otherwise delete it a second time.
        FLoaded.push_back({Root, false});
        if (!Name.empty())
            Root->SetName(Name);
        ReadComponentBody(Root);
        // References wait until here because a property may name a component that comes later in
        // the stream.
        ResolveFixups();
    } catch (const EReadError&) {
        AbandonFrom(0);
        throw;
    } catch (const Exception& E) {
        // Other framework exceptions are turned into EReadError with the same message, so callers
        // need to catch one class for a failed body.
        AbandonFrom(0);
        throw EReadError(E.Message);
    }
    // Runs after all components are read and references are set, so Loaded sees the finished tree.
    // The entries are in reading order, parents before their children.
    for (const TLoaded& L : FLoaded) {
        L.Component->SetComponentStateItem(csReading, false);
        L.Component->Loaded();
    }
    Created.release();
    return Root;
}

// A component that the root already holds under this name is filled in place; otherwise one is
// created and inserted into the root. Parent becomes the parent component, while the owner is the
// root at every depth.
TComponent* TReader::ReadComponent(TComponent* Parent) {
    TNesting Nesting(*this);
    ReadPrefix();
    AnsiString ClassName = ReadStr();
    AnsiString Name = ReadStr();
    TComponent* Component = FRoot->FindComponent(Name);
    std::unique_ptr<TComponent> Created;
    if (Component == nullptr) {
        Created = CreateComponent(ClassName);
        Component = Created.get();
        Component->SetName(Name);
        FRoot->InsertComponent(Component);
    }
    Component->SetLoading(true);
    // The marks remember how far both lists reached, so a failure can take back just what this
    // component added.
    const size_t LoadedMark = FLoaded.size();
    const size_t FixupMark = FFixups.size();
    FLoaded.push_back({Component, Created != nullptr});
    try {
        Component->SetParentComponent(Parent);
        ReadComponentBody(Component);
    } catch (...) {
        // A created component is destroyed with Created, so its entry is removed before an outer
        // cleanup can delete it again, and its fixups go because they may point into destroyed
        // objects. Entries of a reused component stay for the caller's cleanup.
        if (Created != nullptr) {
            // What was read inside the failed component goes with it.
            AbandonFrom(LoadedMark + 1);
            FLoaded.pop_back();
            FFixups.resize(FixupMark);
        }
        throw;
    }
    Created.release();
    return Component;
}

// Goes from last to first, so children are deleted before the parents read ahead of them.
// Components that existed before only leave the loading state.
void TReader::AbandonFrom(size_t First) {
    for (size_t I = FLoaded.size(); I-- > First;) {
        TComponent* Component = FLoaded[I].Component;
        if (!FLoaded[I].Created)
            Component->SetLoading(false);
        else if (Component->Owner() == FRoot)
            delete Component;
    }
    FLoaded.resize(First);
}

// The body is two lists, each with its own end: first the properties, then the child components.
void TReader::ReadComponentBody(TComponent* Component) {
    while (!EndOfList()) {
        try {
            ReadProperty(Component);
        } catch (const EReadError&) {
            throw;
        } catch (const Exception& E) {
            // Names the place of the error, using the class name for an unnamed component, as in
            // "Error reading Button1.Font.Size: " followed by the original message. An EReadError
            // passes through unchanged.
            AnsiString Owner = Component->Name().empty() ? Component->ClassName() : Component->Name();
            throw EReadError("Error reading " + Owner + "." + FPropPath + ": " + E.Message);
        }
    }
    ReadListEnd();
    while (!EndOfList())
        ReadComponent(Component);
    ReadListEnd();
}

// Follows a dotted path to the object that holds the last name: for "Font.Size" the loop moves
// Target to the Font object, and Size is then looked up in that object's class.
void TReader::ReadProperty(TPersistent* Instance) {
    AnsiString Path = ReadStr();
    FPropPath = Path;
    TPersistent* Target = Instance;
    size_t Start = 0;
    for (size_t Dot = Path.find('.'); Dot != AnsiString::npos; Dot = Path.find('.', Start)) {
        const TPropInfo* Prop = Target->ClassType().FindProperty(Path.substr(Start, Dot - Start));
        AnsiString Rest = Path.substr(Dot + 1);
        // The lines of a string list arrive as the path "Items.Strings", for which there is no
        // nested object to step into; the whole list is handed to the property instead.
        if (Prop != nullptr && Prop->Kind == tkStringList && SameText(Rest, "Strings") && Prop->SetLines) {
            Prop->SetLines(Target, ReadLines());
            return;
        }
        TPersistent* Nested = nullptr;
        // A path may lead through owned objects only. Another component has its own place in the
        // stream, so stepping into one is refused.
        if (Prop != nullptr && Prop->Kind == tkClass &&
            dynamic_cast<TComponent*>(Prop->GetObject(Target)) == nullptr)
            Nested = dynamic_cast<TPersistent*>(Prop->GetObject(Target));
        if (Nested == nullptr)
            throw EReadError("Property " + Path + " does not exist");
        Target = Nested;
        Start = Dot + 1;
    }
    AnsiString Name = Path.substr(Start);
    if (const TPropInfo* Prop = Target->ClassType().FindProperty(Name)) {
        ReadPropValue(Target, *Prop);
        return;
    }
    // A name that is not published is offered to the target's DefineProperties, which calls back
    // into DefineProperty or DefineBinaryProperty. The one whose name matches reads the data and
    // sets FPropHandled; if none does, the property is unknown.
    FPropName = Name;
    FPropHandled = false;
    Target->DefineProperties(*this);
    if (!FPropHandled)
        throw EReadError("Property " + Path + " does not exist");
}

// Class properties may lack a setter, because an owned object such as a collection is filled in
// place and not replaced.
void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo& Prop) {
    if (!Prop.IsWritable() && Prop.Kind != tkClass)
        PropValueError();
    switch (Prop.Kind) {
    case tkInteger:
        Prop.SetOrd(Instance, ReadInteger());
        return;
    case tkInt64:
        Prop.SetOrd(Instance, ReadInt64());
        return;
    case tkBoolean:
        Prop.SetOrd(Instance, ReadBoolean() ? 1 : 0);
        return;
    case tkChar:
        // Going through uint8_t keeps characters from 128 up positive as ordinals.
        Prop.SetOrd(Instance, static_cast<uint8_t>(ReadChar()));
        return;
    case tkEnumeration: {
        int Ordinal = Prop.EnumType->IndexOf(ReadIdent());
        if (Ordinal < 0)
            PropValueError();
        Prop.SetOrd(Instance, Ordinal);
        return;
    }
    case tkSet:
        Prop.SetOrd(Instance, ReadSet(*Prop.EnumType));
        return;
    case tkFloat:
        Prop.SetFloat(Instance, ReadFloat());
        return;
    case tkString:
        Prop.SetStr(Instance, ReadString());
        return;
    case tkStringList:
        if (!Prop.SetLines)
            PropValueError();
        // The list is read completely before it is set, so a failed read leaves the old lines in
        // place.
        Prop.SetLines(Instance, ReadLines());
        return;
    case tkClass: {
        TValueType Next = NextValue();
        // Only references may be nil or name a component; an owned object such as a font never is.
        TObject* Current = Prop.GetObject(Instance);
        bool IsReference =
            Prop.SetObject && (Current == nullptr || dynamic_cast<TComponent*>(Current) != nullptr);
        if (Next == vaCollection) {
            auto* Collection = dynamic_cast<TCollection*>(Prop.GetObject(Instance));
            if (Collection == nullptr)
                PropValueError();
            ReadCollection(*Collection);
        } else if (Next == vaNil && IsReference) {
            ReadValue();
            Prop.SetObject(Instance, nullptr);
        } else if (Next == vaIdent && IsReference) {
            // The named component may not have been read yet, so the reference is noted and set by
            // ResolveFixups.
            FFixups.push_back({Instance, &Prop, ReadIdent()});
        } else {
            PropValueError();
        }
        return;
    }
    // The stream holds only the handler's name, which is looked up in the root, even for
    // properties of nested components. A handler of another signature than the property expects
    // fails the cast and becomes an invalid value.
    case tkMethod: {
        AnsiString MethodName = ReadIdent();
        const std::any* Method = FRoot != nullptr ? FRoot->MethodAddress(MethodName) : nullptr;
        if (Method == nullptr)
            throw EReadError("Method " + MethodName + " not found");
        try {
            Prop.SetMethod(Instance, *Method);
        } catch (const std::bad_any_cast&) {
            PropValueError();
        }
        return;
    }
    }
}

void TReader::ResolveFixups() {
    for (const TFixup& Fixup : FFixups) {
        // The root is compared by name separately before its components are searched; the
        // empty-name test keeps an unnamed root from matching an empty reference.
        TComponent* Target = SameText(FRoot->Name(), Fixup.Name) && !Fixup.Name.empty()
                                 ? FRoot
                                 : FRoot->FindComponent(Fixup.Name);
        // A reference to a component outside this stream stays nil.
        if (Target == nullptr)
            continue;
        try {
            Fixup.Prop->SetObject(Fixup.Instance, Target);
        } catch (const std::bad_cast&) {
            // A component was found, but it is not of the class the property accepts.
            PropValueError();
        }
    }
    FFixups.clear();
}

// Called by the target's DefineProperties for every name it knows; calls for names other than the
// one being read do nothing. Once one call has handled the property, a later one with the same
// name is ignored, so the data is not read twice.
void TReader::DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc, bool) {
    if (FPropHandled || !ReadData || !SameText(Name, FPropName))
        return;
    FPropHandled = true;
    // ReadData gets this reader and may read further nested data, so it counts towards the nesting
    // limit.
    TNesting Nesting(*this);
    ReadData(*this);
}

void TReader::DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc, bool) {
    if (FPropHandled || !ReadData || !SameText(Name, FPropName))
        return;
    FPropHandled = true;
    CheckValue(vaBinary);
    // The block is copied into a stream of its own, so ReadData cannot run past its end, and bytes
    // it leaves unread do not shift the properties that follow.
    TMemoryStream Data;
    Data.SetSize(ReadLength(1));
    ReadBytes(Data.Memory(), Data.Size());
    Data.SetPosition(0);
    ReadData(Data);
}
