/*
 * Turns the module's text into results and keeps no state between calls. The caller passes all the
 * bytes received so far, and Complete tells whether to wait for more. Both parsers first skip the
 * echo through BodyStart; one takes the answer as a single text, the other cuts it into lines up
 * to "OK" or an error. The remaining functions work on single pieces such as an error line, a
 * quoted name or a scan line.
 */
#include "ComFunWin/EzurioReplies.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <array>

namespace {

// The length of the bare answer CR LF "OK" CR LF.
constexpr std::size_t MinimumReply = 6;

// The place in the list is the error number less one, so the "Not USED" entries must stay to keep
// the later numbers right.
const std::array<const char*, 38> ErrorTexts = {
    "Register not recognised",
    "Value for register is out of range",
    "Incoming call NOT pending",
    "No Call to connect to. (ATO)",
    "Syntax Error",
    "Empty String",
    "Device Class could not be stored",
    "Invalid Device Class Code",
    "Invalid Bluetooth Address",
    "Could not set Service or Friendly name",
    "PS Store Write",
    "PS Store Read",
    "Not Idle",
    "Incorrect Mode",
    "Already Scanning",
    "Pairing is already in progress",
    "Not USED",
    "Not USED",
    "Not USED",
    "Not safe to write to Non-volatile Store - Ongoing Bluetooth Connection",
    "Link Key Cache is Empty",
    "Link Key Database is Full",
    "Malloc returned NULL - Resource Issue",
    "Remote Address same as Local Address",
    "Connection Setup Fail, DSR Not asserted",
    "Unauthenticated licence",
    "Max Responses (See S Register 518) too high. Memory allocation error",
    "The length of Pin in AT+BTK is too long",
    "Invalid Ring count specified for S Register 0 or 100. If S0<>0 and S100<>0 then S0 must be < S100",
    "ADC Error",
    "Analogue Value cannot be read as it is set for output",
    "Analogue Value cannot be written as it is set for input",
    "S Register Value is invalid",
    "Both L and R modifier cannot be specified in ATD command",
    "Invalid Major Device Class \x96 valid value in range 0x00 to 0x1F inclusive",
    "Pairing in progress \x96 Command cannot be actioned \x96 try again later",
    "Invalid Sniff parameter specified",
    "Get Remote Friendly name Failed",
};

// Used when a line holds no number from 1 to 38; it selects "Empty String".
constexpr int NotANumberError = 6;

bool HoldsError(const AnsiString& Text) {
    return Text.find("ERROR") != AnsiString::npos;
}

} // namespace

// Gives the length of a full echo, -1 while the bytes are only the beginning of one, and 0 when
// they differ, as with the echo off. For the command "ATI3" with its CR, "ATI" gives -1, the whole
// echo gives 5, and bytes starting with CR LF give 0.
int EzurioReplyStart(const AnsiString& Received, const AnsiString& Command) {
    const std::size_t Compared = std::min(Received.size(), Command.size());
    if (Received.compare(0, Compared, Command, 0, Compared) != 0)
        return 0;
    return Received.size() < Command.size() ? -1 : static_cast<int>(Command.size());
}

namespace {

// Where the reply after the echo starts; -1 while too little has arrived to tell.
int BodyStart(const AnsiString& Received, const AnsiString& Command) {
    return Received.size() < MinimumReply ? -1 : EzurioReplyStart(Received, Command);
}

} // namespace

TEzurioReply ParseEzurioReply(const AnsiString& Received, const AnsiString& Command) {
    TEzurioReply Reply;
    const int Start = BodyStart(Received, Command);
    if (Start < 0)
        return Reply;
    Reply.Echoed = Start > 0;
    const AnsiString Body = Received.substr(std::size_t(Start));
    // Four bytes are needed so that the opening and the closing CR LF are separate pairs; a lone
    // CR LF would pass both comparisons.
    if (Body.size() < 4 || Body.compare(0, 2, "\r\n") != 0 || Body.compare(Body.size() - 2, 2, "\r\n") != 0)
        return Reply;
    Reply.Complete = true;
    // Only the outer pairs are cut off, so an answer of several lines keeps its inner CR LF.
    Reply.Text = Body.substr(2, Body.size() - 4);
    Reply.Error = HoldsError(Reply.Text);
    return Reply;
}

