#include "framework/Reader.h"
#include "framework/Writer.h"
#include "localisation/LxDictionary.h"
#include "localisation/LxTargets.h"
#include "localisation/LxTranslator.h"
#include "rtl/Stream.h"

#include <gtest/gtest.h>

namespace {

TEST(LxTargets, Matching) {
    struct Case {
        const char* ItemClass;
        const char* ItemProperty;
        const char* Class;
        const char* Property;
        bool Matches;
    };
    const Case Cases[] = {
        {"", "Caption", "TLabel", "Caption", true},     {"", "caption", "TForm1", "CAPTION", true},
        {"TMemo", "Text", "TMemo", "Text", true},       {"TMemo", "Text", "TMyMemo", "Text", false},
        {"TMemo", "", "TMemo", "Lines", true},          {"", "", "TMemo", "Lines", false},
        {"TLabel", "Hint", "TLabel", "Caption", false},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(
            TLxTargetProperties::DoesMatch({C.ItemClass, C.ItemProperty, lxttInclude}, C.Class, C.Property),
            C.Matches)
            << C.ItemClass << "." << C.ItemProperty << " on " << C.Class << "." << C.Property;
}

TEST(LxTargets, ExcludesWinOverIncludes) {
    TLxTargetProperties Targets;
    Targets.Add({"", "Caption", lxttInclude});
    Targets.Add({"", "Hint", lxttInclude});
    EXPECT_TRUE(Targets.IsPropertyInTargets("TButton", "Caption"));
    EXPECT_FALSE(Targets.IsPropertyExcluded("TButton", "Caption"));
    Targets.Add({"TButton", "", lxttExclude});
    EXPECT_FALSE(Targets.IsPropertyInTargets("TButton", "Caption"));
    EXPECT_FALSE(Targets.IsPropertyInTargets("TButton", "Hint"));
    EXPECT_TRUE(Targets.IsPropertyInTargets("TLabel", "Caption"));
    Targets.Delete(2);
    EXPECT_TRUE(Targets.IsPropertyInTargets("TButton", "Caption"));
    EXPECT_FALSE(Targets.IsObjectInTargets("TButton"));
    Targets.Add({"TPanel", "", lxttInclude});
    EXPECT_TRUE(Targets.IsObjectInTargets("tpanel"));
}

TEST(LxTargets, StreamRoundTripWithStarsAndNoDuplicates) {
    TLxTargetProperties Targets;
    Targets.Add({"", "Caption", lxttInclude});
    Targets.Add({"TMemo", "Text", lxttInclude});
    Targets.Add({"TLabel", "", lxttExclude});
    TMemoryStream Stream;
    TWriter Writer(Stream);
    Targets.WriteTargets(Writer);
    Targets.WriteTargets(Writer);
    Stream.SetPosition(0);
    EXPECT_EQ(Stream.Bytes()[0], vaList);

    TLxTargetProperties Read;
    TReader Reader(Stream);
    Read.ReadTargets(Reader);
    Read.ReadTargets(Reader); // the same items again
    ASSERT_EQ(Read.GetCount(), 3);
    EXPECT_TRUE(Read.IsEqual(Targets));
    EXPECT_EQ(Read.GetItems(0).ClassName, "");
    EXPECT_EQ(Read.GetItems(2).PropertyName, "");
    EXPECT_EQ(Read.GetItems(2).Type, lxttExclude);
    EXPECT_FALSE(Read.IsPropertyInTargets("TLabel", "Caption"));
}

TEST(LxTargets, TranslatorStoresItsTargetsInItsComponentStream) {
    TLxTranslator Written(nullptr);
    Written.SetName("LxTranslator1");
    Written.SetDictionaryName("Dictionary1");
    Written.Targets()->Add({"", "Caption", lxttInclude});
    Written.Targets()->Add({"TMemo", "Text", lxttInclude});
    TMemoryStream Stream;
    WriteComponentToStream(Stream, &Written);
    Stream.SetPosition(0);
    TLxTranslator Read(nullptr);
    ReadComponentFromStream(Stream, &Read);
    EXPECT_EQ(Read.DictionaryName(), "Dictionary1");
    EXPECT_TRUE(Read.Targets()->IsEqual(*Written.Targets()));

    TLxTranslator Empty(nullptr);
    TMemoryStream Nothing;
    WriteComponentToStream(Nothing, &Empty);
    const auto& Bytes = Nothing.Bytes();
    EXPECT_EQ(std::search(Bytes.begin(), Bytes.end(), std::begin("TargetsData"), std::end("TargetsData") - 1),
              Bytes.end())
        << "an empty list is not stored";
}

TEST(LxTargets, NewerStreamVersionIsRefused) {
    TMemoryStream Stream;
    TWriter Writer(Stream);
    Writer.WriteListBegin();
    Writer.WriteInteger(2);
    Writer.WriteInteger(0);
    Writer.WriteListEnd();
    Stream.SetPosition(0);
    TReader Reader(Stream);
    TLxTargetProperties Targets;
    try {
        Targets.ReadTargets(Reader);
        FAIL();
    } catch (const ELxError& E) {
        EXPECT_EQ(E.Message, "Unknown target properties data version: 2");
    }
}

} // namespace
