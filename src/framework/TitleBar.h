// What a window's title bar needs to show its caption whole. The window manager draws the bar and cuts a
// caption that does not fit wherever it likes (the middle, often); a box sized here shows its caption whole,
// or shortened by the program at its end.
#pragma once

#include "rtl/Object.h"

// The client width at which a title bar shows Caption whole: the caption in the title font, bold as bars
// draw it, beside the window's icon, its three buttons and the bar's margins.
int CaptionClientWidth(const AnsiString& Caption);

// Caption as a window of that client width shows it whole: as it stands when it fits, else cut at its end
// with an ellipsis.
AnsiString CaptionForClientWidth(const AnsiString& Caption, int ClientWidth);
