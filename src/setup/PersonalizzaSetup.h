// How Setup settles brand, title, country and language before it installs anything. The main program keeps
// the personalisation's own Personalizza; Setup calls this one instead.
#pragma once

class TPersonalizzazione;

// Selects the brand (the only one, else the one remembered in the settings store, else the one the brand
// choice returns, then remembered; a test or caller may set Pers.OnSceltaMarchio, otherwise the brand choice
// form asks), colours frmMessage and sets the title. A setup whose country and language are complete, or
// which neither installs per language nor has a logo to show, writes its registry values and may proceed;
// a general program may proceed; otherwise the choice form is shown, and only a setup whose choice was
// completed writes its registry values and proceeds. True when the installation may proceed.
bool PersonalizzaSetup(TPersonalizzazione& Pers);
