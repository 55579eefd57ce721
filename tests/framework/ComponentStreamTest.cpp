/*
 * Exercises the binary component stream from both ends. Write and Read take components to bytes
 * and back, while bytes built by hand fix the layout and bring in further value types and damage.
 * A stream is a signature, a class name and a component name, then properties up to a zero byte,
 * then children up to another. The fixture registers the sample classes before each test, because
 * reading creates components by class name. A failed read must surface as EReadError and leave no
 * child behind in an existing root.
 */
#include "framework/ClassRegistry.h"
#include "framework/ExtendedFloat.h"
#include "framework/FilerExceptions.h"
#include "framework/Reader.h"
#include "framework/SampleComponents.h"
#include "framework/TypeInfo.h"
#include "framework/Writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using TBytes = std::vector<uint8_t>;

// Builds stream bytes by hand.
class TBytesBuilder {
public:
    // The values are ints so that letters, value types and bytes above 0x7F mix in one list
    // without narrowing errors; only the low byte of each is kept.
    TBytesBuilder& Raw(std::initializer_list<int> Values) {
        for (int V : Values)
            FBytes.push_back(static_cast<uint8_t>(V));
        return *this;
    }
    // The length goes into one byte, so Text may have at most 255 characters. A text of 260 would
    // be announced as 4.
    TBytesBuilder& Str(const std::string& Text) {
        FBytes.push_back(static_cast<uint8_t>(Text.size()));
        FBytes.insert(FBytes.end(), Text.begin(), Text.end());
        return *this;
    }
    // Writes the low byte first on any host, so 16 becomes 10 00 00 00 in hexadecimal. The
    // unsigned cast makes the shift of a negative value a plain move of bits.
    TBytesBuilder& Int32(int32_t Value) {
        for (int I = 0; I < 4; ++I)
            FBytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(Value) >> (8 * I)));
        return *this;
    }
    // Leaves the stream at the start of the property list. The caller still has to add the
    // properties, the zero that ends them and the zero that ends the children.
    TBytesBuilder& Header(const std::string& ClassName, const std::string& Name) {
        return Raw({'T', 'P', 'F', '0'}).Str(ClassName).Str(Name);
    }
    const TBytes& Bytes() const { return FBytes; }

private:
    TBytes FBytes;
};

TBytes Write(TComponent* Root) {
    TMemoryStream Stream;
    WriteComponentToStream(Stream, Root);
    return Stream.Bytes();
}

// Lets the reader create the root, which the caller then owns through the returned pointer.
std::unique_ptr<TComponent> Read(const TBytes& Bytes) {
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    // Writing leaves the position at the end, so without this step the reader would find no data.
    Stream.SetPosition(0);
    return std::unique_ptr<TComponent>(ReadComponentFromStream(Stream));
}

// Fills a root that the caller already owns, so the result of the read is dropped. After an
// exception the test can still inspect Root.
void ReadInto(const TBytes& Bytes, TComponent* Root) {
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    Stream.SetPosition(0);
    ReadComponentFromStream(Stream, Root);
}

class ComponentStreamTest : public testing::Test {
protected:
    // Classes must be registered before any read, since the names in a stream are looked up among
    // them. TSampleFont is registered although it is no component, so that naming it as a root
    // fails for that reason and not as an unknown class. LoadedLog is static and would otherwise
    // carry entries over from an earlier test.
    void SetUp() override {
        RegisterClasses<TSample, TSampleChild, TSampleImage, TSampleFont>();
        TSample::LoadedLog.clear();
    }
};

