// The device data tool's entries: expiry dates worked out from a serial number or from today, and the checks
// before service data are stamped into a firmware image.
#include "tools/ToolEntries.h"

#include <gtest/gtest.h>

namespace {

using ToolEntries::TExpiry;

// The three parts are compared as text, so a leading zero counts; Case names the failing row.
void ExpectExpiry(const TExpiry& Got, const TExpiry& Want, const std::string& Case) {
    EXPECT_EQ(Got.DD, Want.DD) << Case;
    EXPECT_EQ(Got.MM, Want.MM) << Case;
    EXPECT_EQ(Got.YY, Want.YY) << Case;
}

// The serial starts with year, month and day, two digits each, and the expiry is one year later:
// 050614 gives 14, 06, 06. A short serial fills the parts as far as it goes, and a year of one
// digit is not raised. A character that is no digit empties all three parts.
TEST(ToolEntries, ExpiryFromSerialNumber) {
    const std::pair<const char*, TExpiry> Cases[] = {
        {"050614123456", {"14", "06", "06"}},
        {"991231000001", {"31", "12", "99"}}, // serial year 99 stays 99
        {"05", {"", "", "06"}},
        {"0", {"", "", "0"}},
        {"051", {"", "1", "06"}},
        {"05061", {"1", "06", "06"}},
        {"05A", {"", "", ""}},
        {"-50614", {"", "", ""}},
        {" 50614", {"", "", ""}},
        {"", {"", "", ""}},
        {"AB123456", {"", "", ""}},
    };
    for (const auto& [Serial, Want] : Cases)
        ExpectExpiry(ToolEntries::ExpiryFromSerial(Serial), Want, Serial);
}

TEST(ToolEntries, OneYearLater) {
    ExpectExpiry(ToolEntries::OneYearFrom(2024, 2, 29), {"28", "02", "25"}, "29 February");
    // The start is no real date, yet it is taken as it is: the day is fitted to the target year,
    // and 2028 has a 29 February.
    ExpectExpiry(ToolEntries::OneYearFrom(2027, 2, 29), {"29", "02", "28"}, "into a leap year");
    ExpectExpiry(ToolEntries::OneYearFrom(2026, 12, 5), {"05", "12", "27"}, "single digits");
    // Two digits are kept of the year, so 2100 becomes 00.
    ExpectExpiry(ToolEntries::OneYearFrom(2099, 1, 1), {"01", "01", "00"}, "century");
}

TEST(ToolEntries, EntriesStampedOnlyWhenValid) {
    // These constants fill the Error column below; a null pointer there means that the entries are
    // accepted.
    const char* const Address = "VAVI Address not valid";
    const char* const Serial = "Serial Number not valid";
    const char* const Date = "Expiry Date not valid";
    // Each refused row breaks a single field, so the table does not settle which error wins when
    // several are wrong. An address has one to three digits. A serial of length 12 is digits
    // throughout; one of length 8 may start with two letters or digits, in either case, followed
    // by six digits. Dates need two digits per part and must exist: 29 02 12 passes, 29 02 13 does
    // not.
    const struct {
        const char* Address;
        const char* Serial;
        int Length;
        TExpiry Date;
        const char* Error;
    } Cases[] = {
        {"1", "050614123456", 12, {"14", "06", "07"}, nullptr},
        {"123", "AB123456", 8, {"29", "02", "12"}, nullptr},
        {"1", "a9123456", 8, {"30", "04", "10"}, nullptr},
        // Number fields: digits only, no sign, blank or hexadecimal.
        {"", "050614123456", 12, {"14", "06", "07"}, Address},
        {"-1", "050614123456", 12, {"14", "06", "07"}, Address},
        {"$1F", "050614123456", 12, {"14", "06", "07"}, Address},
        {" 12", "050614123456", 12, {"14", "06", "07"}, Address},
        {"1234", "050614123456", 12, {"14", "06", "07"}, Address},
        {"1", "05061412345", 12, {"14", "06", "07"}, Serial},
        {"1", "05061412345A", 12, {"14", "06", "07"}, Serial},
        {"1", "-50614123456", 12, {"14", "06", "07"}, Serial},
        {"1", "+50614123456", 12, {"14", "06", "07"}, Serial},
        {"1", "A-123456", 8, {"14", "06", "07"}, Serial},
        {"1", "AB12345X", 8, {"14", "06", "07"}, Serial},
        {"1", "050614123456", 8, {"14", "06", "07"}, Serial},
        {"1", "050614123456", 12, {"31", "04", "10"}, Date},
        {"1", "050614123456", 12, {"29", "02", "13"}, Date},
        {"1", "050614123456", 12, {"00", "01", "13"}, Date},
        {"1", "050614123456", 12, {"01", "13", "13"}, Date},
        {"1", "050614123456", 12, {"1", "01", "13"}, Date},
        {"1", "050614123456", 12, {"+1", "01", "13"}, Date},
    };
    for (const auto& C : Cases) {
        const char* Error = ToolEntries::StampEntriesError(C.Address, C.Serial, C.Length, C.Date);
        // Compares the texts, not the pointers, and lets a null pointer match nothing but another
        // null pointer.
        EXPECT_STREQ(Error, C.Error) << C.Address << " " << C.Serial << " " << C.Date.DD << C.Date.MM
                                     << C.Date.YY;
    }
}

} // namespace
