/*
 * Parses from the first byte and keeps no state between calls, so it can be run again on the same
 * bytes with more appended. The walk skips bytes outside an entry until it meets 0x60, pauses at
 * an entry that has not fully arrived, and stops at the end mark or a refused entry.
 */
#include "ComFunWin/Free2MoveReplies.h"

namespace {

constexpr std::uint8_t InquiryMark = 0x60;
// Status, six address bytes and the name's NUL.
constexpr std::size_t EntryMinimum = 8;

} // namespace

bool Free2MoveReplyComplete(const AnsiString& Bytes) {
    return Bytes.size() >= 2 && Bytes.size() >= std::size_t(static_cast<std::uint8_t>(Bytes[1])) + 2;
}

TFree2MoveInquiry WalkFree2MoveInquiry(const AnsiString& Bytes) {
    TFree2MoveInquiry Result;
    std::size_t Pos = 0;
    while (Pos < Bytes.size()) {
        if (static_cast<std::uint8_t>(Bytes[Pos]) != InquiryMark) {
            ++Pos;
            continue;
        }
        if (Pos + 1 >= Bytes.size())
            break;
        const std::size_t Length = static_cast<std::uint8_t>(Bytes[Pos + 1]);
        if (Length == 0) {
            Result.Complete = true;
            break;
        }
        if (Length < EntryMinimum) {
            Result.Refused = true;
            break;
        }
        if (Pos + 2 >= Bytes.size())
            break;
        if (Bytes[Pos + 2] != 1) {
            Result.Refused = true;
            break;
        }
        // Length counts from the status byte through the NUL. For the name AB at Pos 0 it is 10,
        // so Last is 11: status at 2, address at 3 to 8, name at 9 and 10.
        const std::size_t Last = Pos + 1 + Length;
        if (Last >= Bytes.size())
            break;
        // An entry without a NUL at its end is left out, but the walk still steps over it.
        if (Bytes[Last] == '\0') {
            TFree2MoveInquiry::TEntry Entry;
            for (std::size_t i = 0; i < Entry.Address.size(); ++i)
                Entry.Address[i] = static_cast<std::uint8_t>(Bytes[Pos + 3 + i]);
            const AnsiString Name = Bytes.substr(Pos + 9, Last - (Pos + 9));
            Entry.Name = Name.substr(0, Name.find('\0'));
            Result.Entries.push_back(std::move(Entry));
        }
        Pos = Last + 1;
    }
    return Result;
}

AnsiString ScanLine(const TBTAddress& Address, const AnsiString& Name) {
    const AnsiString Shown = AddressToText(Address, true);
    return "(" + Shown + ") " + Name;
}