TEST_F(ComponentStreamTest, EveryKindOfPropertyAndChildrenRoundTrip) {
    TSample Form(nullptr);
    Form.SetName("frmSample");
    Form.SetTag(102);
    Form.SetColor(0x8000000F);
    // Minus 2 to the power of 40 does not fit in 32 bits, so this property needs the 64-bit value
    // type.
    Form.SetBig(-(int64_t{1} << 40));
    Form.SetVisible(false);
    Form.SetAlign(saBottom);
    Form.SetStyle({ssBold, ssUnderline});
    Form.SetRatio(-0.1);
    Form.SetScale(1.5f);
    Form.SetAccel('&');
    // These 301 bytes are more than a one-byte length can count.
    Form.SetCaption(std::string(300, 'x') + "\xE8"); // a long string, Windows-1252
    Form.Lines()->Add("first");
    Form.Lines()->Add("");
    Form.Font()->SetSize(14);
    Form.Font()->SetFaceName("Arial");
    auto* Column = static_cast<TSampleItem*>(Form.Columns()->Add());
    Column->SetText("Name");
    static_cast<TSampleItem*>(Form.Columns()->Add())->SetWidth(0);
    auto* Child = new TSampleChild(&Form);
    Child->SetName("lblTitle");
    Child->SetTag(304);
    auto* Later = new TSample(&Form);
    Later->SetName("btnOK");
    // The child is streamed before btnOK exists on the reading side, so the reader has to keep the
    // name and resolve it later.
    Child->SetBuddy(Later); // a reference forward in the stream
    Form.SetBuddy(Child);
    Form.Picture()->GraphicClass = "TBitmap";
    // The zero and the 255 would expose a reader that stops at a zero byte or treats the data as
    // text.
    Form.Picture()->Bytes = {'B', 'M', 0, 255};
    Form.Codes = {1, -70000};

    auto Copy = Read(Write(&Form));
    // From here to the end of the test, Read names this pointer and hides the helper function of
    // the same name.
    auto* Read = dynamic_cast<TSample*>(Copy.get());
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->Name(), "frmSample");
    EXPECT_EQ(Read->Tag(), 102);
    EXPECT_EQ(Read->Color(), 0x8000000Fu);
    EXPECT_EQ(Read->Big(), -(int64_t{1} << 40));
    EXPECT_FALSE(Read->Visible());
    EXPECT_EQ(Read->Align(), saBottom);
    EXPECT_EQ(Read->Style(), (TSampleStyles{ssBold, ssUnderline}));
    EXPECT_EQ(Read->Ratio(), -0.1);
    EXPECT_EQ(Read->Scale(), 1.5f);
    EXPECT_EQ(Read->Accel(), '&');
    EXPECT_EQ(Read->Caption(), Form.Caption());
    // A fatal check, because the indexed access below needs the entries to exist.
    ASSERT_EQ(Read->Lines()->Count(), 2);
    EXPECT_EQ(Read->Lines()->Strings(0), "first");
    EXPECT_EQ(Read->Font()->Size(), 14);
    EXPECT_EQ(Read->Font()->FaceName(), "Arial");
    ASSERT_EQ(Read->Columns()->Count(), 2);
    EXPECT_EQ(static_cast<TSampleItem*>(Read->Columns()->Items(0))->Text(), "Name");
    EXPECT_EQ(static_cast<TSampleItem*>(Read->Columns()->Items(1))->Width(), 0);
    EXPECT_EQ(Read->Picture()->GraphicClass, "TBitmap");
    EXPECT_EQ(Read->Picture()->Bytes, (TBytes{'B', 'M', 0, 255}));
    EXPECT_EQ(Read->Codes, (std::vector<int>{1, -70000}));
    ASSERT_EQ(Read->ComponentCount(), 2);
    auto* ReadChild = dynamic_cast<TSampleChild*>(Read->FindComponent("lblTitle"));
    ASSERT_NE(ReadChild, nullptr);
    EXPECT_EQ(ReadChild->Tag(), 304);
    // The references must point at the copies, not at the components of the original form, so they
    // are compared with what the copy itself finds by name.
    EXPECT_EQ(ReadChild->Buddy(), Read->FindComponent("btnOK"));
    EXPECT_EQ(Read->Buddy(), ReadChild);
    // Loaded runs once per component, after every reference is resolved.
    EXPECT_EQ(TSample::LoadedLog,
              (std::vector<AnsiString>{"frmSample:lblTitle", "lblTitle:btnOK", "btnOK:-"}));
    // Both the root and its child must have left the loading and reading states once the call
    // returns.
    EXPECT_FALSE(Read->ComponentState().Contains(csLoading));
    EXPECT_FALSE(ReadChild->ComponentState().Contains(csReading));
}

