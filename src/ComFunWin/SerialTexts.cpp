/*
 * Converts serial port settings to text and back through one table of texts per setting. A text's
 * index in its table is the numeric value of the setting, so the reading functions search the
 * table and cast the index, while the writing functions index it directly. The same tables are
 * handed out as spans for listing. Booleans and single characters have no table and are converted
 * by rules of their own.
 */
#include "ComFunWin/SerialTexts.h"

#include "rtl/SysUtils.h"

namespace {

// The order in these tables is part of the conversion: "9600" at index 7 reads as TBaudRate(7).
// Moving, inserting or removing a text must go together with the enumeration.
const char* const BaudRates[] = {"Custom", "110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",
                                 "14400",  "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
const char* const StopBitsNames[] = {"1", "1.5", "2"};
const char* const DataBitsNames[] = {"5", "6", "7", "8"};
const char* const Parities[] = {"None", "Odd", "Even", "Mark", "Space"};
const char* const FlowControls[] = {"Hardware", "Software", "None", "Custom"};
const char* const DTRControls[] = {"Disable", "Enable", "Handshake"};
const char* const RTSControls[] = {"Disable", "Enable", "Handshake", "Toggle"};

// The type of the fallback decides the type returned. The whole text has to match: "handshake"
// finds index 2 in DTRControls, while "9600 " with a trailing space finds nothing in BaudRates.
template <typename T>
T Lookup(std::span<const char* const> texts, const AnsiString& Str, T fallback) {
    const AnsiString wanted = AnsiUpperCase(Str);
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (AnsiUpperCase(texts[i]) == wanted)
            return T(i);
    return fallback;
}

template <typename T>
AnsiString TextOf(std::span<const char* const> texts, T value) {
    // As an unsigned index a negative value becomes a huge one, so the single comparison below
    // catches values on both sides of the table.
    const auto index = std::size_t(value);
    return index < texts.size() ? texts[index] : "";
}

} // namespace

std::span<const char* const> BaudRateTexts() {
    return BaudRates;
}
std::span<const char* const> StopBitsTexts() {
    return StopBitsNames;
}
std::span<const char* const> DataBitsTexts() {
    return DataBitsNames;
}
std::span<const char* const> ParityTexts() {
    return Parities;
}
std::span<const char* const> FlowControlTexts() {
    return FlowControls;
}
std::span<const char* const> DTRFlowControlTexts() {
    return DTRControls;
}
std::span<const char* const> RTSFlowControlTexts() {
    return RTSControls;
}

TBaudRate StrToBaudRate(const AnsiString& Str) {
    // A rate outside the table, such as "250000", gives br9600 and not the "Custom" entry.
    return Lookup(BaudRates, Str, br9600);
}
TStopBits StrToStopBits(const AnsiString& Str) {
    return Lookup(StopBitsNames, Str, sbOneStopBit);
}
TDataBits StrToDataBits(const AnsiString& Str) {
    return Lookup(DataBitsNames, Str, dbEight);
}
TParityBits StrToParity(const AnsiString& Str) {
    return Lookup(Parities, Str, prNone);
}
TFlowControl StrToFlowControl(const AnsiString& Str) {
    return Lookup(FlowControls, Str, fcCustom);
}
TDTRFlowControl StrToDTRFlowControl(const AnsiString& Str) {
    return Lookup(DTRControls, Str, dtrDisable);
}
TRTSFlowControl StrToRTSFlowControl(const AnsiString& Str) {
    return Lookup(RTSControls, Str, rtsDisable);
}

AnsiString BaudRateToStr(TBaudRate Value) {
    return TextOf(BaudRates, Value);
}
AnsiString StopBitsToStr(TStopBits Value) {
    return TextOf(StopBitsNames, Value);
}
AnsiString DataBitsToStr(TDataBits Value) {
    return TextOf(DataBitsNames, Value);
}
AnsiString ParityToStr(TParityBits Value) {
    return TextOf(Parities, Value);
}
AnsiString FlowControlToStr(TFlowControl Value) {
    return TextOf(FlowControls, Value);
}
AnsiString DTRFlowControlToStr(TDTRFlowControl Value) {
    return TextOf(DTRControls, Value);
}
AnsiString RTSFlowControlToStr(TRTSFlowControl Value) {
    return TextOf(RTSControls, Value);
}

AnsiString BoolToSerialStr(bool Value) {
    return Value ? "Yes" : "No";
}

bool SerialStrToBool(const AnsiString& Str) {
    return AnsiUpperCase(Str) == "YES";
}

AnsiString CharToSerialStr(char Ch) {
    // Where char is signed, code 233 would otherwise come out as "#-23".
    const auto code = static_cast<unsigned char>(Ch);
    if (code >= 33 && code <= 127)
        return AnsiString(1, Ch);
    const AnsiString Number = IntToStr(code);
    return "#" + Number;
}

char SerialStrToChar(const AnsiString& Str) {
    if (Str.empty())
        return 0;
    // The character "#" is itself written as a bare "#", so that text must read back as the
    // character and not as an empty number.
    if (Str[0] != '#' || Str.size() == 1)
        return Str[0];
    int code = 0;
    if (!TryStrToInt(Str.substr(1), code))
        return 0;
    // Numbers above 255 wrap: "#300" gives code 44.
    return static_cast<char>(code & 0xFF);
}
