// Complex arithmetic for the phasor models: every operation returns Re, Im and the modulus of
// its result; relies on nothing but <cmath>.
#include "draw/complex.h"

#include <cmath>

namespace {

ComplexValue Result(Real re, Real im) {
    return {re, im, std::sqrt(re * re + im * im)};
}

} // namespace

ComplexValue ComplexAdd(Real re1, Real im1, Real re2, Real im2) {
    return Result(re1 + re2, im1 + im2);
}

ComplexValue ComplexSub(Real re1, Real im1, Real re2, Real im2) {
    return Result(re1 - re2, im1 - im2);
}

ComplexValue ComplexMul(Real re1, Real im1, Real re2, Real im2) {
    return Result(re1 * re2 - im1 * im2, re1 * im2 + im1 * re2);
}

ComplexValue ComplexDiv(Real re1, Real im1, Real re2, Real im2) {
    const Real d = re2 * re2 + im2 * im2;
    return Result((re1 * re2 + im1 * im2) / d, (im1 * re2 - re1 * im2) / d);
}

// The product over the sum, divided out by the sum's conjugate.
ComplexValue ComplexParallel(Real re1, Real im1, Real re2, Real im2) {
    const Real productRe = re1 * re2 - im1 * im2;
    const Real productIm = re1 * im2 + im1 * re2;
    const Real sumRe = re1 + re2;
    const Real sumIm = im1 + im2;
    const Real d = sumIm * sumIm + sumRe * sumRe;
    return Result((productRe * sumRe + productIm * sumIm) / d,
                  (productIm * sumRe - productRe * sumIm) / d);
}
