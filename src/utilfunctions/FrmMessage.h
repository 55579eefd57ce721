// The program-wide modal message box: the text in a label that grows with it up to 640 pixels and then
// wraps, an OK button under it, the box as wide as its caption needs in a title bar, centred on the screen in
// the brand's colours.
#pragma once

#include "controls/ColorBitBtn.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

class TfrmMessage : public TForm {
    KV_CLASS(TfrmMessage, TForm)
public:
    explicit TfrmMessage(const AnsiString& Caption);

    // Lay the box out around the text and show it modally, through the program's box; without one (before
    // start-up made it, or after it was freed) the framework's plain message dialog shows the text.
    static void ShowText(const AnsiString& Text);
    // Plays the system's asterisk sound first.
    static void BeepShowText(const AnsiString& Text);

    TLabel* MessageLabel;
    TColorBitBtn* cmdOk;
    void cmdOkClick(TObject* Sender);

    // The widest label before its text wraps.
    static constexpr int MaxTextWidth = 640;

private:
    void CreateControls();
    void LayOut(const AnsiString& Text);
};

extern TfrmMessage* frmMessage;
