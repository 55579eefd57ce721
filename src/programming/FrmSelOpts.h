// A choice of one item in a radio group, for one question: how a device is connected.
#pragma once

#include "framework/Forms.h"

#include <cstdint>

class TLabel;
class TRadioGroup;
class TColorBitBtn;
class TLxTranslator;

class TfrmSelOpts : public TForm {
    KV_CLASS(TfrmSelOpts, TForm)
public:
    // Mode 0 asks for the connection; the byte that Selection points to preselects an item and receives
    // the choice (-1 for none) when Confirm is pressed.
    TfrmSelOpts(std::int8_t* Selection, TComponent* AOwner, int Mode);

    TLabel* lblTitle;
    TRadioGroup* RadioGroup;
    TColorBitBtn* cmdConfirmButton;
    TColorBitBtn* cmdBackButton;
    TLxTranslator* LxTranslator1;

    std::int8_t* Selection;
    int Mode;
    bool Confirmed = false;

    // Shows the dialog modally; true when Confirm was pressed.
    bool ShowChoice();
    void cmdConfirmButtonClick(TObject* Sender);
    void cmdBackButtonClick(TObject* Sender);

private:
    void CreateControls();
};
