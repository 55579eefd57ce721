#include "setup/PersonalizzaSetup.h"

#include "personalisation/Personalizzazione.h"
#include "personalisation/SceltaMarchio.h"
#include "setup/PaesiLingueProdotti.h"

#include <memory>

namespace {

// The choice form of a downloads start page gives way at once.
constexpr unsigned ImmediateInterval = 1;

// The form is the global one while it is shown, whatever way the showing ends.
class TShownForm {
public:
    explicit TShownForm(TfrmPaesiLingueProdotti* Form) { frmPaesiLingueProdotti = Form; }
    ~TShownForm() { frmPaesiLingueProdotti = nullptr; }
    TShownForm(const TShownForm&) = delete;
    TShownForm& operator=(const TShownForm&) = delete;
};

} // namespace

bool PersonalizzaSetup(TPersonalizzazione& Pers) {
    if (!Pers.OnSceltaMarchio)
        Pers.OnSceltaMarchio = TfrmSceltaMarchio::Scegli;
    // Selecting the brand clears the country and language that the command line chose before it was known:
    // they are chosen again among the brand's own.
    const AnsiString Paese = Pers.PaeseSel ? Pers.PaeseSel->Codice : AnsiString();
    const AnsiString Lingua = Pers.LinguaSel ? Pers.LinguaSel->Codice : AnsiString();
    if (!Pers.SelezionaMarchio())
        return false;
    if (!Paese.empty() && !Pers.PaeseSel && Pers.SetPaese(Paese) && !Lingua.empty())
        Pers.SetLingua(Lingua);
    Pers.ApplicaMarchio();
    if (Pers.Tipo == 1) {
        const bool Scelto = Pers.PaeseSel && Pers.LinguaSel;
        if (Scelto || (!Pers.Setup.PerLingua && !Pers.MarchioSel->Logo)) {
            Pers.WriteSetupRegistro();
            return true;
        }
    } else if (Pers.Tipo == 5) {
        return true;
    }

    const std::unique_ptr<TfrmPaesiLingueProdotti> Form(new TfrmPaesiLingueProdotti(nullptr, Pers));
    const TShownForm Shown(Form.get());
    if (Pers.Tipo == 4) {
        Form->SetPosition(poDesigned);
        Form->AutoChangePageTimer->SetInterval(ImmediateInterval);
        Form->AutoChangePageTimer->SetEnabled(true);
    }
    Form->ShowModal();
    if (Pers.Tipo == 1 && Form->FOk) {
        Pers.WriteSetupRegistro();
        return true;
    }
    return false;
}
