// The text forms of a port's settings, as the settings store writes them and the setting selectors list them.
// Reading compares without regard to case and takes the first match; a text that matches nothing reads as
// the setting's fallback value.
#pragma once

#include "ComFunWin/SerialTypes.h"
#include "rtl/Object.h"

#include <span>

// Every text of a setting, in the order of its values.
std::span<const char* const> BaudRateTexts();
std::span<const char* const> StopBitsTexts();
std::span<const char* const> DataBitsTexts();
std::span<const char* const> ParityTexts();
std::span<const char* const> FlowControlTexts();
std::span<const char* const> DTRFlowControlTexts();
std::span<const char* const> RTSFlowControlTexts();

TBaudRate StrToBaudRate(const AnsiString& Str);             // fallback br9600
TStopBits StrToStopBits(const AnsiString& Str);             // fallback sbOneStopBit
TDataBits StrToDataBits(const AnsiString& Str);             // fallback dbEight
TParityBits StrToParity(const AnsiString& Str);             // fallback prNone
TFlowControl StrToFlowControl(const AnsiString& Str);       // fallback fcCustom
TDTRFlowControl StrToDTRFlowControl(const AnsiString& Str); // fallback dtrDisable
TRTSFlowControl StrToRTSFlowControl(const AnsiString& Str); // fallback rtsDisable

AnsiString BaudRateToStr(TBaudRate Value);
AnsiString StopBitsToStr(TStopBits Value);
AnsiString DataBitsToStr(TDataBits Value);
AnsiString ParityToStr(TParityBits Value);
AnsiString FlowControlToStr(TFlowControl Value);
AnsiString DTRFlowControlToStr(TDTRFlowControl Value);
AnsiString RTSFlowControlToStr(TRTSFlowControl Value);

// "Yes" and "No"; only "YES" in any case reads as true.
AnsiString BoolToSerialStr(bool Value);
bool SerialStrToBool(const AnsiString& Str);

// A printable character (codes 33 to 127) stands for itself, any other as "#" and its decimal code. Read
// back: "" is code 0, a text without a leading "#" (or "#" alone) its first character, otherwise the low byte
// of the decimal number after "#" (0 when it is no number).
AnsiString CharToSerialStr(char Ch);
char SerialStrToChar(const AnsiString& Str);
