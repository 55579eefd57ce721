// The brand of a personalisation with several brands: chosen once, then remembered in the settings store.
#include "personalisation/Personalizzazione.h"
#include "personalisation/ProgramSettingsKey.h"

#include "platform/Registry.h"
#include "rtl/Exceptions.h"

namespace {

const char* const BrandValue = "Brand";

AnsiString RememberedBrand() {
    try {
        TRegistry Registry;
        Registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (Registry.OpenKeyReadOnly(ProgramSettingsKey) && Registry.ValueExists(BrandValue))
            return Registry.ReadString(BrandValue);
    } catch (const Exception&) {
        // A value of another type or an unreadable store remembers nothing.
    }
    return "";
}

} // namespace

void RememberBrand(const AnsiString& Id) {
    try {
        TRegistry Registry;
        Registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (Registry.OpenKey(ProgramSettingsKey, true))
            Registry.WriteString(BrandValue, Id);
    } catch (const Exception&) {
        // The choice holds for this run; it is asked again at the next start.
    }
}

void TPersonalizzazione::ScegliMarchio() {
    if (const AnsiString Id = RememberedBrand(); !Id.empty() && SetMarchio(Id))
        return;
    if (!OnSceltaMarchio)
        return;
    const AnsiString Id = OnSceltaMarchio(*this);
    if (!Id.empty() && SetMarchio(Id))
        RememberBrand(Id);
}
