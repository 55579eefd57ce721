// Objects written by class name, lists that keep their items in streams and files, and a list inside a
// component stream.
#include "framework/ClassRegistry.h"
#include "framework/Component.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "support/TempDir.h"
#include "ziparchive/ObjectContainers.h"
#include "ziparchive/ObjectRegistry.h"

#include <gtest/gtest.h>

namespace {

// Exercises the stream format of registered objects and of the lists that hold them. An object is
// stored as a length byte, its class name and whatever the registered write handler adds; a list
// puts its flags and a count before its items. The tests compare raw bytes, feed in hand-made
// damaged data and check who owns the items afterwards. Reading a stamp needs its class
// registered, so the tests call the registration helper first.
class TStamp : public TPersistent {
    KV_CLASS(TStamp, TPersistent)
public:
    TStamp() = default;
    TStamp(int V, AnsiString T) : Value(V), Text(std::move(T)) {}
    int Value = 0;
    AnsiString Text;
};

// Published so that it has class info, but not passed to DoRegisterClass, which makes it the class
// that writing must refuse.
class TUnregistered : public TPersistent {
    KV_CLASS(TUnregistered, TPersistent)
};

// Registered by one test only, so that test sees it unknown first whatever ran before it.
class TLateStamp : public TStamp {
    KV_CLASS(TLateStamp, TStamp)
};

// Stamps ordered by value.
class TStampList : public TSortedObjectList {
public:
    explicit TStampList(TDuplicates Duplicates = TDuplicates::dupError) : TSortedObjectList(Duplicates) {}
    // Orders stamps by value alone, so two with the same value are duplicates whatever their text.
    // Both arguments must be stamps, as the casts are unchecked.
    int Compare(TObject* A, TObject* B) const override {
        return static_cast<TStamp*>(A)->Value - static_cast<TStamp*>(B)->Value;
    }
};

class THolder : public TComponent {
    KV_CLASS(THolder, TComponent)
public:
    explicit THolder(TComponent* AOwner) : TComponent(AOwner) {}
    // The list is exposed without a setter, so loading a holder fills the list it was built with
    // instead of replacing it.
    TObjectList* Items() { return &FItems; }

private:
    TObjectList FItems;
};

// Stores a stamp as two value bytes, low first, two zero bytes, a text length byte and the text.
// Only values from 0 to 65535 and texts of up to 255 characters come back unchanged. Several tests
// call this, so registering the same class again has to be accepted.
void RegisterStamp() {
    DoRegisterClass(
        [](TPersistent* Object, TStream& Stream) {
            auto* stamp = static_cast<TStamp*>(Object);
            uint8_t bytes[5];
            Stream.ReadBuffer(bytes, 5);
            stamp->Value = bytes[0] | bytes[1] << 8;
            stamp->Text.assign(bytes[4], '\0');
            Stream.ReadBuffer(stamp->Text.data(), bytes[4]);
        },
        [](TPersistent* Object, TStream& Stream) {
            auto* stamp = static_cast<TStamp*>(Object);
            const uint8_t bytes[5] = {static_cast<uint8_t>(stamp->Value),
                                      static_cast<uint8_t>(stamp->Value >> 8), 0, 0,
                                      static_cast<uint8_t>(stamp->Text.size())};
            Stream.WriteBuffer(bytes, 5);
            Stream.WriteBuffer(stamp->Text.data(), static_cast<int64_t>(stamp->Text.size()));
        },
        TStamp::StaticClassInfo());
}

std::string Bytes(TMemoryStream& Stream) {
    return std::string(Stream.Bytes().begin(), Stream.Bytes().end());
}

// Copies values and texts, so lists can be compared by content and order even though loading
// creates new objects. The items must all be stamps.
std::vector<std::pair<int, std::string>> Contents(const TObjectList& List) {
    std::vector<std::pair<int, std::string>> items;
    for (int i = 0; i < List.Count(); ++i) {
        auto* stamp = static_cast<TStamp*>(List.Get(i));
        items.emplace_back(stamp->Value, stamp->Text);
    }
    return items;
}

// Returns the message of an E thrown by the action. An exception of another type passes through to
// the test framework, and a quiet return gives a text that matches no expected message.
template <class E>
std::string MessageOf(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const E& e) {
        return e.Message;
    }
    return "no exception";
}

} // namespace

KV_PUBLISHED(TStamp) {}
KV_PUBLISHED(TUnregistered) {}
KV_PUBLISHED(TLateStamp) {}
KV_PUBLISHED(THolder) {
    KV_READONLY_PROPERTY(Items);
}

