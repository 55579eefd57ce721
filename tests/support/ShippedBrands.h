// The personalisation that every build writes beside its programs (<build>/bin/full.per), for tests that
// show windows in a brand's colours. Include only where the test links the personalisation.
#pragma once

#include "personalisation/Personalizzazione.h"

#include <stdexcept>

namespace kvtest {

// The shipped personalisation, read once, with the brand of that Id selected; it is also the program's
// `pers` from then on.
inline TPersonalizzazione& ShippedBrand(const AnsiString& Id) {
    static TPersonalizzazione* Shipped = [] {
        auto* Read = new TPersonalizzazione();
        if (!Read->ReadPersonalizzazioneFromFile(KV_BINARY_DIR "/bin/full.per", rwEverything))
            throw std::runtime_error("full.per cannot be read");
        return Read;
    }();
    if (!Shipped->SetMarchio(Id))
        throw std::runtime_error("no brand " + Id);
    pers = Shipped;
    return *Shipped;
}

} // namespace kvtest
