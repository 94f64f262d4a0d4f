// The load step's sine and cosine: exactly the bits of its steps carried out one rounded
// operation at a time (so that every build, native or WebAssembly, gives the same), and within
// one unit in the last place of the exact value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "draw/portable_trig.h"

namespace {

std::uint64_t Bits(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The expected values were worked out offline by carrying out the reduction and the
// polynomials step by step in IEEE double arithmetic, every addition, subtraction and
// multiplication rounded on its own (and the product with 2/pi in integers). A build that fuses
// a multiplication and an addition into one rounding gets another last bit for each argument
// marked so: the test then fails.
TEST(PortableTrig, GivesTheBitsOfItsRoundedSteps) {
    const struct {
        double x;
        double sin;
        double cos;
        const char* where;
    } cases[] = {
        {0x1.8a2bbe717d370p-1, 0x1.645f2209b4c6cp-1, 0x1.6f9e4e27d0bbdp-1, "k = 0, fused sin"},
        {-0x1.830cd700ad0bdp-1, -0x1.5f397fa4f30a3p-1, 0x1.7489f95bc8b5cp-1, "k = 0, fused sin"},
        {0x1.20b0c11ebfff4p+1, 0x1.8ca1ffb0d9eb9p-1, -0x1.43c4e249b2c44p-1, "k = 1, fused cos"},
        {0x1.e1fab013887f7p+1, -0x1.2b19bb87325abp-1, -0x1.9f8d21ca44441p-1, "k = 2, fused sin"},
        {0x1.4ed4e58fe794ap+2, -0x1.bc7cc3f839315p-1, 0x1.fc3b6ed727a63p-2, "k = 3, fused cos"},
        {-0x1.5b34c7eaad924p+7, 0x1.74c4a650e09f4p-1, -0x1.5efb38b48564ap-1, "x < 0, fused sin"},
        {0x1.103424f9202a7p+8, 0x1.cbb38f329e78dp-1, -0x1.c2dc15e8ad643p-2, "slipping, fused cos"},
        {0x1.a72034500649dp+19, -0x1.a65efc8915e62p-2, -0x1.d26ab68a5d0cdp-1, "fused sin"},
        {0x1.a8efe7dc11845p+25, 0x1.562d10b8de336p-1, 0x1.7cddea1cacac0p-1, "fused sin"},
        {0x1.1e5982fd85489p+39, -0x1.72d04b6184275p-1, 0x1.610bb042537ffp-1, "2/pi, fused cos"},
        {0x1.3fa73ac7733e5p+995, 0x1.ee3251368b564p-1, -0x1.0baf45603d84fp-2, "2/pi, fused cos"},
        // Within |k| 2^-28 of a multiple of pi/2: reduced with 2/pi.
        {0x1.962f934301565p+17, 0x1.ca0d8988e354dp-39, 1.0, "near 66198 pi"},
        {0x1.b7a4579b45b77p+20, -0x1.6bab1227761cfp-34, 1.0, "near 573204 pi"},
        {0x1.03c97149f0670p+25, -0x1.fb8f070f347a7p-30, 1.0, "near 10838702 pi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        SCOPED_TRACE(c.x);
        const SineCosine result = PortableSineCosine(c.x);
        EXPECT_EQ(Bits(result.sin), Bits(c.sin)) << result.sin << " against " << c.sin;
        EXPECT_EQ(Bits(result.cos), Bits(c.cos)) << result.cos << " against " << c.cos;
        EXPECT_EQ(Bits(PortableSin(c.x)), Bits(c.sin));
        EXPECT_EQ(Bits(PortableCos(c.x)), Bits(c.cos));
    }
}

// The same rule for the test's own compilation: 1 + 2^-30 times 1 - 2^-30 is 1 - 2^-60, which
// rounds to 1, so adding -1 gives 0; one fused rounding would give -2^-60.
TEST(PortableTrig, TheBuildRoundsEveryOperation) {
    volatile double a = 1.0 + 0x1p-30;
    volatile double b = 1.0 - 0x1p-30;
    volatile double c = -1.0;
    const double x = a;
    const double y = b;
    const double z = c;
    EXPECT_EQ(x * y + z, 0.0);
}

// Against the double nearest the exact value (worked out to 300 bits): that double or one of
// its two neighbours.
TEST(PortableTrig, StaysWithinOneUnitOfTheExactValue) {
    const struct {
        double x;
        double sin;
        double cos;
    } cases[] = {
        // A C library's sin is one unit too high for these four.
        {0x1.218766838bd24p+7, 0x1.fd0c524ae94cdp-3, 0x1.efee8c152c20fp-1},
        {0x1.0d6aaad791f2bp+7, 0x1.7bf6f3f448a4bp-2, -0x1.db72aa2c41895p-1},
        {0x1.8004931f7cc95p+7, -0x1.73fef596fb321p-2, -0x1.dd054d22dd89cp-1},
        {0x1.84344354a71a2p+7, -0x1.409d2532af1e9p-1, 0x1.8f3008309fcd6p-1},
        {0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997, 1.0},
        {0x1p-27, 0x1p-27, 1.0},
        {0.5, 0x1.eaee8744b05f0p-2, 0x1.c1528065b7d50p-1},
        {0x1.921fb54442d18p+0, 1.0, 0x1.1a62633145c07p-54},  // the double nearest pi/2
        {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -1.0}, // and pi
        {-2.0, -0x1.d18f6ead1b446p-1, -0x1.aa22657537205p-2},
        {266.0, 0x1.b8590058eab96p-1, -0x1.053952e511e18p-1},
        {0x1.78c29dccccccdp+23, -0x1.cb6bcc6c2b873p-1, 0x1.c4004c876f9c8p-2},
        {0x1.5752a00000000p+26, -0x1.6285e2422bcfcp-1, 0x1.7166c772abd32p-1},
        // The double closest to a multiple of pi/2 (about 4.7e-19 from it), and the largest.
        {0x1.6ac5b262ca1ffp+849, 1.0, -0x1.14ae72e6ba22fp-61},
        {0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1},
    };
    const auto near = [](double got, double nearest) {
        return got == nearest || got == std::nextafter(nearest, HUGE_VAL) ||
               got == std::nextafter(nearest, -HUGE_VAL);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const SineCosine result = PortableSineCosine(c.x);
        EXPECT_TRUE(near(result.sin, c.sin)) << result.sin << " against " << c.sin;
        EXPECT_TRUE(near(result.cos, c.cos)) << result.cos << " against " << c.cos;
    }
}

TEST(PortableTrig, KeepsTheSignOfZeroAndGivesNaNForNoNumber) {
    EXPECT_EQ(Bits(PortableSin(0.0)), Bits(0.0));
    EXPECT_EQ(Bits(PortableSin(-0.0)), Bits(-0.0));
    EXPECT_EQ(PortableCos(-0.0), 1.0);
    for (const double x : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(x);
        const SineCosine result = PortableSineCosine(x);
        EXPECT_TRUE(std::isnan(result.sin));
        EXPECT_TRUE(std::isnan(result.cos));
    }
}

} // namespace
