// Messages about a step that went wrong, told to the user at once, or held while a larger piece of work
// that can still be undone is under way: its holder tells them once nothing of it is left half done.
#pragma once

#include "rtl/Object.h"

#include <vector>

// Shows the text in the program's message box, or keeps it for the THeldMessages that holds messages now.
void TellUser(const AnsiString& Text);

// While it lives, TellUser keeps every text for it instead of showing it; the one it replaced holds again
// once it is gone.
class THeldMessages {
public:
    THeldMessages();
    ~THeldMessages();
    THeldMessages(const THeldMessages&) = delete;
    THeldMessages& operator=(const THeldMessages&) = delete;

    // The texts told meanwhile, in order.
    const std::vector<AnsiString>& Texts() const { return FTexts; }

private:
    friend void TellUser(const AnsiString& Text);
    THeldMessages* FPrevious;
    std::vector<AnsiString> FTexts;
};
