// The command stems of the Ezurio modules, in the modules' order. A command is a stem with its arguments and
// a closing CR; the stems that take none carry their CR already.
#pragma once

#include "rtl/Object.h"

#include <array>
#include <cstddef>

enum TEzurioStem : std::size_t {
    ezCarets,
    ezBangs,
    ezAT,
    ezATA,
    ezATD,
    ezATE,
    ezATH,
    ezATI,
    ezATO,
    ezATS,
    ezATX,
    ezATZ,
    ezATAndF,
    ezATAndFStar,
    ezATAndW,
    ezBTC,
    ezBTD,
    ezBTF,
    ezBTG,
    ezBTI,
    ezBTK,
    ezBTM,
    ezBTN,
    ezBTO,
    ezBTP,
    ezBTQ,
    ezBTR,
    ezBTS,
    ezBTT,
    ezBTV,
    ezBTW,
    ezBTX,
};

inline constexpr std::array<const char*, 32> EzurioCommandStems = {
    "^^^",    "!!!",      "AT\r",   "ATA\r",  "ATD",    "ATE",     "ATH\r",  "ATI",
    "ATO\r",  "ATS",      "ATX",    "ATZ",    "AT&F",   "AT&F*\r", "AT&W\r", "AT+BTC",
    "AT+BTD", "AT+BTF",   "AT+BTG", "AT+BTI", "AT+BTK", "AT+BTM",  "AT+BTN", "AT+BTO",
    "AT+BTP", "AT+BTQ\r", "AT+BTR", "AT+BTS", "AT+BTT", "AT+BTV",  "AT+BTW", "AT+BTX\r"};
static_assert(EzurioCommandStems.size() == ezBTX + 1);

// A command text: the stem, its arguments and the closing CR. The stems that carry their CR take no
// arguments.
inline AnsiString EzurioCommand(TEzurioStem Stem, const AnsiString& Arguments = {}) {
    const AnsiString Text = EzurioCommandStems[Stem];
    return Text.back() == '\r' ? Text : Text + Arguments + '\r';
}
