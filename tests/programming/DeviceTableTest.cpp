/*
 * Pins down the device table through fixed expectations: how a code is looked up and which baud
 * preset, product key and kernel follow from it. FindDevice turns a code into a row, and
 * BaudPresetFor and ProductKeyFor work on that row together with the fixed-baud option or the
 * firmware path. KernelFor takes the code itself. The tests share no state and can run in any
 * order.
 */
#include "programming/DeviceTable.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceTable, CodesCompareExactly) {
    // This lookup shows that the code exists, so the null for its lower-case spelling below comes
    // from the case alone.
    ASSERT_NE(FindDevice("vuxlEMA-560"), nullptr);
    EXPECT_EQ(FindDevice("vuxlema-560"), nullptr);
    EXPECT_EQ(FindDevice("9400 "), nullptr);
    EXPECT_EQ(FindDevice(""), nullptr);
}

TEST(DeviceTable, BaudPresets) {
    const struct {
        const char* Code;
        bool FixedBaud;
        TBaudPreset Want;
    } Cases[] = {
        {"9400", false, {bi115200, true, false}},
        {"ZQG-5740", false, {bi38400, true, false}},
        {"JX3500", false, {bi115200, true, true}},
        // 57600 devices may change rate unless the fixed-baud option keeps them at 57600.
        {"3185", false, {bi57600, false, true}},
        {"3185", true, {bi57600, true, false}},
        {"JX-4600", true, {bi57600, true, false}},
        // Rows outside that group ignore the option.
        {"vuxlEMA--590", true, {bi57600, false, true}},
        {"ZAVNE-9400", true, {bi57600, false, true}},
        {"ZAQ_270", true, {bi9600, true, false}},
    };
    for (const auto& c : Cases) {
        const TDeviceRow* row = FindDevice(c.Code);
        ASSERT_NE(row, nullptr) << c.Code;
        const TBaudPreset got = BaudPresetFor(*row, c.FixedBaud);
        EXPECT_EQ(got.Item, c.Want.Item) << c.Code;
        EXPECT_EQ(got.Locked, c.Want.Locked) << c.Code << " " << c.FixedBaud;
        EXPECT_EQ(got.Changeable, c.Want.Changeable) << c.Code << " " << c.FixedBaud;
    }
}

// For "vuxlEMA" the key follows from the file name: qv0640_12.pro gives "vuxlEMA-640", while
// QV064.pro, one digit short, gives an empty key. "3860" has its key whatever the file is called.
TEST(DeviceTable, ProductKeys) {
    const struct {
        const char* Code;
        const char* Path;
        const char* Key;
    } Cases[] = {
        {"3860", "/fw/any.pro", "OZ0008"},
        {"KOJV", "/fw/any.pro", ""},
        {"vuxlEMA", "/fw/qv0640_12.pro", "vuxlEMA-640"},
        {"vuxlEMA", "/fw/QV0730.pro", "Pektrun-730"},
        // Only the file name counts, not its folder.
        {"vuxlEMA", "/QV0640/x.pro", ""},
        {"vuxlEMA", "/fw/QV064.pro", ""},
    };
    for (const auto& c : Cases) {
        const TDeviceRow* row = FindDevice(c.Code);
        ASSERT_NE(row, nullptr) << c.Code;
        EXPECT_EQ(ProductKeyFor(*row, c.Path), c.Key) << c.Code << " " << c.Path;
    }
    EXPECT_STREQ(FindDevice("3185")->AlternativeKey, "V-ZEY");
    EXPECT_TRUE(FindDevice("ZAVNE9400")->Restricted);
}

TEST(DeviceTable, Kernels) {
    const struct {
        const char* Code;
        const char* File;
        int Item;
    } Cases[] = {
        {"9700", "ZELB9400.dll", bi115200},   {"ZQG-5740", "ZELB4926.dll", bi9600},
        {"vuxlEMA", "ZELBK380.dll", bi38400}, {"KXW_160", "ZLB58_46.dll", bi9600},
        {"ZAVNE-9400", "ZLB71538.DLL", -1},   {"ZAQ--270", "ZLB4926B.dll", bi9600},
    };
    for (const auto& c : Cases) {
        const TKernelChoice* kernel = KernelFor(c.Code);
        ASSERT_NE(kernel, nullptr) << c.Code;
        EXPECT_STREQ(kernel->File, c.File) << c.Code;
        EXPECT_EQ(kernel->Item, c.Item) << c.Code;
    }
    // A device may have a row and still no kernel, as "3185" does. "zqg-5740" differs from a code
    // found above by case alone, so this lookup is exact too.
    for (const char* code : {"3185", "JX3500", "Compact-Flash", "zqg-5740"})
        EXPECT_EQ(KernelFor(code), nullptr) << code;
}

} // namespace
