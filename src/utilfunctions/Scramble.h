// Length-preserving scrambling of the texts that the personalisation stream keeps unreadable: a recursive
// reversal of halves with every byte complemented (0xFF stays, so no zero byte ever appears).
#pragma once

#include "rtl/Object.h"

#include <cstddef>

void ScrambleBytes(unsigned char* Block, size_t Length);
void UnscrambleBytes(unsigned char* Block, size_t Length);

AnsiString ScrambleText(const AnsiString& Text);
AnsiString UnscrambleText(const AnsiString& Text);
