// The brand logo and the product pictures shown in the windows' image controls.
#include "personalisation/Personalizzazione.h"

#include "controls/ColorBitBtn.h"
#include "framework/ExtCtrls.h"
#include "utilfunctions/PictureFit.h"

namespace {

// A missing control is passed over, and a missing source assigns null instead of leaving the call
// out, so the control is not left with the picture of an earlier choice.
void ShowPicture(const TPersImage* Source, TImage* Image) {
    if (!Image)
        return;
    Image->Picture()->Assign(Source ? Source->Picture() : nullptr);
}

// Product pictures are bitmaps; a picture of another class is drawn into one.
void ShowGlyph(const TPersImage* Source, TColorBitBtn* Button) {
    if (!Button)
        return;
    TGraphic* Graphic = Source ? Source->Picture()->Graphic() : nullptr;
    // An image read without picture data has an empty picture, so it is handled like a missing
    // source and clears the glyph.
    if (!Graphic || Graphic->Empty()) {
        Button->SetGlyph(nullptr);
    } else if (auto* Bitmap = dynamic_cast<TBitmap*>(Graphic)) {
        Button->SetGlyph(Bitmap);
    } else {
        TBitmap Drawn;
        // The new bitmap needs its size before the drawing, or the canvas would have no area to
        // draw on.
        Drawn.SetSize(Graphic->Width(), Graphic->Height());
        Drawn.Canvas()->Draw(0, 0, Graphic);
        Button->SetGlyph(&Drawn);
    }
}

// A null entry or a slot outside 0 to NumImmagini - 1 gives null, which the two functions above
// take as no picture, so the callers below need no checks of their own.
const TPersImage* SlotPicture(const ClassProdottoMarchio* Entry, int Slot) {
    return Entry && Slot >= 0 && Slot < NumImmagini ? Entry->Immagini[Slot] : nullptr;
}

} // namespace

void TPersonalizzazione::GetLogoMarchio(TImage* Image) const {
    if (!MarchioSel)
        return;
    FitPictureInImage(MarchioSel->Logo ? MarchioSel->Logo->Picture() : nullptr, Image, true);
}

// With a country selected, Index counts only the entries sold there. An index out of range becomes
// -1, then a null entry, then a null picture.
void TPersonalizzazione::GetImmagineProdotto(unsigned Index, int Slot, TImage* Image) const {
    ShowPicture(SlotPicture(ProdottoMarchio(GetNProdotto(Index)), Slot), Image);
}

void TPersonalizzazione::GetImmagineProdotto(const AnsiString& Nome, int Slot, TImage* Image) const {
    ShowPicture(SlotPicture(ProdottoMarchio(GetNProdotto(Nome)), Slot), Image);
}

void TPersonalizzazione::GetImmagineProdotto(unsigned Index, int Slot, TColorBitBtn* Button) const {
    ShowGlyph(SlotPicture(ProdottoMarchio(GetNProdotto(Index)), Slot), Button);
}

void TPersonalizzazione::GetImmagineProdotto(const AnsiString& Nome, int Slot, TColorBitBtn* Button) const {
    ShowGlyph(SlotPicture(ProdottoMarchio(GetNProdotto(Nome)), Slot), Button);
}
