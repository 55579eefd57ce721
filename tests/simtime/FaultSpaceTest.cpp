// A slice of the fault space is the sets the whole walk visits at the slice's indices: the campaign's slices
// and make check's sample together cover the space, however the walk skips what it does not visit.
#include "simtime/FaultSpace.h"

#include <gtest/gtest.h>

namespace kvsimtime {
namespace {

TEST(FaultSpace, ASliceVisitsTheWholeWalksSetsAtItsIndices) {
    FaultGrid grid{3, {10, 3000}, {100}, true};
    grid.ByteFaultPlaces = {0};
    const Transfer transfer{9, 5};
    std::vector<std::string> whole;
    ForEachFaultSet(grid, transfer, 3, 1, 0,
                    [&](const FaultSet& faults) { whole.push_back(Describe(faults)); });
    ASSERT_GT(whole.size(), 10'000u);
    for (const std::int64_t stride : {2, 7, 1'000, 19'997})
        for (const std::int64_t offset : {std::int64_t(0), stride / 2, stride - 1}) {
            std::vector<std::string> slice, expected;
            const std::int64_t visited =
                ForEachFaultSet(grid, transfer, 3, stride, offset,
                                [&](const FaultSet& faults) { slice.push_back(Describe(faults)); });
            for (std::size_t i = std::size_t(offset); i < whole.size(); i += std::size_t(stride))
                expected.push_back(whole[i]);
            EXPECT_EQ(slice, expected) << "stride " << stride << ", offset " << offset;
            EXPECT_EQ(visited, std::int64_t(expected.size()));
        }
}

} // namespace
} // namespace kvsimtime
