/*
 * Checks the run-time type information through the sample components: class ancestry, the table of
 * published properties, access to values by property name, and creation of objects from class
 * names. The property tests make an ownerless sample object, reach it through free functions that
 * take the object and a name, and compare the outcome with its typed accessors or with a second
 * read by name. The tests pass no objects to each other, but the class registry belongs to the
 * process, so what the last test registers there outlives it unless taken out again.
 */
#include "framework/TypeInfo.h"
#include "framework/ClassRegistry.h"
#include "framework/Component.h"
#include "framework/FilerExceptions.h"
#include "framework/SampleComponents.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(TypeInfoTest, ClassNamesParentsAndInheritance) {
    TSampleChild Child(nullptr);
    EXPECT_EQ(Child.ClassName(), "TSampleChild");
    EXPECT_EQ(Child.ClassType().Parent(), &TSample::StaticClassInfo());
    EXPECT_TRUE(Child.InheritsFrom(TComponent::StaticClassInfo()));
    // The text form of the check ignores case, and it reaches ancestors at any depth, not just the
    // direct parent.
    EXPECT_TRUE(Child.InheritsFrom("tcomponent"));
    EXPECT_TRUE(Child.InheritsFrom("TObject"));
    EXPECT_TRUE(Child.InheritsFrom("TPersistent"));
    EXPECT_FALSE(TSample::StaticClassInfo().InheritsFrom(TSampleChild::StaticClassInfo()));
    EXPECT_FALSE(Child.InheritsFrom("TSampleFont"));
}

TEST(TypeInfoTest, PropertiesComeInDeclarationOrderAncestorsFirstWithTheirKinds) {
    TSampleChild Child(nullptr);
    std::vector<std::pair<AnsiString, TTypeKind>> Seen;
    for (const TPropInfo* P : Child.ClassType().Properties())
        Seen.emplace_back(P->Name, P->Kind);
    // The whole vector is compared, so adding, removing, renaming or reordering a published
    // property of the sample classes or their ancestors means changing this list too.
    EXPECT_EQ(Seen, (std::vector<std::pair<AnsiString, TTypeKind>>{
                        {"Name", tkString},
                        {"Tag", tkInteger},
                        {"Color", tkInteger},
                        {"Big", tkInt64},
                        {"Visible", tkBoolean},
                        {"Align", tkEnumeration},
                        {"Style", tkSet},
                        {"Ratio", tkFloat},
                        {"Scale", tkFloat},
                        {"Accel", tkChar},
                        {"Caption", tkString},
                        {"Lines", tkStringList},
                        {"Font", tkClass},
                        {"Buddy", tkClass},
                        {"Columns", tkClass},
                        {"Picture", tkClass},
                        {"Count", tkInteger},
                        {"OnClick", tkMethod},
                    }));
    EXPECT_EQ(GetPropInfo(&Child, "align")->EnumType->Identifier(2), "saBottom");
    EXPECT_EQ(GetPropInfo(&Child, "Font")->PropClass, &TSampleFont::StaticClassInfo());
    // Looking up an unknown name gives null here, while the value functions throw for one.
    EXPECT_EQ(GetPropInfo(&Child, "Missing"), nullptr);
}

TEST(TypeInfoTest, PropListFiltersByKindAndTellsReadOnlyProperties) {
    TSample S(nullptr);
    std::vector<AnsiString> Names;
    // The kinds act as a filter only: the result keeps declaration order, so the integer Tag comes
    // between the strings Name and Caption. Big is left out because tkInt64 is a kind apart from
    // tkInteger.
    for (const TPropInfo* P : GetPropList(&S, {tkString, tkStringList, tkInteger}))
        Names.push_back(P->Name + (P->IsWritable() ? "" : " (read-only)"));
    EXPECT_EQ(Names,
              (std::vector<AnsiString>{"Name", "Tag", "Color", "Caption", "Lines", "Count (read-only)"}));
}

TEST(TypeInfoTest, ValuesRoundTripByName) {
    TSample S(nullptr);
    SetOrdProp(&S, "Tag", 507);
    // As a signed 32-bit number this is -2147483633, and the read by name below gives that
    // negative value, while the typed accessor gives the unsigned 0x8000000F.
    SetOrdProp(&S, "Color", static_cast<int32_t>(0x8000000F));
    // Bit 40 lies beyond 32 bits, so a path that narrowed the value to an int would read back 0.
    SetOrdProp(&S, "Big", int64_t{1} << 40);
    SetEnumProp(&S, "Visible", "false");
    SetEnumProp(&S, "Align", "SATOP");
    // The space after the comma is accepted on input but is not kept: the set reads back as
    // "[ssBold,ssUnderline]".
    SetSetProp(&S, "Style", "[ssBold, ssUnderline]");
    SetFloatProp(&S, "Ratio", 2.5);
    SetStrProp(&S, "Accel", "&");
    SetStrProp(&S, "Caption", "Ciao");
    SetStrProp(&S, "Name", "lblTitle");
    EXPECT_EQ(S.Tag(), 507);
    EXPECT_EQ(S.Color(), 0x8000000Fu);
    EXPECT_EQ(GetOrdProp(&S, "Color"), static_cast<int32_t>(0x8000000F)); // 32 bits keep their pattern
    EXPECT_EQ(GetOrdProp(&S, "Big"), int64_t{1} << 40);
    EXPECT_EQ(GetEnumProp(&S, "Visible"), "False");
    EXPECT_EQ(GetEnumProp(&S, "Align"), "saTop");
    EXPECT_EQ(GetSetProp(&S, "Style"), "[ssBold,ssUnderline]");
    EXPECT_EQ(GetFloatProp(&S, "Ratio"), 2.5);
    EXPECT_EQ(GetStrProp(&S, "Accel"), "&");
    EXPECT_EQ(GetStrProp(&S, "Caption"), "Ciao");
    EXPECT_EQ(S.Name(), "lblTitle");
    // Nothing here sets Count, which is read-only; 42 comes from the sample itself.
    EXPECT_EQ(GetOrdProp(&S, "Count"), 42);
}

