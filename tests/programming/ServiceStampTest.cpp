// The service-data markers of the testers' firmware images: finding the variant names before the data field,
// and stamping address, serial number and expiry date over their placeholders.
#include "programming/ServiceStamp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Image = std::vector<std::uint8_t>;

const std::string DataField = "\x17NumSer######\x17"
                              "DataSca#\x17";

Image Bytes(const std::string& Text) {
    return Image(Text.begin(), Text.end());
}

// Filler, the variant texts (each separator followed by its text), a last separator, the data field, more
// filler and the address field.
Image Firmware(const std::string& Variant) {
    return Bytes(std::string(40, 'x') + Variant + "\x17" + DataField + "zz" + "Add_VAVI##" + "end");
}

TEST(ServiceStamp, VariantTextsBeforeTheDataField) {
    const struct {
        const char* Name;
        Image Data;
        bool Found;
        const char* Text1;
        const char* Text2;
    } Cases[] = {
        {"two texts", Firmware("\x17KELMORSIN\x17WKZ 380"), true, "KELMORSIN", "WKZ 380"},
        {"empty texts", Firmware("\x17\x17"), true, "", ""},
        // Only two separators: the field's own first byte is no separator before it.
        {"too few separators", Bytes(std::string(40, 'x') + "\x17" + "A\x17" + DataField), false, "", ""},
        {"separators too far back", Firmware("\x17" + std::string(60, 'a') + "\x17" + std::string(60, 'b')),
         false, "", ""},
        {"no data field",
         Bytes(std::string(40, 'x') +
               "\x17"
               "A\x17"
               "B" +
               "\x17NumSer"),
         false, "", ""},
    };
    for (const auto& C : Cases) {
        ServiceStamp::TVariant Variant;
        ASSERT_EQ(ServiceStamp::FindVariant(C.Data, int(C.Data.size()), Variant), C.Found) << C.Name;
        if (!C.Found)
            continue;
        EXPECT_EQ(Variant.Text1, C.Text1) << C.Name;
        EXPECT_EQ(Variant.Text2, C.Text2) << C.Name;
    }
    // The search covers the section's bytes only, not the tail that fills the last record.
    const Image Data = Firmware("\x17"
                                "A\x17"
                                "B");
    ServiceStamp::TVariant Variant;
    EXPECT_FALSE(ServiceStamp::FindVariant(Data, 50, Variant));
}

TEST(ServiceStamp, FieldsOverwritten) {
    const std::string Before = std::string(40, 'x') + "\x17"
                                                      "A\x17"
                                                      "B\x17";
    Image Data = Firmware("\x17"
                          "A\x17"
                          "B");
    ASSERT_TRUE(ServiceStamp::Stamp(Data, int(Data.size()), {"12", "050614123456", "14", "06", "07", false}));
    EXPECT_EQ(Data, Bytes(Before +
                          "\x17"
                          "050614123456\x17"
                          "14062007\x17" +
                          "zz" + std::string("12\0_VAVI##", 10) + "end"));

    Data = Firmware("\x17"
                    "A\x17"
                    "B");
    ASSERT_TRUE(ServiceStamp::Stamp(Data, int(Data.size()), {"1", "AB123456XXXX", "01", "02", "03", true}));
    EXPECT_EQ(Data, Bytes(Before +
                          "\x17"
                          "AB123456####\x17"
                          "01022003\x17" +
                          "zz" + std::string("1\0d_VAVI##", 10) + "end"));

    // Without the address field nothing is written.
    Image Missing = Bytes(Before + DataField);
    const Image Unchanged = Missing;
    EXPECT_FALSE(
        ServiceStamp::Stamp(Missing, int(Missing.size()), {"1", "050614123456", "14", "06", "07", false}));
    EXPECT_EQ(Missing, Unchanged);
}

} // namespace
