// What text may be placed into a device frame.
#pragma once

#include "rtl/Object.h"

// No control bytes (below 0x20, and 0x7F): such a byte could end a frame early or be taken for a frame mark.
bool IsPlainText(const AnsiString& Text);
