// Finds the texts of a rendered window that do not fit their labels, buttons and boxes.
#pragma once

#include "framework/Component.h"

#include <string>
#include <vector>

namespace kvtest {

// The labels and buttons of Form whose text does not fit them, as "name: text".
std::vector<std::string> TextsCutOff(TComponent* Form);

} // namespace kvtest