TEST_F(ComponentStreamTest, ImageWithPictureDataIsWrittenInTheDocumentedLayout) {
    TSampleImage Image(nullptr);
    Image.SetWidth(105);
    Image.SetHeight(105);
    Image.Picture()->GraphicClass = "TBitmap";
    Image.Picture()->Bytes = {4, 0, 0, 0, 'B', 'M', 1, 2};
    // The binary length of 16 covers one length byte, the 7 letters of TBitmap and the 8 data
    // bytes. The 4, 0, 0, 0 at the front of the data is part of Bytes as set above, not something
    // the writer adds. The last two zeros end the properties and the children.
    TBytes Expected = TBytesBuilder()
                          .Header("TSampleImage", "")
                          .Str("Left")
                          .Raw({vaInt8, 0})
                          .Str("Top")
                          .Raw({vaInt8, 0})
                          .Str("Width")
                          .Raw({vaInt8, 105})
                          .Str("Height")
                          .Raw({vaInt8, 105})
                          .Str("Picture.Data")
                          .Raw({vaBinary})
                          .Int32(16)
                          .Str("TBitmap")
                          .Raw({4, 0, 0, 0, 'B', 'M', 1, 2})
                          .Raw({0, 0})
                          .Bytes();
    // Comparing whole streams also fixes the order of the properties and shows that zero Left and
    // Top are still written.
    EXPECT_EQ(Write(&Image), Expected);

    // Read back with no owner; the name stays empty.
    auto Copy = Read(Expected);
    auto* ReadImage = dynamic_cast<TSampleImage*>(Copy.get());
    ASSERT_NE(ReadImage, nullptr);
    EXPECT_EQ(ReadImage->Owner(), nullptr);
    EXPECT_EQ(ReadImage->Width(), 105);
    EXPECT_EQ(ReadImage->Picture()->GraphicClass, "TBitmap");
    EXPECT_EQ(ReadImage->Picture()->Bytes, (TBytes{4, 0, 0, 0, 'B', 'M', 1, 2}));
}

