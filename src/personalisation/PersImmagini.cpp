// The brand logo and the product pictures shown in the windows' image controls.
#include "personalisation/Personalizzazione.h"

#include "framework/ExtCtrls.h"
#include "utilfunctions/PictureFit.h"

namespace {

void ShowPicture(const TPersImage* Source, TImage* Image) {
    if (!Image)
        return;
    Image->Picture()->Assign(Source ? Source->Picture() : nullptr);
}

} // namespace

void TPersonalizzazione::GetLogoMarchio(TImage* Image) const {
    if (!MarchioSel)
        return;
    FitPictureInImage(MarchioSel->Logo ? MarchioSel->Logo->Picture() : nullptr, Image, true);
}

void TPersonalizzazione::GetImmagineProdotto(unsigned Index, int Slot, TImage* Image) const {
    const ClassProdottoMarchio* Entry = ProdottoMarchio(GetNProdotto(Index));
    ShowPicture(Entry && Slot >= 0 && Slot < NumImmagini ? Entry->Immagini[Slot] : nullptr, Image);
}

void TPersonalizzazione::GetImmagineProdotto(const AnsiString& Nome, int Slot, TImage* Image) const {
    const ClassProdottoMarchio* Entry = ProdottoMarchio(GetNProdotto(Nome));
    ShowPicture(Entry && Slot >= 0 && Slot < NumImmagini ? Entry->Immagini[Slot] : nullptr, Image);
}
