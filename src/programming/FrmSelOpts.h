// A choice of one item in a radio group, for one question: how a device is connected.
#pragma once

#include "programming/ChoiceDialog.h"

#include <cstdint>

class TLabel;
class TRadioGroup;

class TfrmSelOpts : public TChoiceDialog {
    KV_CLASS(TfrmSelOpts, TChoiceDialog)
public:
    // Mode 0 asks for the connection; the byte that Selection points to preselects an item and receives
    // the choice (-1 for none) when Confirm is pressed.
    TfrmSelOpts(std::int8_t* Selection, TComponent* AOwner, int Mode);
    // The bare form: no caption, no title, no items, nothing to write the choice to.
    explicit TfrmSelOpts(TComponent* AOwner);

    TLabel* lblTitle;
    TRadioGroup* RadioGroup;

    std::int8_t* Selection = nullptr;
    int Mode = 0;
    void cmdConfirmButtonClick(TObject* Sender) override;

private:
    void CreateControls();
};
