/*
 * Both directions work in place and split a block at the same point. Scrambling reverses the block
 * before it goes into the halves; unscrambling finishes the halves first and reverses last, which
 * undoes the steps in opposite order.
 */
#include "utilfunctions/Scramble.h"

#include <algorithm>

namespace {

// Other nonzero values pair up, as 0x41 with 0xBE.
unsigned char Complement(unsigned char Byte) {
    return Byte == 0xFF ? Byte : static_cast<unsigned char>(0xFF - Byte);
}

// Blocks of one and two bytes are their own inverse, so both directions share them.
void ScrambleShort(unsigned char* Block, size_t Length) {
    if (Length == 2)
        std::swap(Block[0], Block[1]);
    for (size_t i = 0; i < Length; ++i)
        Block[i] = Complement(Block[i]);
}

} // namespace

void ScrambleBytes(unsigned char* Block, size_t Length) {
    if (Length < 3) {
        ScrambleShort(Block, Length);
        return;
    }
    // With an odd length the second half is the longer one: 01 02 03 is reversed to 03 02 01,
    // split into 03 and 02 01, and ends as FC FE FD.
    const size_t Half = Length / 2;
    std::reverse(Block, Block + Length);
    ScrambleBytes(Block, Half);
    ScrambleBytes(Block + Half, Length - Half);
}

void UnscrambleBytes(unsigned char* Block, size_t Length) {
    if (Length < 3) {
        ScrambleShort(Block, Length);
        return;
    }
    const size_t Half = Length / 2;
    UnscrambleBytes(Block, Half);
    UnscrambleBytes(Block + Half, Length - Half);
    std::reverse(Block, Block + Length);
}

AnsiString ScrambleText(const AnsiString& Text) {
    AnsiString Result = Text;
    ScrambleBytes(reinterpret_cast<unsigned char*>(Result.data()), Result.size());
    return Result;
}

AnsiString UnscrambleText(const AnsiString& Text) {
    AnsiString Result = Text;
    UnscrambleBytes(reinterpret_cast<unsigned char*>(Result.data()), Result.size());
    return Result;
}
