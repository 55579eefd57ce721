// Framework-internal: the programs' Windows-1252 texts where they meet Qt.
#pragma once

#include "rtl/Object.h"

#include <QString>

QString AnsiToQString(const AnsiString& Text);
// Characters that Windows-1252 cannot hold become '?'.
AnsiString QStringToAnsi(const QString& Text);
