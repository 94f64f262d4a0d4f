// Complex arithmetic on pairs of Reals. Every operation overwrites the one shared result,
// which the caller copies before the next operation.
#pragma once

#include "platform/types.h"

struct ComplexValue {
    Real Re = 0.0;
    Real Im = 0.0;
    Real Abs = 0.0; // modulus of the stored Re and Im
};

// The result of the last operation.
extern ComplexValue ComplexResult;

void ComplexAdd(Real re1, Real im1, Real re2, Real im2);
void ComplexSub(Real re1, Real im1, Real re2, Real im2);
void ComplexMul(Real re1, Real im1, Real re2, Real im2);
// Z2 must not be 0.
void ComplexDiv(Real re1, Real im1, Real re2, Real im2);
// Z1 * Z2 / (Z1 + Z2), the impedance of the two in parallel; Z1 + Z2 must not be 0.
void ComplexParallel(Real re1, Real im1, Real re2, Real im2);
