// Complex arithmetic on pairs of Reals: every operation returns its result with the modulus of
// the result's Re and Im, and keeps nothing.
#pragma once

#include "platform/types.h"

struct ComplexValue {
    Real Re = 0.0;
    Real Im = 0.0;
    Real Abs = 0.0; // modulus of Re and Im
};

ComplexValue ComplexAdd(Real re1, Real im1, Real re2, Real im2);
ComplexValue ComplexSub(Real re1, Real im1, Real re2, Real im2);
ComplexValue ComplexMul(Real re1, Real im1, Real re2, Real im2);
// Z2 must not be 0.
ComplexValue ComplexDiv(Real re1, Real im1, Real re2, Real im2);
// Z1 * Z2 / (Z1 + Z2), the impedance of the two in parallel; Z1 + Z2 must not be 0.
ComplexValue ComplexParallel(Real re1, Real im1, Real re2, Real im2);
