/*
 * Cuts a command line into words with one scanner, NextCommandLineWord, which the other functions
 * call repeatedly with the same Position. They take an empty word as the end of the line. A zero
 * byte outside quotes neither separates nor belongs to a word, so it ends the scan as well.
 */
#include "imaging/CommandLineWords.h"

namespace Imutils {

namespace {

bool Separates(const AnsiString& Text, size_t At) {
    const unsigned char C = static_cast<unsigned char>(Text[At]);
    return (C >= 1 && C <= 32) || (Text[At] == '"' && At + 1 < Text.size() && Text[At + 1] == '"');
}

} // namespace

AnsiString NextCommandLineWord(const AnsiString& CommandLine, size_t& Position) {
    while (Position < CommandLine.size() && Separates(CommandLine, Position))
        Position += CommandLine[Position] == '"' ? 2 : 1;
    AnsiString Word;
    while (Position < CommandLine.size() && static_cast<unsigned char>(CommandLine[Position]) > 32) {
        // Quotes may open in the middle of a word: a"b c"d gives ab cd. Without a closing quote
        // the word takes the rest of the line.
        if (CommandLine[Position] == '"') {
            const size_t Close = CommandLine.find('"', Position + 1);
            const size_t End = Close == AnsiString::npos ? CommandLine.size() : Close;
            Word.append(CommandLine, Position + 1, End - Position - 1);
            Position = Close == AnsiString::npos ? End : Close + 1;
        } else {
            Word += CommandLine[Position++];
        }
    }
    return Word;
}

int CountCommandLineWords(const AnsiString& CommandLine) {
    size_t Position = 0;
    int Count = 0;
    while (!NextCommandLineWord(CommandLine, Position).empty())
        ++Count;
    return Count;
}

AnsiString CommandLineWordAt(const AnsiString& CommandLine, int Index) {
    size_t Position = 0;
    for (int i = 0;; ++i) {
        AnsiString Word = NextCommandLineWord(CommandLine, Position);
        // A negative index never equals i, so the loop runs to the first empty word and returns an
        // empty string.
        if (Word.empty() || i == Index)
            return i == Index ? Word : AnsiString();
    }
}

void SplitCommandLine(const AnsiString& CommandLine, AnsiString& ProgramName, AnsiString& Parameters) {
    ProgramName.clear();
    Parameters.clear();
    size_t Position = 0;
    ProgramName = NextCommandLineWord(CommandLine, Position);
    if (ProgramName.empty())
        return;
    for (AnsiString Word = NextCommandLineWord(CommandLine, Position); !Word.empty();
         Word = NextCommandLineWord(CommandLine, Position)) {
        if (!Parameters.empty())
            Parameters += ' ';
        // The scanner has dropped all quotes, so a word can be wrapped again without nesting them:
        // app "a b" c gives the parameters "a b" c.
        Parameters += Word.find(' ') != AnsiString::npos ? '"' + Word + '"' : Word;
    }
}

} // namespace Imutils
