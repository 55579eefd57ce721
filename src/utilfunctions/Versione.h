// A small modal notice: a title line in a colour of the caller's choice and an "Ok" button, coloured and
// scaled by the sibling program's brand (TVuxlPers) instead of the personalisation.
#pragma once

#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

class TColorBitBtn;
class TLxTranslator;

class TfrmVersione : public TForm {
    KV_CLASS(TfrmVersione, TForm)
public:
    explicit TfrmVersione(TComponent* AOwner);
    // The title shown on the given background; the caption appears when the box is shown.
    TfrmVersione(TComponent* AOwner, TColor TitleColour, const AnsiString& Title,
                 const AnsiString& CaptionText);

    TBevel* Bevel1;
    TLabel* lblTitle;
    TBevel* Bevel2;
    TColorBitBtn* btnOK;
    TLxTranslator* LxTranslator1;
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void btnOKClick(TObject* Sender);

private:
    void CreateControls();
    AnsiString FCaptionText;
};
