// Alt with a character key is a mnemonic: it presses the control whose caption underlines that character,
// and where no caption does, nothing happens. On the desktop such a key only beeps; a field never takes its
// character and a list never jumps by it.
#pragma once

class QApplication;

// From now on, in every window of App, a key pressed with Alt that no mnemonic took reaches its widget
// without its character: key-down handlers still see the key, and open menus still choose by it.
void StopAltCharacters(QApplication& App);
