#include "utilfunctions/HeldMessages.h"

#include "utilfunctions/FrmMessage.h"

namespace {

// Messages are told from the windows' thread only.
THeldMessages* Holder = nullptr;

} // namespace

void TellUser(const AnsiString& Text) {
    if (Holder)
        Holder->FTexts.push_back(Text);
    else
        TfrmMessage::ShowText(Text);
}

THeldMessages::THeldMessages() : FPrevious(Holder) {
    Holder = this;
}

THeldMessages::~THeldMessages() {
    Holder = FPrevious;
}
