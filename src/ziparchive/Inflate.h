// The decoder of deflated members.
#pragma once

#include "ziparchive/DecoderIO.h"

// Result codes: 0 done, 1 bad data or truncated input, 2 a block of type 3, kDecoderOutOfMemory.
int Inflate(TByteSource& Source, TByteSink& Sink);