TEST_F(ComponentStreamTest, IntegersTakeTheSmallestValueType) {
    // The values sit at or near the edges of the types: -128 and 127 still fit one byte, 128 needs
    // two, -32769 is one below the 16-bit range and needs four, and 2 to the power of 32 needs
    // eight. The low byte comes first, so 128 is 80 00.
    struct Case {
        int64_t Value;
        TBytes Bytes;
    } Cases[] = {
        {-128, {vaInt8, 0x80}},
        {127, {vaInt8, 0x7F}},
        {128, {vaInt16, 0x80, 0x00}},
        {-32769, {vaInt32, 0xFF, 0x7F, 0xFF, 0xFF}},
        {int64_t{1} << 32, {vaInt64, 0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Case& C : Cases) {
        TMemoryStream Stream;
        TWriter(Stream).WriteInteger(C.Value);
        EXPECT_EQ(Stream.Bytes(), C.Bytes) << C.Value;
        Stream.SetPosition(0);
        EXPECT_EQ(TReader(Stream).ReadInt64(), C.Value);
    }
}

// Each value type the format names, read into the property that takes it.
TEST_F(ComponentStreamTest, EveryValueTypeIsReadIntoItsProperty) {
    uint8_t One[10];
    DoubleToExtended(1.0, One);
    TBytes Currency = {vaCurrency, 0x10, 0x27, 0, 0, 0, 0, 0, 0}; // 10000 = 1.0
    TBytes Date = {vaDate};
    double TwoAndHalf = 2.5;
    uint8_t DateBytes[8];
    // The copy takes the byte order of the host, which must be low byte first to match the stream.
    std::memcpy(DateBytes, &TwoAndHalf, 8);
    Date.insert(Date.end(), DateBytes, DateBytes + 8);

    // In the rows, 2C 01 is 0x012C, or 300, and 00 00 C0 3F is the single 1.5. A vaString has a
    // one-byte length and the longer string types a four-byte one, which counts 16-bit units for
    // vaWString and bytes for vaUTF8String. The surrogate pair D83D DE00 becomes one question mark
    // and the lone D800 another. The identifier saTOP shows that case is ignored.
    struct Case {
        const char* Property;
        TBytes Value;
        const char* Expected; // the property read back as text
    } Cases[] = {
        {"Tag", {vaInt16, 0x2C, 0x01}, "300"},
        {"Tag", {vaInt32, 0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
        {"Big", {vaInt64, 0, 0, 0, 0, 0, 0, 0, 0x80}, "-9223372036854775808"},
        {"Ratio",
         {vaExtended, One[0], One[1], One[2], One[3], One[4], One[5], One[6], One[7], One[8], One[9]},
         "1"},
        {"Ratio", {vaSingle, 0, 0, 0xC0, 0x3F}, "1.5"},
        {"Ratio", Currency, "1"},
        {"Ratio", Date, "2.5"},
        {"Ratio", {vaInt8, 3}, "3"},
        {"Caption", {vaString, 2, 'h', 'i'}, "hi"},
        {"Caption", {vaLString, 3, 0, 0, 0, 'a', 'b', 'c'}, "abc"},
        {"Caption", {vaWString, 2, 0, 0, 0, 'o', 0, 0xE8, 0}, "o\xE8"},
        {"Caption", {vaWString, 1, 0, 0, 0, 0xAC, 0x20}, "\x80"},                       // the euro sign
        {"Caption", {vaWString, 3, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8}, "??"}, // a pair, a lone half
        {"Caption", {vaUTF8String, 3, 0, 0, 0, 'a', 0xC3, 0xA8}, "a\xE8"},
        {"Align", {vaIdent, 5, 's', 'a', 'T', 'O', 'P'}, "saTop"},
        {"Visible", {vaFalse}, "False"},
        {"Style", {vaSet, 8, 's', 's', 'I', 't', 'a', 'l', 'i', 'c', 0}, "[ssItalic]"},
        {"Accel", {vaString, 1, '&'}, "&"},
    };
    for (const Case& C : Cases) {
        TSample Sample(nullptr);
        TBytesBuilder Stream;
        Stream.Header("TSample", "").Str(C.Property).Raw({});
        TBytes Bytes = Stream.Bytes();
        Bytes.insert(Bytes.end(), C.Value.begin(), C.Value.end());
        // The first zero ends the property list and the second the list of children.
        Bytes.insert(Bytes.end(), {0, 0});
        ReadInto(Bytes, &Sample);
        const TPropInfo* P = GetPropInfo(&Sample, C.Property);
        AnsiString Got;
        // The declared kind of the property, not the value type in the stream, picks the getter,
        // so several stream types can be checked against one property.
        switch (P->Kind) {
        case tkFloat: {
            char Text[32];
            // The %g format drops trailing zeros, so 1.0 reads as 1, the way the table spells it.
            std::snprintf(Text, sizeof(Text), "%g", GetFloatProp(&Sample, C.Property));
            Got = Text;
            break;
        }
        case tkEnumeration:
        case tkBoolean:
            Got = GetEnumProp(&Sample, C.Property);
            break;
        case tkSet:
            Got = GetSetProp(&Sample, C.Property);
            break;
        case tkString:
        case tkChar:
            Got = GetStrProp(&Sample, C.Property);
            break;
        default:
            Got = std::to_string(GetOrdProp(&Sample, C.Property));
        }
        // The first byte of the value is its type, which tells apart the rows that share a
        // property.
        EXPECT_EQ(Got, C.Expected) << C.Property << " from value type " << int(C.Value[0]);
    }
}

TEST_F(ComponentStreamTest, PrefixesListsCollectionsAndNilAreRead) {
    // The bytes 0xF2 and 0xF0 stand where a class name length would and open a prefix; 0xF2 is
    // followed by a position value, 0xF0 by none. A collection item may start with an order value,
    // here 7, before its vaList. One vaNull ends each item's properties and a further one ends the
    // collection.
    TBytes Bytes = TBytesBuilder()
                       .Raw({'T', 'P', 'F', '0', 0xF2, vaInt8, 3}) // a prefix carrying a child position
                       .Str("TSample")
                       .Str("frm")
                       .Str("Lines.Strings")
                       .Raw({vaList, vaString, 1, 'a', vaLString, 1, 0, 0, 0, 'b', vaNull})
                       .Str("Columns")
                       .Raw({vaCollection})
                       .Raw({vaInt8, 7, vaList})
                       .Str("Text")
                       .Raw({vaString, 1, 'x', vaNull}) // with an order value
                       .Raw({vaList})
                       .Str("Width")
                       .Raw({vaInt8, 9, vaNull})
                       .Raw({vaNull})
                       .Str("Buddy")
                       .Raw({vaNil})
                       .Raw({0})
                       .Raw({0xF0})
                       .Str("TSample")
                       .Str("Inner")
                       .Raw({0, 0}) // a child with an empty prefix
                       .Raw({0})
                       .Bytes();
    auto Root = Read(Bytes);
    auto* Sample = static_cast<TSample*>(Root.get());
    EXPECT_EQ(Sample->Lines()->Count(), 2);
    EXPECT_EQ(Sample->Lines()->Strings(1), "b");
    ASSERT_EQ(Sample->Columns()->Count(), 2);
    // The item with order value 7 still lands at place 0, so items are placed in stream order.
    EXPECT_EQ(static_cast<TSampleItem*>(Sample->Columns()->Items(0))->Text(), "x");
    EXPECT_EQ(static_cast<TSampleItem*>(Sample->Columns()->Items(1))->Width(), 9);
    EXPECT_NE(Sample->FindComponent("Inner"), nullptr);
}

TEST_F(ComponentStreamTest, ReadingIntoAnExistingRootReusesChildrenByName) {
    TSample Source(nullptr);
    Source.SetCaption("new");
    auto* Existing = new TSample(&Source);
    Existing->SetName("Edit1");
    Existing->SetTag(7);
    auto* Added = new TSampleChild(&Source);
    Added->SetName("Extra");
    TBytes Bytes = Write(&Source);

    TSample Target(nullptr);
    auto* Kept = new TSample(&Target);
    // Differs from the streamed Edit1 only in case, which must be enough for a match.
    Kept->SetName("EDIT1");
    ReadInto(Bytes, &Target);
    EXPECT_EQ(Target.Caption(), "new");
    ASSERT_EQ(Target.ComponentCount(), 2);
    // The same pointer shows that the child was filled in place and not replaced. Extra finds no
    // match by name and is created from its class.
    EXPECT_EQ(Target.Components(0), Kept);
    EXPECT_EQ(Kept->Tag(), 7);
    EXPECT_EQ(Target.Components(1)->ClassName(), "TSampleChild");
}

TEST_F(ComponentStreamTest, EventsAreBoundThroughTheRootsMethods) {
    // The stream holds only the name of the handler, which the reader looks up among the methods
    // published on the root.
    TBytes Bytes = TBytesBuilder()
                       .Header("TSample", "frm")
                       .Str("OnClick")
                       .Raw({vaIdent})
                       .Str("btnOKClick")
                       .Raw({0, 0})
                       .Bytes();
    TSample Form(nullptr);
    int Clicks = 0;
    // Publishing has to come before the read, which fails on a name it cannot find.
    Form.PublishMethod("btnOKClick", TNotifyEvent([&](TObject*) { ++Clicks; }));
    ReadInto(Bytes, &Form);
    ASSERT_TRUE(Form.OnClick);
    Form.OnClick(&Form);
    EXPECT_EQ(Clicks, 1);

    TSample Other(nullptr);
    EXPECT_THROW(ReadInto(Bytes, &Other), EReadError); // no such method
    // Now the name is found, but it holds an int, so the read must fail on the type.
    Other.PublishMethod("btnOKClick", 42);
    EXPECT_THROW(ReadInto(Bytes, &Other), EReadError); // not an event handler
}

TEST_F(ComponentStreamTest, ExtendedFloatsConvertExactly) {
    uint8_t Bytes[10];
    DoubleToExtended(1.0, Bytes);
    // The last two bytes are the exponent 0 plus the bias 16383, or 0x3FFF. The 0x80 before them
    // is the leading 1 bit of the significand, which this format stores explicitly.
    EXPECT_EQ(TBytes(Bytes, Bytes + 10), (TBytes{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
    // The value 1e-310 is below the normal range of a double but not of the ten-byte format, so it
    // has to be normalized on the way out and shifted back on the way in.
    for (double Value : {0.0, -0.0, 1e-310, -2.5, 1e300, 0.1, HUGE_VAL, -HUGE_VAL}) {
        DoubleToExtended(Value, Bytes);
        double Back = ExtendedToDouble(Bytes);
        EXPECT_EQ(Back, Value);
        // Zero and minus zero compare equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(Back), std::signbit(Value));
    }
    DoubleToExtended(NAN, Bytes);
    // NaN is not equal even to itself, which keeps it out of the loop above.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(Bytes)));
}

TEST_F(ComponentStreamTest, SkipValuePassesOverEveryValueType) {
    // One outer list holds all the values up to the final vaNull, so a single SkipValue must pass
    // over them together. Inside the collection, the first zero ends the item and the second the
    // collection.
    TBytes Values =
        TBytesBuilder()
            .Raw({vaList, vaInt8, 1, vaInt16, 1, 0, vaInt32, 1, 0, 0, 0, vaInt64, 1, 0, 0, 0, 0, 0, 0, 0})
            .Raw({vaExtended, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F, vaString, 1, 'a', vaIdent, 1, 'b'})
            .Raw({vaFalse, vaTrue, vaBinary, 2, 0, 0, 0, 1, 2, vaSet, 1, 'c', 0})
            .Raw({vaLString, 1, 0, 0, 0, 'd', vaNil, vaCollection, vaInt8, 0, vaList, 1, 'e', vaNil, 0, 0})
            .Raw({vaSingle, 0, 0, 0, 0, vaCurrency, 0, 0, 0, 0, 0, 0, 0, 0, vaDate, 0, 0, 0, 0, 0, 0, 0, 0})
            .Raw({vaWString, 1, 0, 0, 0, 'f', 0, vaUTF8String, 1, 0, 0, 0, 'g', vaNull})
            .Raw({vaInt8, 99})
            .Bytes();
    TMemoryStream Stream;
    Stream.WriteBuffer(Values.data(), static_cast<int64_t>(Values.size()));
    Stream.SetPosition(0);
    TReader Reader(Stream);
    Reader.SkipValue();
    // The 99 right after the list marks the spot: skipping a byte too many or too few would read
    // something else.
    EXPECT_EQ(Reader.ReadInteger(), 99);
}

// A valid stream to damage.
TBytes ValidStream() {
    TSample Form(nullptr);
    Form.SetName("frm");
    // At 260 characters the caption needs a four-byte length, so some cuts fall inside that length
    // and the long text.
    Form.SetCaption(std::string(260, 'c'));
    Form.Lines()->Add("line");
    Form.SetStyle({ssItalic});
    Form.Columns()->Add();
    Form.Picture()->GraphicClass = "TBitmap";
    Form.Picture()->Bytes = {1, 2, 3};
    auto* Child = new TSample(&Form);
    Child->SetName("Child");
    Form.SetBuddy(Child);
    return Write(&Form);
}

TEST_F(ComponentStreamTest, EveryTruncationRaisesAReadError) {
    TBytes Full = ValidStream();
    // Runs from the empty stream to one byte short of the whole. Even the last cut must fail,
    // since the missing byte is the zero that ends the root's children. The full length is checked
    // after the loop.
    for (size_t Length = 0; Length < Full.size(); ++Length) {
        TBytes Cut(Full.begin(), Full.begin() + static_cast<std::ptrdiff_t>(Length));
        EXPECT_THROW(Read(Cut), EReadError) << "cut at " << Length;
        // A fresh root for each cut, so that nothing a failed read has set carries over to the
        // next.
        TSample Existing(nullptr);
        EXPECT_THROW(ReadInto(Cut, &Existing), EReadError) << "cut at " << Length;
        // A failed read must also take the root out of the loading state, as the root lives on
        // with its caller.
        EXPECT_FALSE(Existing.ComponentState().Contains(csLoading));
        EXPECT_EQ(Existing.ComponentCount(), 0) << "a child created by a failed read stays behind";
    }
    EXPECT_NE(Read(Full), nullptr);
}

TEST_F(ComponentStreamTest, MalformedStreamsRaiseReadErrors) {
    // Puts one property into an otherwise complete stream, so that the name or value under test is
    // what makes the read fail.
    auto Property = [](const std::string& Name, std::initializer_list<int> Value) {
        return TBytesBuilder().Header("TSample", "frm").Str(Name).Raw(Value).Raw({0, 0}).Bytes();
    };
    // Children nested far deeper than any form.
    TBytesBuilder Deep;
    Deep.Header("TSample", "frm").Raw({0});
    // Each turn opens a child inside the one before: a class, an empty name and the zero that ends
    // its properties.
    for (int I = 0; I < 5000; ++I)
        Deep.Str("TSample").Str("").Raw({0});
    // Lengths are wrong in different ways. Four FF bytes are -1 as a signed number, and 0x40000000
    // wide characters would take 0x80000000 bytes, more than a signed 32-bit count can hold. In
    // the short binary the outer length of 2 is correct, but the class name inside claims 7
    // letters and has one.
    struct Case {
        const char* What;
        TBytes Bytes;
        bool FailsIntoExistingRoot = true; // an existing root ignores the class name
    } Cases[] = {
        {"empty", {}},
        {"bad signature",
         TBytesBuilder().Raw({'T', 'P', 'F', '1'}).Str("TSample").Str("").Raw({0, 0}).Bytes()},
        {"unknown class", TBytesBuilder().Header("TNoSuchClass", "").Raw({0, 0}).Bytes(), false},
        {"not a component", TBytesBuilder().Header("TSampleFont", "").Raw({0, 0}).Bytes(), false},
        {"unknown child class",
         TBytesBuilder().Header("TSample", "").Raw({0}).Str("TNope").Str("x").Raw({0, 0, 0}).Bytes()},
        {"invalid child name",
         TBytesBuilder().Header("TSample", "").Raw({0}).Str("TSample").Str("1x").Raw({0, 0, 0}).Bytes()},
        {"invalid root name", TBytesBuilder().Header("TSample", "a b").Raw({0, 0}).Bytes()},
        {"unknown property", Property("Nothing", {vaInt8, 1})},
        {"unknown nested property", Property("Font.Nothing", {vaInt8, 1})},
        {"dotted path through a non-object", Property("Tag.X", {vaInt8, 1})},
        {"string for an integer", Property("Tag", {vaString, 1, 'a'})},
        {"64-bit value for an integer", Property("Tag", {vaInt64, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"integer for a string", Property("Caption", {vaInt8, 1})},
        {"unknown enumeration identifier", Property("Align", {vaIdent, 3, 'a', 'b', 'c'})},
        {"unknown set element", Property("Style", {vaSet, 1, 'z', 0})},
        {"identifier for a boolean", Property("Visible", {vaIdent, 1, 'x'})},
        {"two characters for a char", Property("Accel", {vaString, 2, 'a', 'b'})},
        {"long string beyond the data", Property("Caption", {vaLString, 0xFF, 0xFF, 0, 0, 'a'})},
        {"negative long string length", Property("Caption", {vaLString, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"wide string beyond the data", Property("Caption", {vaWString, 0x00, 0x00, 0x00, 0x40, 'a', 0})},
        {"UTF-8 string beyond the data", Property("Caption", {vaUTF8String, 9, 0, 0, 0, 'a'})},
        {"binary beyond the data", Property("Picture.Data", {vaBinary, 0x10, 0, 0, 0, 7, 'T'})},
        {"binary of the wrong type", Property("Picture.Data", {vaString, 0})},
        {"defined property with a wrong value inside", Property("Codes", {vaList, vaString, 0, vaNull})},
        {"binary whose content is short", Property("Picture.Data", {vaBinary, 2, 0, 0, 0, 7, 'T'})},
        {"unknown value type", Property("Tag", {200})},
        {"list for a string list, unterminated", Property("Lines.Strings", {vaList, vaString, 1, 'a'})},
        {"collection for a non-collection", Property("Font", {vaCollection, 0})},
        {"collection item with an unknown property",
         Property("Columns", {vaCollection, vaList, 1, 'Q', vaInt8, 1, 0, 0})},
        {"reference in place of an owned object", Property("Font", {vaIdent, 3, 'f', 'r', 'm'})},
        {"nil in place of an owned object", Property("Font", {vaNil})},
        {"missing end of children", TBytesBuilder().Header("TSample", "frm").Raw({0}).Bytes()},
        {"children nested too deep", Deep.Bytes()},
    };
    for (const Case& C : Cases) {
        EXPECT_THROW(Read(C.Bytes), EReadError) << C.What;
        if (!C.FailsIntoExistingRoot)
            continue;
        // The second pass takes the path where the root already exists, which must refuse the same
        // bytes and drop the children it had created.
        TSample Existing(nullptr);
        EXPECT_THROW(ReadInto(C.Bytes, &Existing), EReadError) << C.What;
        EXPECT_EQ(Existing.ComponentCount(), 0) << C.What;
    }
}

TEST_F(ComponentStreamTest, ErrorsOfSettersBecomeReadErrorsNamingTheProperty) {
    // As a vaInt8, 0xFF is -1, which the Size setter refuses. The two zeros after it end the
    // properties and the children.
    TBytes Bytes =
        TBytesBuilder().Header("TSample", "frm").Str("Font.Size").Raw({vaInt8, 0xFF, 0, 0}).Bytes();
    // Caught by hand because the text matters too: the root name and the dotted property path come
    // first, then the setter's own message.
    try {
        Read(Bytes);
        FAIL() << "no exception";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message, "Error reading frm.Font.Size: Invalid size -1");
    }
}

TEST_F(ComponentStreamTest, ValuesNestedTooDeeplyAreRefused) {
    TMemoryStream Stream;
    // Each byte opens a list inside the one before, 100000 levels deep. A reader that followed
    // them by plain recursion could run out of stack, so it has to stop with an error first.
    TBytes Lists(100000, vaList);
    Stream.WriteBuffer(Lists.data(), static_cast<int64_t>(Lists.size()));
    Stream.SetPosition(0);
    TReader Reader(Stream);
    EXPECT_THROW(Reader.SkipValue(), EReadError);
}

// The fuzzer's seeds are valid streams, so that fuzzing starts from every value type.
TEST_F(ComponentStreamTest, FuzzSeedsReadCleanly) {
    // The names are listed here and not gathered from the directory, so a new seed is checked only
    // once it is added.
    for (const char* Seed : {"form", "image", "nested", "defined"}) {
        TMemoryStream Stream;
        Stream.LoadFromFile(std::string(KV_SOURCE_DIR) + "/tests/fuzz/corpus/component_stream/" + Seed);
        std::unique_ptr<TComponent> Root;
        // The pointer takes over the root inside the check, so it is freed at the end of each
        // turn.
        EXPECT_NO_THROW(Root.reset(ReadComponentFromStream(Stream))) << Seed;
    }
}

} // namespace
