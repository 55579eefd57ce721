// The folder Setup proposes: on the drive of the Windows folder (here the per-user install root, see
// GetInstallRoot), a folder named after the brand and the product.
#pragma once

#include "personalisation/Personalizzazione.h"

AnsiString ProposedInstallFolder(const TPersonalizzazione& Pers);
