// Small helpers of the archive reader: rates for progress, names, wildcards, folders and MS-DOS dates.
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <memory>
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

// Moves Source to the name Target when both lie on the same file system, replacing an existing Target in
// one step; false otherwise, and then both are as they were.
bool DoRenameCopy(const AnsiString& Source, const AnsiString& Target);
// DoRenameCopy, else a copy of the content that replaces Target only once it is whole; when that fails too,
// Target is as it was and the "Error" message box says so.
bool FileCopy(const AnsiString& Source, const AnsiString& Target);
// Creates a new empty file of a unique name in Folder, readable by its owner only, and answers its name;
// empty when none can be created there.
AnsiString TempFileName(const AnsiString& Folder);
// Replaces the characters the OEM code page lacks by "?".
void OemFilter(AnsiString& Text);
bool BlockCompare(const void* A, const void* B, size_t Count);

enum TLfnOperation { LENGTHEN = 1, SHORTEN = 2 };
// Rebuilds Path component by component as the file system spells each one. LENGTHEN takes the name found
// (the exact name, else the one entry equal to it ignoring case); SHORTEN keeps every component, as this
// system keeps no short (8.3) names. A drive, a leading and a trailing delimiter stay; "/" separates.
AnsiString LFN_ConvertLFName(const AnsiString& Path, TLfnOperation Operation);

// The reader's names for the run-time library's folder and file tests: ForceDirs creates the folder and every
// missing parent.
bool ForceDirs(const AnsiString& Path);
bool File_Exists(const AnsiString& Name);
bool DirExists(const AnsiString& Name);
// This system has one tree of folders, so every drive number (0 the current drive) answers the current
// folder, with its trailing delimiter left off as for a drive's current folder elsewhere.
void GetDirectory(int Drive, AnsiString& Folder);
// Makes Folder the current folder; raises EInOutError when it cannot.
void ChDirectory(const AnsiString& Folder);

// C strings: none reads as the empty text; a new copy of a text, none for the empty one; the text's own
// characters, terminated, for as long as the text stays unchanged.
AnsiString PCharToStr(const char* Text);
std::unique_ptr<char[]> StrToPChar(const AnsiString& Text);
char* StringAsPChar(AnsiString& Text);

// Checks are not compiled into the reader: does nothing.
void Assert(bool Condition, const AnsiString& Text);