TEST(TypeInfoTest, ObjectsStringListsAndEventsByName) {
    TSample S(nullptr);
    // The object returned is the sample's own font, not a copy, so a size set through this pointer
    // shows in S.Font(). Points reaches the same value as Size.
    auto* Font = dynamic_cast<TSampleFont*>(GetObjectProp(&S, "Font"));
    ASSERT_NE(Font, nullptr);
    SetOrdProp(Font, "Size", 12);
    EXPECT_EQ(S.Font()->Size(), 12);
    SetOrdProp(Font, "Points", 13);
    EXPECT_EQ(GetOrdProp(Font, "Size"), 13);
    const TPropInfo* Lines = GetPropInfo(&S, "Lines");
    Lines->SetLines(&S, {"one", "two"});
    EXPECT_EQ(Lines->GetLines(&S), (std::vector<AnsiString>{"one", "two"}));
    TComponent Other(nullptr);
    SetObjectProp(&S, "Buddy", &Other);
    EXPECT_EQ(S.Buddy(), &Other);
    SetObjectProp(&S, "Buddy", nullptr);
    EXPECT_EQ(S.Buddy(), nullptr);
    EXPECT_THROW(SetObjectProp(&S, "Font", &Other), EPropertyConvertError); // not a TSampleFont

    int Clicks = 0;
    // The event travels in a std::any, which matches exact types only, so the lambda is wrapped in
    // TNotifyEvent first; a bare lambda would be held under its own type.
    SetMethodProp(&S, "OnClick", TNotifyEvent([&](TObject*) { ++Clicks; }));
    S.OnClick(&S);
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(std::any_cast<TNotifyEvent>(GetMethodProp(&S, "OnClick")));
    EXPECT_THROW(SetMethodProp(&S, "OnClick", std::any(42)), EPropertyConvertError);
}

TEST(TypeInfoTest, MisuseRaisesPropertyErrors) {
    TSample S(nullptr);
    // An unknown name raises EPropertyError; a known property with the wrong kind, no setter or an
    // unusable value raises EPropertyConvertError.
    EXPECT_THROW(GetOrdProp(&S, "Nothing"), EPropertyError);
    EXPECT_THROW(GetStrProp(&S, "Tag"), EPropertyConvertError);
    EXPECT_THROW(SetOrdProp(&S, "Count", 1), EPropertyConvertError);
    EXPECT_THROW(SetEnumProp(&S, "Align", "saLeft"), EPropertyConvertError);
    EXPECT_THROW(SetSetProp(&S, "Style", "[ssStrike]"), EPropertyConvertError);
    EXPECT_THROW(SetStrProp(&S, "Accel", "ab"), EPropertyConvertError);
}

TEST(TypeInfoTest, RegistryFindsAndCreatesClassesByName) {
    RegisterClasses<TSample, TSampleChild>();
    RegisterClass(TSample::StaticClassInfo()); // twice is harmless
    TComponent Owner(nullptr);
    // The new object belongs to Owner, which frees it, so no smart pointer holds it; the font
    // below is created without an owner and needs one.
    TPersistent* Made = FindClass("tsamplechild").Create(&Owner);
    EXPECT_EQ(Made->ClassName(), "TSampleChild");
    EXPECT_EQ(Owner.ComponentCount(), 1);
    EXPECT_EQ(GetClass("TNothing"), nullptr);
    EXPECT_THROW(FindClass("TNothing"), EClassNotFound);
    EXPECT_THROW(TComponent::StaticClassInfo().Parent()->Create(), EClassNotFound); // TPersistent is abstract
    // Creating from the class information needs no registration: this test never registers
    // TSampleFont.
    auto Font = std::unique_ptr<TPersistent>(TSampleFont::StaticClassInfo().Create());
    EXPECT_EQ(Font->ClassName(), "TSampleFont");
    UnRegisterClass(TSampleChild::StaticClassInfo());
    EXPECT_EQ(GetClass("TSampleChild"), nullptr);
}

} // namespace
