// The list forms of the minimum and maximum helpers return the first of equal extremes.
#include "imaging/MinMax.h"

#include <gtest/gtest.h>

namespace {

using namespace Imutils;

TEST(MinMax, PairsListsAndSwaps) {
    EXPECT_EQ(Max(3, 7), 7);
    EXPECT_EQ(Min(3, 7), 3);
    EXPECT_EQ(MaxInteger({5, 9, 9, 2}), 9);
    EXPECT_EQ(MinInteger({5, -9, 9, 2}), -9);
    EXPECT_EQ(MaxInt64({INT64_MIN, 1LL << 40}), 1LL << 40);
    EXPECT_EQ(MinInt64({4}), 4);
    EXPECT_EQ(MaxFloat({1.5L, -2.0L}), 1.5L);
    EXPECT_EQ(MaxDateTime({45000.25, 45001.0, 44000.0}), 45001.0);
    EXPECT_EQ(MinDateTime({45000.25, 45001.0, 44000.0}), 44000.0);
    // Which of equal elements wins shows with a type whose equal elements differ.
    struct Tagged {
        int Key;
        char Tag;
        bool operator<(const Tagged& Other) const { return Key < Other.Key; }
    };
    EXPECT_EQ(MaxOf<Tagged>({{1, 'a'}, {3, 'b'}, {3, 'c'}}).Tag, 'b');
    EXPECT_EQ(MinOf<Tagged>({{1, 'a'}, {1, 'b'}, {3, 'c'}}).Tag, 'a');
    int32_t A = 1, B = 2;
    SwapInt(A, B);
    EXPECT_EQ(A * 10 + B, 21);
    int64_t C = 1, D = 1LL << 33;
    SwapInt64(C, D);
    EXPECT_EQ(C, 1LL << 33);
}

} // namespace
