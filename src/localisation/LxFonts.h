// The font families the system has for a character set, from fontconfig: a character set's families are those
// that cover the language of a locale using its code page. Linux fonts declare no OEM or Mac character set,
// so those two have no families; symbol fonts are the symbol character set's.
#pragma once

#include "framework/Set.h"
#include "localisation/LxCharsets.h"

class TStrings;

using TLxFontCharsets = TSet<TLxFontCharset>;

// The character sets with at least one family.
TLxFontCharsets LxGetSupportedCharsets();
// Appends the family names of the character set (by its byte), in name order.
void LxGetFontNamesOfCharset(uint8_t Charset, TStrings& Strings);
// The list becomes every family name, then keeps only the names each character set of Set also has.
void LxGetFontNames(TLxFontCharsets Set, TStrings& Strings);
