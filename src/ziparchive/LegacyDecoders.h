// Decoders of the three older methods: shrunk (1), reduced (2 to 5) and imploded (6) members.
#pragma once

#include "ziparchive/DecoderIO.h"

#include <cstdint>

// Each ends when the member's uncompressed size is produced (reduce, explode) or the input is used up.
// Results: 0 done; 1 bad data; 4 imploded trees that do not add up; 5 compressed bytes left unread;
// kDecoderOutOfMemory.
int Unshrink(TByteSource& Source, TByteSink& Sink);
int Unreduce(TByteSource& Source, TByteSink& Sink, int Factor, int64_t UncompressedSize);
int Explode(TByteSource& Source, TByteSink& Sink, uint16_t Flag, int64_t CompressedSize,
            int64_t UncompressedSize);
