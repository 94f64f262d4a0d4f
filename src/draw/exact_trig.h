// Sine and cosine correctly rounded: the double nearest to the exact value, computed with
// the four basic operations alone, so that every machine and compiler (the native programs and
// the WebAssembly page) gets the same bits, whatever its C library's sin and cos give.
#pragma once

#include "platform/types.h"

struct SineCosine {
    Real sin = 0.0;
    Real cos = 1.0;
};

// sin x and cos x for |x| up to 2^26 * pi / 2 (about 10^8); beyond that, and for NaN or an
// infinity, the C library's values.
SineCosine ExactSineCosine(Real x);
Real ExactSin(Real x);
Real ExactCos(Real x);
