// Icons drawn at their own size, and icons on the clipboard.
#pragma once

#include "framework/Canvas.h"
#include "framework/Clipboard.h"
#include "framework/Icon.h"

#include <memory>

// The clipboard format of icon files, offered beside "image/x-icon".
extern const TClipboardFormat CF_ICON;

void DrawRealSizeIcon(TCanvas* Canvas, TIcon* Icon, int Left, int Top);
// The icon's image made for the screen: of the icon file's images, the first in true colour (or of 256
// colours and more), else the first one. An empty icon gives an empty icon.
std::unique_ptr<TIcon> CreateRealSizeIcon(TIcon* Icon);
// The size of the icon's image; the standard icon size for an empty icon.
TPoint GetIconSize(TIcon* Icon);
// Empties the clipboard, then puts the icon on it twice: as a picture (drawn on BackColor) and as an icon
// file.
void CopyIconToClipboard(TIcon* Icon, TColor BackColor);
// Loads Icon from the clipboard's icon file; nothing when there is none.
void AssignClipboardIcon(TIcon* Icon);
// A new icon from the clipboard's icon file, nullptr when there is none.
std::unique_ptr<TIcon> CreateIconFromClipboard();
