// Reading what a Free2Move module sends: the length-prefixed replies and the inquiry result stream.
#pragma once

#include "ComFunWin/BTDevice.h"

#include <vector>

// Reply frame: command code, length n, status, data; complete once n + 2 bytes are there (more may follow).
bool Free2MoveReplyComplete(const AnsiString& Bytes);

// The inquiry stream: entries 0x60, L, status 1, six address bytes, the name, NUL (L = name length + 8),
// ended by 0x60 0x00.
struct TFree2MoveInquiry {
    struct TEntry {
        TBTAddress Address{};
        AnsiString Name;
    };
    std::vector<TEntry> Entries; // those complete so far
    bool Complete = false;       // the end entry arrived
    bool Refused = false;        // an entry's status was not 1, or its length cannot hold an entry
};
TFree2MoveInquiry WalkFree2MoveInquiry(const AnsiString& Bytes);

// The scan-list line of a module: "(12:34:56:78:9A:BC) NAME".
AnsiString ScanLine(const TBTAddress& Address, const AnsiString& Name);
