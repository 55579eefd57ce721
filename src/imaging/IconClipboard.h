// Icons drawn at their own size, and icons on the clipboard.
#pragma once

#include "framework/Canvas.h"
#include "framework/Clipboard.h"
#include "framework/Icon.h"

#include <memory>

// The clipboard format of icon files, offered beside "image/x-icon".
extern const TClipboardFormat CF_ICON;

void DrawRealSizeIcon(TCanvas* Canvas, TIcon* Icon, int Left, int Top);
// Empties the clipboard, then puts the icon on it twice: as a picture (drawn on BackColor) and as an icon
// file.
void CopyIconToClipboard(TIcon* Icon, TColor BackColor);
// Loads Icon from the clipboard's icon file; nothing when there is none.
void AssignClipboardIcon(TIcon* Icon);
// A new icon from the clipboard's icon file, nullptr when there is none.
std::unique_ptr<TIcon> CreateIconFromClipboard();
