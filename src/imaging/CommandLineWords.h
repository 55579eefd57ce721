// Splitting a command line into words: blanks and control characters separate words, double quotes keep
// blanks inside a word and are dropped, an empty pair of quotes separates like a blank.
#pragma once

#include "rtl/Object.h"

namespace Imutils {

// The word that starts at or after Position (0-based) and moves Position past it; empty at the end.
AnsiString NextCommandLineWord(const AnsiString& CommandLine, size_t& Position);
// The number of words before the first empty one.
int CountCommandLineWords(const AnsiString& CommandLine);
// Word Index (from 0), empty when there is none.
AnsiString CommandLineWordAt(const AnsiString& CommandLine, int Index);
// Word 0 becomes the program; the others, joined by single blanks, the parameters, each word holding a blank
// quoted again.
void SplitCommandLine(const AnsiString& CommandLine, AnsiString& ProgramName, AnsiString& Parameters);

} // namespace Imutils
