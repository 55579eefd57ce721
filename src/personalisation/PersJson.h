// The personalisation as one JSON object, with the field names of the data and texts in UTF-8: what
// `kv-per dump` prints.
#pragma once

#include <string>

class TPersonalizzazione;

std::string PersonalizzazioneToJson(const TPersonalizzazione& Pers);