TEzurioReply ParseEzurioLines(const AnsiString& Received, const AnsiString& Command) {
    TEzurioReply Reply;
    const int Start = BodyStart(Received, Command);
    if (Start < 0)
        return Reply;
    Reply.Echoed = Start > 0;
    // Each line needs a CR LF of its own before and after it; the pair that closes one line does
    // not open the next. CR LF "1" CR LF CR LF "OK" CR LF gives the lines "1" and "OK", and bytes
    // between lines are ignored.
    enum { WaitCR, ExpectLF, InLine, LineCR } State = WaitCR;
    AnsiString Line;
    for (std::size_t i = std::size_t(Start); i < Received.size(); ++i) {
        const char c = Received[i];
        switch (State) {
        case WaitCR:
            State = c == '\r' ? ExpectLF : WaitCR;
            break;
        case ExpectLF:
            State = c == '\n' ? InLine : (c == '\r' ? ExpectLF : WaitCR);
            Line.clear();
            break;
        case InLine:
            if (c == '\r')
                State = LineCR;
            else
                Line += c;
            break;
        case LineCR:
            if (c == '\n') {
                Reply.Lines.push_back(Line);
                State = WaitCR;
                // Parsing ends here, so the error line is the last in Lines, where the driver
                // looks for it.
                if (HoldsError(Line)) {
                    Reply.Error = true;
                    Reply.Complete = true;
                    return Reply;
                }
            } else if (c == '\r') {
                // The first CR was text, but the second may still belong to a closing CR LF, so
                // the state stays.
                Line += '\r';
            } else {
                // A CR without LF belongs to the line and is put back before the character that
                // followed it.
                Line += '\r';
                Line += c;
                State = InLine;
            }
            break;
        }
    }
    // Lines finished so far are returned even when the answer is not complete, which lets a scan
    // show devices early.
    Reply.Complete = !Reply.Lines.empty() && Reply.Lines.back() == "OK";
    return Reply;
}

AnsiString EzurioErrorText(const AnsiString& ReplyLine) {
    int Number = 0;
    // "ERROR 05" has its digits at offsets 6 and 7 and gives 5, "Syntax Error". A shorter line
    // gives no digits and falls to the substitute number.
    const AnsiString Digits = ReplyLine.size() >= 8 ? ReplyLine.substr(6, 2) : AnsiString();
    if (!TryStrToInt(Digits, Number) || Number < 1 || Number > int(ErrorTexts.size()))
        Number = NotANumberError;
    return ErrorTexts[std::size_t(Number - 1)];
}

AnsiString EzurioQuote(const AnsiString& Text) {
    AnsiString Quoted = "\"";
    for (char c : Text) {
        Quoted += c;
        // A quote inside the text is doubled, so a"b becomes "a""b"; EzurioUnquote reverses this.
        if (c == '"')
            Quoted += '"';
    }
    return Quoted + '"';
}

// Reads up to the first quote that is not doubled and drops what follows it. Without an opening
// quote the result is empty; without a closing one it runs to the end of the text.
AnsiString EzurioUnquote(const AnsiString& Text) {
    AnsiString Plain;
    if (Text.empty() || Text[0] != '"')
        return Plain;
    for (std::size_t i = 1; i < Text.size(); ++i) {
        if (Text[i] != '"') {
            Plain += Text[i];
        } else if (i + 1 < Text.size() && Text[i + 1] == '"') {
            Plain += '"';
            ++i;
        } else {
            break;
        }
    }
    return Plain;
}

TEzurioModuleLine ParseEzurioModuleLine(const AnsiString& Line) {
    TEzurioModuleLine Module;
    Module.Address = Line.substr(0, 12);
    const std::size_t First = Line.find(',');
    // The name stands after the second comma, and the field between the commas is passed over.
    // With fewer than two commas the name stays empty.
    const std::size_t Second = First == AnsiString::npos ? First : Line.find(',', First + 1);
    if (Second != AnsiString::npos)
        Module.Name = EzurioUnquote(Line.substr(Second + 1));
    return Module;
}

// A non-zero Second decides before the other two are looked at. After that the top bit of Third
// sets the threshold for First: with First 4, a Third of 0x80 gives 2 and a Third of 0 gives 0.
int EzurioClassifyStatus(std::uint8_t First, std::uint8_t Second, std::uint8_t Third) {
    const bool TopBit = (Third & 0x80) != 0;
    if (Second != 0)
        return 3;
    if (First >= 5 && !TopBit)
        return 1;
    if (First >= 4 && TopBit)
        return 2;
    return 0;
}