TEST(ObjectRegistry, WritesAndReadsObjectsByClassName) {
    EXPECT_FALSE(IsRegistered(TLateStamp::StaticClassInfo()));
    // A class may be registered without handlers; that is enough for IsRegistered.
    DoRegisterClass(nullptr, nullptr, TLateStamp::StaticClassInfo());
    EXPECT_TRUE(IsRegistered(TLateStamp::StaticClassInfo()));
    RegisterStamp();
    EXPECT_TRUE(IsRegistered(TStamp::StaticClassInfo()));

    TStamp stamp(0x1234, "ab");
    TMemoryStream stream;
    WriteObjectToStream(&stamp, stream);
    // 14 bytes: length 6 and the six letters of the name, then 34 12 for 0x1234, two zeros, length
    // 2 and "ab". The literal is split because "a" and "b" are hex digits and would extend the
    // escape before them; the explicit length keeps the embedded zeros.
    EXPECT_EQ(Bytes(stream), std::string("\x06TStamp\x34\x12\0\0\x02"
                                         "ab",
                                         14));
    stream.SetPosition(0);
    std::unique_ptr<TPersistent> read(ReadObjectFromStream(stream));
    ASSERT_NE(dynamic_cast<TStamp*>(read.get()), nullptr);
    EXPECT_EQ(static_cast<TStamp*>(read.get())->Value, 0x1234);
    EXPECT_EQ(static_cast<TStamp*>(read.get())->Text, "ab");
    std::unique_ptr<TPersistent> copy(CopyOf(&stamp));
    EXPECT_EQ(static_cast<TStamp*>(copy.get())->Text, "ab");
    EXPECT_NE(copy.get(), &stamp);

    TUnregistered stranger;
    TObject plain;
    struct TCase {
        const char* What;
        std::function<void()> Action;
        std::string Message;
    } cases[] = {
        {"nil written", [&] { WriteObjectToStream(nullptr, stream); }, "Nil Source Class!"},
        {"nil copied", [&] { delete CopyOf(nullptr); }, "Nil Source Class!"},
        {"not registered", [&] { WriteObjectToStream(&stranger, stream); },
         "Source Class <TUnregistered> not registered"},
        {"not persistent", [&] { WriteObjectToStream(&plain, stream); },
         "Source Class <TObject> not registered"},
        {"unknown name read",
         [&] {
             TStringStream named("\x07TNobody");
             delete ReadObjectFromStream(named);
         },
         "Class <TNobody> not registered"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MessageOf<EClassNotFound>(c.Action), c.Message) << c.What;
    // Eight bytes hold the name and only the first of the five bytes the read handler asks for.
    TStringStream cut(std::string("\x06TStamp\x34", 8));
    EXPECT_THROW(delete ReadObjectFromStream(cut), EReadError) << "the object's data ends early";
}

TEST(ObjectList, KeepsItsItemsInAFileAndASortedListItsOrder) {
    RegisterStamp();
    kvtest::TempDir dir;
    {
        // The stamps live on the stack and go before the list does, so the list must not own them.
        TObjectList list(false, 4);
        TStamp a(3, "three"), b(1, "one");
        list.AddObject(&a);
        list.AddObject(&b);
        list.SaveToStream(dir.Path("list.bin"));
    }
    TObjectList loaded(dir.Path("list.bin"));
    EXPECT_FALSE(loaded.OwnsItems());
    EXPECT_EQ(Contents(loaded), (std::vector<std::pair<int, std::string>>{{3, "three"}, {1, "one"}}));
    loaded.SetOwnsItems(true); // the loaded stamps are ours to free

    TStampList sorted(TDuplicates::dupAccept);
    for (int v : {5, 2, 5})
        sorted.AddObject(new TStamp(v, std::to_string(v)));
    TMemoryStream stream;
    sorted.WriteData(stream);
    EXPECT_EQ(stream.Bytes()[0], static_cast<uint8_t>(TDuplicates::dupAccept));
    stream.SetPosition(0);
    // Starts out refusing duplicates; the mode in the data has to replace that before the items go
    // in, or the second 5 would raise an error.
    TStampList read;
    read.ReadData(stream);
    EXPECT_EQ(read.Duplicates(), TDuplicates::dupAccept);
    EXPECT_EQ(Contents(read), (std::vector<std::pair<int, std::string>>{{2, "2"}, {5, "5"}, {5, "5"}}));
}

TEST(ObjectList, DamagedDataEndsInAnErrorWithoutLeaks) {
    RegisterStamp();
    // Twelve bytes: seven for the name, then value 1 and an empty text.
    const std::string oneStamp = std::string("\x06TStamp\x01\0\0\0\0", 12);
    // Plain data is an owns-items byte, a four-byte count with the low byte first, then the items;
    // sorted data has a duplicates byte in front. So 01 FF FF FF 7F announces 2147483647 items,
    // and 01 02 00 00 00 with one stamp runs out at the second.
    struct TCase {
        const char* What;
        std::string Data;
        bool Sorted;
    } cases[] = {
        {"a count beyond every list", std::string("\x01\xFF\xFF\xFF\x7F", 5), false},
        {"a negative count", std::string("\x01\xFF\xFF\xFF\xFF", 5), false},
        {"fewer items than counted", std::string("\x01\x02\0\0\0", 5) + oneStamp, false},
        {"no duplicates mode", std::string("\x07\x01\x01\0\0\0", 6) + oneStamp, true},
        {"an equal key where duplicates are refused",
         std::string("\x02\x01\x02\0\0\0", 6) + oneStamp + oneStamp, true},
    };
    for (const TCase& c : cases) {
        TStringStream stream(c.Data);
        std::unique_ptr<TObjectList> list =
            c.Sorted ? std::unique_ptr<TObjectList>(new TStampList) : std::make_unique<TObjectList>();
        EXPECT_THROW(list->ReadData(stream), Exception) << c.What;
        EXPECT_EQ(list->Count(), 0) << c.What << ": what was read is freed again";
    }
}

// Loaded from a file that ends before its count, whoever the data says owns the items: the list never comes
// to be, and the stamps it had read are freed (the leak checker at exit sees any that are not).
TEST(ObjectList, ALoadThatEndsEarlyFreesWhatItRead) {
    RegisterStamp();
    kvtest::TempDir dir;
    // A count of 3 followed by only two stamps, so the load fails after two objects exist.
    const std::string twoOfThree = std::string("\x03\0\0\0", 4) + std::string("\x06TStamp\x01\0\0\0\0", 12) +
                                   std::string("\x06TStamp\x02\0\0\0\0", 12);
    for (const char owns : {'\0', '\1'}) {
        {
            TFileStream file(dir.Path("cut.bin"), fmCreate);
            file.WriteBuffer(&owns, 1);
            file.WriteBuffer(twoOfThree.data(), int64_t(twoOfThree.size()));
        }
        EXPECT_THROW(TObjectList list(dir.Path("cut.bin")), EReadError) << int(owns);
    }
}

// Items read into a list that already holds some: those stay whose they were, so the list keeps its own
// owns-items flag whatever the data says; items read into a list that does not own its items are the
// caller's.
TEST(ObjectList, ReadingIntoAListThatHoldsItemsKeepsWhoOwnsThem) {
    RegisterStamp();
    // One item with value 2 and no text, behind the given owns-items byte; 17 bytes in all.
    const auto oneStamp = [](char owns) {
        return std::string(1, owns) + std::string("\x01\0\0\0", 4) +
               std::string("\x06TStamp\x02\0\0\0\0", 12);
    };
    {
        TObjectList list;
        list.AddObject(new TStamp(1, "ours"));
        TStringStream stream(oneStamp('\0'));
        list.ReadData(stream);
        EXPECT_TRUE(list.OwnsItems()) << "the list still frees both";
        EXPECT_EQ(Contents(list), (std::vector<std::pair<int, std::string>>{{1, "ours"}, {2, ""}}));
    }
    {
        TStamp mine(1, "mine");
        TObjectList list(false, 0);
        list.AddObject(&mine);
        TStringStream stream(oneStamp('\1'));
        list.ReadData(stream);
        EXPECT_FALSE(list.OwnsItems()) << "the list never frees the caller's stamp";
        ASSERT_EQ(Contents(list), (std::vector<std::pair<int, std::string>>{{1, "mine"}, {2, ""}}));
        // The list does not own its items, so the stamp created by reading has to be freed here;
        // the one at index 0 is on the stack.
        delete list.Get(1);
    }
    {
        TObjectList list;
        list.AddObject(new TStamp(1, "ours"));
        // Ten bytes end inside the class name: five for flag and count, the length 6, then just
        // "TSta".
        TStringStream cut(oneStamp('\0').substr(0, 10));
        EXPECT_THROW(list.ReadData(cut), EReadError);
        EXPECT_TRUE(list.OwnsItems());
        EXPECT_EQ(Contents(list), (std::vector<std::pair<int, std::string>>{{1, "ours"}})) << "as it was";
    }
}

TEST(ObjectList, TravelsInsideAComponentStream) {
    RegisterStamp();
    // Reading creates the holder from its class name, so the component class needs registering as
    // well as the item class.
    RegisterClasses<THolder>();
    THolder source(nullptr);
    source.SetName("Holder");
    source.Items()->AddObject(new TStamp(7, "seven"));
    TMemoryStream stream;
    WriteComponentToStream(stream, &source);
    const std::string bytes = Bytes(stream);
    EXPECT_NE(bytes.find("Items.ObjectContainer"), std::string::npos);
    stream.SetPosition(0);
    std::unique_ptr<TComponent> read(ReadComponentFromStream(stream));
    auto* holder = dynamic_cast<THolder*>(read.get());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(Contents(*holder->Items()), (std::vector<std::pair<int, std::string>>{{7, "seven"}}));

    THolder empty(nullptr);
    empty.SetName("Empty");
    TMemoryStream emptyStream;
    WriteComponentToStream(emptyStream, &empty);
    EXPECT_EQ(Bytes(emptyStream).find("ObjectContainer"), std::string::npos) << "an empty list is not stored";
}
