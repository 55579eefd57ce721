/*
 * Decodes shrunk data, an LZW scheme whose code table is pruned on command instead of being
 * emptied. Run reads codes, lets Expand turn each into its string, puts that out and enters the
 * previous string plus one byte under the next free code. Control codes widen the code size or
 * call PartialClear, which hands back the code where new entries continue.
 */
#include "ziparchive/LegacyDecoders.h"

#include <bitset>
#include <vector>

namespace {

constexpr unsigned kMaxCodes = 8192;
constexpr unsigned kFirstFree = 257;
constexpr unsigned kControl = 256;
constexpr unsigned kMaxCodeSize = 13;
constexpr int16_t kFree = -1;

class TUnshrinker {
public:
    TUnshrinker(TByteSource& Source, TByteSink& Sink) : FIn(Source), FOut(Sink) {
        // The code tables are one block.
        CheckDecoderAllocation();
        FPrefix.assign(kMaxCodes, kFree);
        FSuffix.assign(kMaxCodes, 0);
        FStack.assign(kMaxCodes + 1, 0);
        for (unsigned c = 0; c < 256; ++c)
            FSuffix[c] = static_cast<uint8_t>(c);
    }

    void Run() {
        unsigned codeSize = 9;
        unsigned prev = FIn.ReadBits(codeSize);
        if (FIn.EndOfInput)
            return;
        // The first code has no predecessor to build on, so it must be a plain byte.
        if (prev >= 256)
            throw TDecodeError{};
        FOut.Put(static_cast<uint8_t>(prev));
        unsigned nextFree = kFirstFree;
        for (;;) {
            const unsigned code = FIn.ReadBits(codeSize);
            if (FIn.EndOfInput)
                break;
            // The operand is read at the current code size; values other than 1 and 2 change
            // nothing.
            if (code == kControl) {
                const unsigned sub = FIn.ReadBits(codeSize);
                if (FIn.EndOfInput)
                    break;
                if (sub == 1) {
                    if (++codeSize > kMaxCodeSize)
                        throw TDecodeError{};
                } else if (sub == 2) {
                    nextFree = PartialClear();
                }
                continue;
            }
            size_t length;
            uint8_t* text;
            // If the previous string is "ab", the undefined code means "aba".
            if (code >= kFirstFree && FPrefix[code] == kFree) {
                // A code not defined yet: the previous string and its own first byte.
                length = Expand(prev, text);
                text[length] = text[0];
                ++length;
            } else {
                length = Expand(code, text);
            }
            for (size_t i = 0; i < length; ++i)
                FOut.Put(text[i]);
            // A full table takes no new entries until a partial clear frees some. After a clear
            // the free codes are scattered, so the search skips those still in use.
            if (nextFree < kMaxCodes) {
                FPrefix[nextFree] = static_cast<int16_t>(prev);
                FSuffix[nextFree] = text[0];
                do
                    ++nextFree;
                while (nextFree < kMaxCodes && FPrefix[nextFree] != kFree);
            }
            prev = code;
        }
        FOut.Flush();
    }

private:
    // The string of a code, written at the end of the stack; answers its length and start.
    size_t Expand(unsigned Code, uint8_t*& Text) {
        uint8_t* end = FStack.data() + kMaxCodes;
        uint8_t* p = end;
        while (Code >= kFirstFree) {
            // The bound stops a chain that leads back into itself; one without a loop has at most
            // 7935 links (codes 257 to 8191) and stays clear of it.
            if (FPrefix[Code] == kFree || p == FStack.data() + 1)
                throw TDecodeError{};
            *--p = FSuffix[Code];
            Code = static_cast<unsigned>(FPrefix[Code]);
        }
        if (Code >= 256)
            throw TDecodeError{};
        *--p = static_cast<uint8_t>(Code);
        // The last stack byte stays free for the undefined-code case; shift the string down by one.
        const size_t length = static_cast<size_t>(end - p);
        std::memmove(p - 1, p, length);
        Text = p - 1;
        return length;
    }

    // Frees every code that is no other code's prefix; answers the lowest free code.
    unsigned PartialClear() {
        // Marking is finished before anything is freed. In a chain 257, 258, 259 only 259 goes;
        // 258 was still a prefix when marked and can go at the next clear.
        std::bitset<kMaxCodes> isPrefix;
        for (unsigned c = kFirstFree; c < kMaxCodes; ++c)
            if (FPrefix[c] != kFree)
                isPrefix[static_cast<unsigned>(FPrefix[c])] = true;
        for (unsigned c = kFirstFree; c < kMaxCodes; ++c)
            if (!isPrefix[c])
                FPrefix[c] = kFree;
        unsigned next = kFirstFree;
        while (next < kMaxCodes && FPrefix[next] != kFree)
            ++next;
        return next;
    }

    TBitReader FIn;
    TOutputWindow FOut;
    // A code's string is the string of its FPrefix code followed by its FSuffix byte.
    std::vector<int16_t> FPrefix;
    std::vector<uint8_t> FSuffix;
    std::vector<uint8_t> FStack;
};

} // namespace

int Unshrink(TByteSource& Source, TByteSink& Sink) {
    return RunDecoder([&] {
        TUnshrinker(Source, Sink).Run();
        return 0;
    });
}
