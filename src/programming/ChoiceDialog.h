// The dialogs that ask one question: Confirm answers it, No goes back without an answer.
#pragma once

#include "framework/Forms.h"

class TColorBitBtn;
class TLxTranslator;

class TChoiceDialog : public TForm {
    KV_CLASS(TChoiceDialog, TForm)
public:
    explicit TChoiceDialog(TComponent* AOwner) : TForm(AOwner) {}

    TColorBitBtn* cmdConfirmButton = nullptr;
    TColorBitBtn* cmdBackButton = nullptr;
    TLxTranslator* LxTranslator1 = nullptr;
    bool Confirmed = false;

    // Shows the dialog modally; true when Confirm was pressed.
    bool ShowChoice();
    virtual void cmdConfirmButtonClick(TObject* Sender) = 0;
    void cmdBackButtonClick(TObject* Sender);

protected:
    // The translator, and the two buttons on one row at Top: Confirm at the left margin, No at the right.
    void CreateChoiceControls(int Top);
    // The caption and the brand's colours, after the form is built.
    void Dress();
};
