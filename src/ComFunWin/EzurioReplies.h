// Reading what an Ezurio module sends back to an AT command: the echo of the command, then replies framed
// by CR LF.
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <vector>

// Where the reply starts: after the echoed command when it came back whole, else at the start. -1 while the
// bytes so far agree with a command not yet fully echoed.
int EzurioReplyStart(const AnsiString& Received, const AnsiString& Command);

struct TEzurioReply {
    bool Complete = false;
    bool Echoed = false; // the command came back before the reply
    bool Error = false;  // a line holding "ERROR"
    AnsiString Text;     // a command's reply between its CR LF pairs
    std::vector<AnsiString> Lines;
};

// A command's reply: complete once it starts and ends with CR LF (not the same two bytes).
TEzurioReply ParseEzurioReply(const AnsiString& Received, const AnsiString& Command);
// A query's reply: the lines that each begin after a CR LF and end at the next one; complete at an "ERROR"
// line or when the last line is "OK".
TEzurioReply ParseEzurioLines(const AnsiString& Received, const AnsiString& Command);

// The text of "ERROR nn": the module's error list, "Empty String" when nn is no number in the list.
AnsiString EzurioErrorText(const AnsiString& ReplyLine);

// A quoted argument ("..." with inner quotes doubled) and back; a text not starting with a quote reads as
// empty.
AnsiString EzurioQuote(const AnsiString& Text);
AnsiString EzurioUnquote(const AnsiString& Text);

// A module line of an inquiry: twelve address digits, a comma, a field, a comma, the quoted name.
struct TEzurioModuleLine {
    AnsiString Address;
    AnsiString Name;
};
TEzurioModuleLine ParseEzurioModuleLine(const AnsiString& Line);

// Three status bytes in one of four classes: 3 when the second is not 0, else 1 when the first is 5 or more
// and the third has its top bit clear, 2 when the first is 4 or more and the third has its top bit set,
// otherwise 0.
int EzurioClassifyStatus(std::uint8_t First, std::uint8_t Second, std::uint8_t Third);
