// Correctly rounded sine and cosine: the double nearest to the exact value (worked out to 300
// bits), also for arguments where a C library's sin or cos is one unit off in the last place.
#include <gtest/gtest.h>

#include <cmath>

#include "draw/exact_trig.h"

namespace {

TEST(ExactTrig, GivesTheNearestDouble) {
    const struct {
        double x;
        double sin;
        double cos;
    } cases[] = {
        // glibc 2.36 gives sin one unit too high for these four.
        {0x1.218766838bd24p+7, 0x1.fd0c524ae94cdp-3, 0x1.efee8c152c20fp-1},
        {0x1.0d6aaad791f2bp+7, 0x1.7bf6f3f448a4bp-2, -0x1.db72aa2c41895p-1},
        {0x1.8004931f7cc95p+7, -0x1.73fef596fb321p-2, -0x1.dd054d22dd89cp-1},
        {0x1.84344354a71a2p+7, -0x1.409d2532af1e9p-1, 0x1.8f3008309fcd6p-1},
        {0.0, 0.0, 1.0},
        {0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997, 1.0},
        {0.5, 0x1.eaee8744b05f0p-2, 0x1.c1528065b7d50p-1},
        {0x1.921fb54442d18p+0, 1.0, 0x1.1a62633145c07p-54},  // the double nearest pi/2
        {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -1.0}, // and pi
        {-2.0, -0x1.d18f6ead1b446p-1, -0x1.aa22657537205p-2},
        {266.0, 0x1.b8590058eab96p-1, -0x1.053952e511e18p-1},
        {0x1.78c29dccccccdp+23, -0x1.cb6bcc6c2b873p-1, 0x1.c4004c876f9c8p-2},
        {0x1.5752a00000000p+26, -0x1.6285e2422bcfcp-1, 0x1.7166c772abd32p-1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const SineCosine result = ExactSineCosine(c.x);
        EXPECT_EQ(result.sin, c.sin);
        EXPECT_EQ(result.cos, c.cos);
        EXPECT_EQ(ExactSin(c.x), c.sin);
        EXPECT_EQ(ExactCos(c.x), c.cos);
    }
    EXPECT_TRUE(std::isnan(ExactSin(std::nan(""))));
    EXPECT_TRUE(std::isnan(ExactCos(HUGE_VAL)));
}

} // namespace
