// FormatFloat: a number shown through a picture such as "##0.0". Up to three sections separated by ";" serve
// positive values, negative values (shown without a sign) and zero; a missing or empty section falls back
// on the first, which puts "-" in front of a negative value. In a section "0" is a digit that is always
// shown, "#" a digit shown only when significant, "." the decimal point, "," (before the point) asks for
// thousands separators, "E+", "E-", "e+" and "e-" followed by "0"s an exponent with at least that many
// digits ("+" always shows the exponent's sign, "-" only a negative one). Text in quotes and every other
// character is copied as it stands before or after the number. Halves round away from zero; "." and ","
// are the separators.
#pragma once

#include "rtl/Object.h"

#include <string_view>

AnsiString FormatFloat(std::string_view Format, double Value);
