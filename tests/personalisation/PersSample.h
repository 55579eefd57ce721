// A small personalisation that exercises every part of the stream, built in memory.
#pragma once

#include "personalisation/Personalizzazione.h"

#include <string>

namespace perstest {

std::string FixturePath(const std::string& Name);

// Kind 5 unless told otherwise: three languages, four countries, three products (one offered by no brand),
// two brands (one with a logo) whose entries include one that names no product, and pictures in three of
// the six product slots.
void FillSample(TPersonalizzazione& Pers, uint8_t Tipo = 5);

// The stream of a personalisation written with the given type.
std::string StreamOf(TPersonalizzazione& Pers, ReadWriteType Type = rwEverything);

} // namespace perstest
