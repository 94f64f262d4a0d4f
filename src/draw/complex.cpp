// Complex arithmetic for the phasor models: every operation writes Re, Im and the modulus of
// its result into the one shared ComplexResult; relies on nothing but <cmath>.
#include "draw/complex.h"

#include <cmath>

ComplexValue ComplexResult;

namespace {

void Store(Real re, Real im) {
    ComplexResult.Re = re;
    ComplexResult.Im = im;
    ComplexResult.Abs =
        std::sqrt(ComplexResult.Re * ComplexResult.Re + ComplexResult.Im * ComplexResult.Im);
}

} // namespace

void ComplexAdd(Real re1, Real im1, Real re2, Real im2) {
    Store(re1 + re2, im1 + im2);
}

void ComplexSub(Real re1, Real im1, Real re2, Real im2) {
    Store(re1 - re2, im1 - im2);
}

void ComplexMul(Real re1, Real im1, Real re2, Real im2) {
    Store(re1 * re2 - im1 * im2, re1 * im2 + im1 * re2);
}

void ComplexDiv(Real re1, Real im1, Real re2, Real im2) {
    const Real d = re2 * re2 + im2 * im2;
    Store((re1 * re2 + im1 * im2) / d, (im1 * re2 - re1 * im2) / d);
}

// The product over the sum, divided out by the sum's conjugate.
void ComplexParallel(Real re1, Real im1, Real re2, Real im2) {
    const Real productRe = re1 * re2 - im1 * im2;
    const Real productIm = re1 * im2 + im1 * re2;
    const Real sumRe = re1 + re2;
    const Real sumIm = im1 + im2;
    const Real d = sumIm * sumIm + sumRe * sumRe;
    Store((productRe * sumRe + productIm * sumIm) / d, (productIm * sumRe - productRe * sumIm) / d);
}
