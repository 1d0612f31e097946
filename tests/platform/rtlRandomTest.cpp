#include "platform/rtl/rtlRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace fw;

// Draws stay below their bound, the same seed gives the same draws, and every result of a small
// range comes about equally often (a chi-square test far from its critical value).
TEST(RtlRandom, DefaultSourceDrawsEvenlyBelowItsBound) {
    TDefaultRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const int64_t x = a.Below(1000);
        ASSERT_EQ(x, b.Below(1000));
        differs |= x != c.Below(1000);
    }
    EXPECT_TRUE(differs);

    for (int64_t n : {int64_t{0}, int64_t{-5}}) EXPECT_EQ(0, a.Below(n));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(0, a.Below(1));
    const int64_t huge = std::numeric_limits<int64_t>::max();
    bool upperHalf = false;
    for (int i = 0; i < 200; ++i) {
        const int64_t x = a.Below(huge);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, huge);
        upperHalf |= x > huge / 2;
    }
    EXPECT_TRUE(upperHalf);

    // 7 values, 70,000 draws: chi-square with 6 degrees of freedom stays far below 22.5 (p = 0.001).
    for (int64_t n : {int64_t{7}, int64_t{3} << 61}) {
        std::vector<int> counts(7);
        for (int i = 0; i < 70000; ++i) {
            const int64_t x = a.Below(n);
            ASSERT_GE(x, 0);
            ASSERT_LT(x, n);
            ++counts[static_cast<size_t>(n == 7 ? x : x / ((int64_t{3} << 61) / 7 + 1))];
        }
        double chi = 0;
        for (int count : counts) chi += std::pow(count - 10000.0, 2) / 10000.0;
        EXPECT_LT(chi, 22.5) << n;
    }
}
