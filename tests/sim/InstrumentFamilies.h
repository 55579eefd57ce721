// The instruments of the record, block and kernel protocols by family name, as kv-sim and the family tests
// make them.
#pragma once

#include "sim/InstrumentModel.h"

#include <memory>
#include <string>
#include <vector>

namespace kvsim {

// records, typed, slow-typed, restarting, staged, probed, acked, kernel.
std::vector<std::string> InstrumentFamilies();
// With the kernels their boot loaders take (the probe kernel second, for "probed").
std::unique_ptr<InstrumentModel> MakeInstrument(const std::string& family,
                                                const std::vector<ByteString>& kernels,
                                                const std::string& processorName = "3337");

} // namespace kvsim
