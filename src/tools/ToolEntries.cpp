/*
 * Works out expiry dates and tests typed entries before they are used. Digit checks come ahead of
 * each conversion, because Number relies on std::stoi, which throws on text without a leading
 * number. IsCalendarDate holds the calendar rule behind IsExpiryDate, and StampEntriesError joins
 * the checks and reports the first one that fails. No state is kept between calls.
 */
#include "tools/ToolEntries.h"

#include <algorithm>

namespace ToolEntries {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetterOrDigit(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsLeapYear(int Year) {
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

AnsiString TwoDigits(int Value) {
    const std::string Digits = std::to_string(Value);
    return Value < 10 ? "0" + Digits : Digits;
}

int Number(const AnsiString& Digits) {
    return std::stoi(Digits);
}

// Count characters from From, fewer at the end, none beyond it.
AnsiString Part(const AnsiString& Text, std::size_t From, std::size_t Count) {
    return From < Text.size() ? Text.substr(From, Count) : AnsiString();
}

} // namespace

bool IsDigits(const AnsiString& Text) {
    return !Text.empty() && std::all_of(Text.begin(), Text.end(), IsDigit);
}

bool IsCalendarDate(int Day, int Month, int Year) {
    static const int DaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12 || Day < 1)
        return false;
    // February gains a day in leap years: 29 passes for 2024 and fails for 2023. The month was
    // checked above, so the index stays within the table.
    return Day <= DaysIn[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

TExpiry OneYearFrom(int Year, int Month, int Day) {
    const int Next = Year + 1;
    if (Month == 2 && Day == 29 && !IsLeapYear(Next))
        Day = 28;
    // Only the last two digits of the year are kept, so a start in 2099 gives "00".
    return {TwoDigits(Day), TwoDigits(Month), TwoDigits(Next % 100)};
}

TExpiry ExpiryFromSerial(const AnsiString& Serial) {
    const AnsiString Date = Serial.substr(0, 6);
    if (!IsDigits(Date))
        return {};
    TExpiry Expiry;
    // Serial digits 260315 give 15, 03 and 27; a serial of just 2603 leaves the day empty.
    Expiry.DD = Part(Date, 4, 2);
    Expiry.MM = Part(Date, 2, 2);
    if (Date.size() < 2) {
        Expiry.YY = Date;
    } else {
        const int Year = Number(Date.substr(0, 2)) + 1;
        // A serial of year 99 stays at 99, as 100 would not fit two digits.
        Expiry.YY = Year > 99 ? "99" : TwoDigits(Year);
    }
    return Expiry;
}

bool IsExpiryDate(const TExpiry& Date) {
    for (const AnsiString* Field : {&Date.DD, &Date.MM, &Date.YY})
        if (Field->size() != 2 || !IsDigits(*Field))
            return false;
    return IsCalendarDate(Number(Date.DD), Number(Date.MM), 2000 + Number(Date.YY));
}

const char* StampEntriesError(const AnsiString& Address, const AnsiString& Serial, int SerialLength,
                              const TExpiry& Date) {
    if (!IsDigits(Address) || Address.size() > 3)
        return "VAVI Address not valid";
    // The length is compared first, so indexing the two leading characters can't run past the end
    // of a short serial.
    const bool SerialOk = int(Serial.size()) == SerialLength &&
                          (SerialLength == 8 ? IsLetterOrDigit(Serial[0]) && IsLetterOrDigit(Serial[1]) &&
                                                   IsDigits(Serial.substr(2))
                                             : IsDigits(Serial));
    if (!SerialOk)
        return "Serial Number not valid";
    if (!IsExpiryDate(Date))
        return ExpiryDateNotValid;
    return nullptr;
}

} // namespace ToolEntries
