// The service data as the technician types them: number fields, expiry dates worked out from today or from a
// serial number, and the checks the entries pass before they are stamped into a firmware image.
#pragma once

#include "rtl/Object.h"

namespace ToolEntries {

// At least one character, and only the digits 0 to 9 (no sign, blank or "$").
bool IsDigits(const AnsiString& Text);
bool IsCalendarDate(int Day, int Month, int Year);

// Day, month and year within the century, two digits each where known.
struct TExpiry {
    AnsiString DD, MM, YY;
};

// The same day a year later; 29 February becomes 28 February outside leap years.
TExpiry OneYearFrom(int Year, int Month, int Day);
// The serial number starts with its date of making, YYMMDD; the expiry is a year after it (the day is not
// corrected). Shorter serials fill what they can; any non-digit among the first six gives three empty fields.
TExpiry ExpiryFromSerial(const AnsiString& Serial);

// Two digits each, and a day of the calendar in the year 2000 + YY.
bool IsExpiryDate(const TExpiry& Date);
inline constexpr const char* ExpiryDateNotValid = "Expiry Date not valid";

// Nil when the entries may be stamped, else the message that says which one is wrong. An 8-character
// serial is two letters or digits and six digits; any other is all digits, SerialLength long.
const char* StampEntriesError(const AnsiString& Address, const AnsiString& Serial, int SerialLength,
                              const TExpiry& Date);

} // namespace ToolEntries
