// Sine and cosine with the same bits on every machine and compiler (the native programs and the
// WebAssembly page), whatever its C library's sin and cos give: computed with additions,
// subtractions and multiplications of doubles alone, each rounded once (the sources are
// compiled without fused multiply-add), and integer arithmetic. Within one unit in the last
// place of the exact value; not always the nearest double.
#pragma once

#include "platform/types.h"

struct SineCosine {
    Real sin = 0.0;
    Real cos = 1.0;
};

// sin x and cos x for every finite x; NaN for NaN and the infinities.
SineCosine PortableSineCosine(Real x);
Real PortableSin(Real x);
Real PortableCos(Real x);
