/*
 * Converts between the system clock, a day count with a fraction, and text. Both text functions
 * split a value with floor, so the fraction always counts forward from midnight: -0.25 is 18:00:00
 * on 29/12/1899.
 */
#include "controls/GaDateTime.h"

#include "rtl/Format.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

constexpr int DaysFrom1899To1970 = 25569;
constexpr double SecondsPerDay = 86400.0;

} // namespace

TDateTime Now() {
    using namespace std::chrono;
    const auto Stamp = system_clock::now();
    const std::time_t Whole = system_clock::to_time_t(Stamp);
    std::tm Local{};
    ::localtime_r(&Whole, &Local);
    const double Seconds =
        double(Whole + Local.tm_gmtoff) + duration<double>(Stamp - system_clock::from_time_t(Whole)).count();
    return DaysFrom1899To1970 + Seconds / SecondsPerDay;
}

AnsiString DateToStr(TDateTime Value) {
    using namespace std::chrono;
    // For 45000.75 this gives day 19431 after 1 January 1970, 15/03/2023.
    const sys_days Day{days{int(std::floor(Value)) - DaysFrom1899To1970}};
    const year_month_day Date{Day};
    return Format("%.2d/%.2d/%.4d", unsigned(Date.day()), unsigned(Date.month()), int(Date.year()));
}

AnsiString TimeToStr(TDateTime Value) {
    // Rounding can reach 86400 just before midnight; the remainder turns that into 00:00:00
    // instead of 24:00:00.
    const int Seconds = int(std::lround((Value - std::floor(Value)) * SecondsPerDay)) % 86400;
    return Format("%.2d:%.2d:%.2d", Seconds / 3600, Seconds / 60 % 60, Seconds % 60);
}
