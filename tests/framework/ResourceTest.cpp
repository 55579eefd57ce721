#include "framework/Resources.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceTest, ResourcesAreFoundByNameAndTypeIgnoringCase) {
    const TResourceEntry* Form = FindResource("TFRMSAMPLE", "rcdata");
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Size, 768u);
    for (size_t I = 0; I < Form->Size; ++I)
        ASSERT_EQ(Form->Data[I], I % 256) << I;
    const TResourceEntry* Dictionary = FindResource("TfrmSample", "LXDICT");
    ASSERT_NE(Dictionary, nullptr);
    EXPECT_EQ(Dictionary->Size, 0u); // same name, other type, other resource
    EXPECT_EQ(FindResource("TfrmSample", RT_BITMAP), nullptr);
    EXPECT_EQ(FindResource("TfrmOther", RT_RCDATA), nullptr);
}

TEST(ResourceTest, ResourceStreamReadsTheBytesAndRefusesWrites) {
    TResourceStream Stream("tfrmsample", RT_RCDATA);
    EXPECT_EQ(Stream.Size(), 768);
    uint8_t Bytes[3];
    // Reading from 255 crosses the point where the pattern wraps: offsets 255 and 256 hold 255 and
    // 0.
    Stream.SetPosition(255);
    Stream.ReadBuffer(Bytes, 3);
    EXPECT_EQ(Bytes[0], 255);
    EXPECT_EQ(Bytes[1], 0);
    EXPECT_THROW(Stream.WriteBuffer(Bytes, 1), EStreamError);
    TResourceStream Empty("Empty", RT_RCDATA);
    EXPECT_EQ(Empty.Size(), 0);
    // Caught by hand because the message is checked as well as the type.
    try {
        TResourceStream Missing("Nothing", RT_RCDATA);
        FAIL() << "no exception";
    } catch (const EResNotFound& E) {
        EXPECT_EQ(E.Message, "Resource Nothing not found");
    }
}

} // namespace
