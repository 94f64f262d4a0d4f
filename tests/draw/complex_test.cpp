// The complex operations and the results they return.
#include <gtest/gtest.h>

#include "draw/complex.h"

namespace {

// Runs each complex operation through one table of function pointers, with operands passed as real
// and imaginary parts in turn, and checks the stored magnitude along with both parts. For example
// (3 + 4j) / (1 + 2j) = (11 - 2j) / 5 = 2.2 - 0.4j, with magnitude sqrt(5).
TEST(Complex, OperationResults) {
    struct Row {
        const char* name;
        ComplexValue (*op)(Real, Real, Real, Real);
        Real re1, im1, re2, im2;
        Real re, im, abs;
    };
    const Row rows[] = {
        {"div", ComplexDiv, 1, 0, 0, 1, 0, -1, 1},
        {"parallel", ComplexParallel, 1, 0, 1, 0, 0.5, 0, 0.5},
        {"mul", ComplexMul, 0, 1, 0, 1, -1, 0, 1},
        {"add", ComplexAdd, 1, 2, 2, 2, 3, 4, 5},
        {"sub", ComplexSub, 4, 1, 1, 5, 3, -4, 5},
        {"sub to zero", ComplexSub, 1, 0, 1, 0, 0, 0, 0},
        {"div general", ComplexDiv, 3, 4, 1, 2, 2.2, -0.4, 2.2360679774997898},
        // (1 + j) parallel (1 - j): product 2, sum 2.
        {"parallel general", ComplexParallel, 1, 1, 1, -1, 1, 0, 1},
        {"mul general", ComplexMul, 1, 2, 3, 4, -5, 10, 11.180339887498949},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ComplexValue z = r.op(r.re1, r.im1, r.re2, r.im2);
        EXPECT_NEAR(z.Re, r.re, 1e-15);
        EXPECT_NEAR(z.Im, r.im, 1e-15);
        // Doubles near 11.18 lie about 1.8e-15 apart, so for that row this tolerance demands the
        // exact double.
        EXPECT_NEAR(z.Abs, r.abs, 1e-15);
    }
}

} // namespace
