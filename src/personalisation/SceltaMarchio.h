// The brand choice of a personalisation with several brands: the brands' titles in a list, OK and Cancel.
#pragma once

#include "controls/ColorBitBtn.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

class TPersonalizzazione;

class TfrmSceltaMarchio : public TForm {
    KV_CLASS(TfrmSceltaMarchio, TForm)
public:
    TfrmSceltaMarchio(TComponent* AOwner, TPersonalizzazione& Pers);

    // Shows the choice modally; the chosen brand's Id, or "" when it is cancelled.
    static AnsiString Scegli(TPersonalizzazione& Pers);

    TLabel* lblScelta;
    TListBox* lstMarchi;
    TColorBitBtn* cmdOk;
    TColorBitBtn* cmdCancel;

private:
    void CreateControls();
    void DrawBrand(int Index, const TRect& Rect, TOwnerDrawState State);
    TPersonalizzazione& FPers;
};
