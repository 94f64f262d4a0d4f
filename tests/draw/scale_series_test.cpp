// The 1-2-5 series: the values around a number, exact at the series' own values (where log10
// may land a hair beside a power of ten), and the scale that fits a drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw/scale_series.h"

namespace {

TEST(ScaleSeries, ValuesAroundANumber) {
    const struct {
        Real value;
        Real atMost;
        Real atLeast;
    } cases[] = {
        {1.0, 1.0, 1.0},     {1000.0, 1000.0, 1000.0}, {0.001, 0.001, 0.001},
        {0.2, 0.2, 0.2},     {5e-7, 5e-7, 5e-7},       {3.0, 2.0, 5.0},
        {1.999, 1.0, 2.0},   {4.99, 2.0, 5.0},         {7.0, 5.0, 10.0},
        {9.999e5, 5e5, 1e6}, {0.0123, 0.01, 0.02},     {1.5e300, 1e300, 2e300},
        {0.3, 0.2, 0.5},     {0.7, 0.5, 1.0},          {1e-300, 1e-300, 1e-300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(SeriesValueAtMost(c.value), c.atMost);
        EXPECT_DOUBLE_EQ(SeriesValueAtLeast(c.value), c.atLeast);
        EXPECT_LE(SeriesValueAtMost(c.value), c.value);
        EXPECT_GE(SeriesValueAtLeast(c.value), c.value);
    }
    // What has no series value: zero, negative, not finite.
    for (const Real value : {0.0, -2.0, std::numeric_limits<Real>::infinity(),
                             std::numeric_limits<Real>::quiet_NaN()}) {
        EXPECT_EQ(SeriesValueAtMost(value), 0.0);
        EXPECT_EQ(SeriesValueAtLeast(value), 0.0);
    }
}

TEST(ScaleSeries, TheBuiltInScaleStaysWhereTheRangeFits) {
    // At 2 pixels per ampere 125 A fill 250 pixels; 200 A need 1.25 pixels per ampere or
    // less, and the series' value below that is 1.
    EXPECT_EQ(FittingScale(2.0, 100.0, 250.0), 2.0);
    EXPECT_EQ(FittingScale(2.0, 125.0, 250.0), 2.0);
    EXPECT_EQ(FittingScale(2.0, 200.0, 250.0), 1.0);
    EXPECT_EQ(FittingScale(2.0, 600.0, 250.0), 0.2);
    // Nothing to draw, or nothing finite: the built-in scale.
    EXPECT_EQ(FittingScale(2.0, 0.0, 250.0), 2.0);
    EXPECT_EQ(FittingScale(2.0, std::numeric_limits<Real>::quiet_NaN(), 250.0), 2.0);
}

} // namespace
