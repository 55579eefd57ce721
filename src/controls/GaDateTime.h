// Date and time stamps of tracked minima and maxima: days since 30 December 1899 with the time of day as
// the fraction, in local time.
#pragma once

#include "rtl/Object.h"

using TDateTime = double;

TDateTime Now();
// "dd/mm/yyyy" and "hh:nn:ss".
AnsiString DateToStr(TDateTime Value);
AnsiString TimeToStr(TDateTime Value);
