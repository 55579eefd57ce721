// Small helpers of the archive reader: rates for progress, names, wildcards, folders and MS-DOS dates.
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <string>

// Calendar values count days since 30 December 1899, the time of day as the fraction.
using TDateTime = double;

int64_t zpmin(int64_t A, int64_t B);
int64_t zpmax(int64_t A, int64_t B);
// Part as a percentage of Total, to the nearest integer, at most 100; 0 when Total is below 1.
int CRate(int64_t Total, int64_t Part);
// Done as a percentage of Total, to the nearest integer, at most 100; 0 when Total is not above 0.
int CBigRate(double Done, double Total);

void DOSToUnixFilename(AnsiString& Name);
void UnixToDOSFilename(AnsiString& Name);
AnsiString LeftStr(const AnsiString& Text, size_t N);
AnsiString RightStr(const AnsiString& Text, size_t N);
bool IsWildCard(const AnsiString& Text);

// The MS-DOS date (high word) and time (low word) with every field out of range clamped.
uint32_t GoodTimeStamp(uint32_t DosDateTime);
// The MS-DOS date and time of a calendar value, seconds rounded down to an even number; a value before
// 1980 gives 1 January 1980 00:00:00, one after 2099 gives 31 December 2099 23:59:58.
uint32_t DateTimeToDosDateTime(TDateTime Value);
// False when the fields do not make a date (the day beyond the month, for instance).
bool DosDateTimeToDateTime(uint32_t DosDateTime, TDateTime& Result);
// Seconds since the epoch for the local time the value stands for.
int64_t DosDateTimeToUnixTime(uint32_t DosDateTime);
TDateTime UnixTimeToDateTime(int64_t Seconds);
TDateTime NowAsDateTime();
// The file's modification date repaired as an MS-DOS date; the current time when that fails.
TDateTime FileDate(const AnsiString& FileName);
