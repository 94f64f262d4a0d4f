// Sine and cosine in double-double arithmetic (about 106 bits): the argument reduced by a
// four-part pi/2, the Taylor series of sin and cos on [-pi/4, pi/4], the result rounded once.
// Error-free sums and products (Knuth's two-sum, Dekker's split product) keep the low parts;
// no fused multiply-add is used, so the bits do not depend on the hardware.
#include "draw/exact_trig.h"

#include <array>
#include <cmath>

namespace {

struct Dd {
    double hi = 0.0;
    double lo = 0.0;
};

Dd TwoSum(double a, double b) {
    const double s = a + b;
    const double v = s - a;
    return {s, (a - (s - v)) + (b - v)};
}

Dd QuickTwoSum(double a, double b) { // |a| >= |b|
    const double s = a + b;
    return {s, b - (s - a)};
}

Dd TwoProduct(double a, double b) {
    constexpr double Splitter = 134217729.0; // 2^27 + 1
    const double p = a * b;
    const double ta = Splitter * a;
    const double ah = ta - (ta - a);
    const double al = a - ah;
    const double tb = Splitter * b;
    const double bh = tb - (tb - b);
    const double bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

Dd Add(Dd a, Dd b) {
    const Dd s = TwoSum(a.hi, b.hi);
    const Dd t = TwoSum(a.lo, b.lo);
    Dd r = QuickTwoSum(s.hi, s.lo + t.hi);
    return QuickTwoSum(r.hi, r.lo + t.lo);
}

Dd Add(Dd a, double b) {
    const Dd s = TwoSum(a.hi, b);
    return QuickTwoSum(s.hi, s.lo + a.lo);
}

Dd Multiply(Dd a, Dd b) {
    const Dd p = TwoProduct(a.hi, b.hi);
    return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Dd Multiply(Dd a, double b) {
    const Dd p = TwoProduct(a.hi, b);
    return QuickTwoSum(p.hi, p.lo + a.lo * b);
}

Dd Divide(Dd a, double b) {
    const double q1 = a.hi / b;
    const Dd p = TwoProduct(q1, b);
    const Dd r = Add(a, Dd{-p.hi, -p.lo});
    const double q2 = r.hi / b;
    return QuickTwoSum(q1, q2);
}

constexpr int Terms = 28; // 1/n! for n = 0 .. 27: the last term is below 2^-100 on [0, pi/4]

// The series' coefficients with their signs: sin r = r (s0 + s1 z + s2 z^2 + ...) and
// cos r = c0 + c1 z + ..., z = r^2, sk = (-1)^k / (2k+1)!, ck = (-1)^k / (2k)!; each in
// double-double and its leading part alone. Computed once with the same operations everywhere.
struct Series {
    std::array<Dd, Terms / 2> sinDd{};
    std::array<Dd, Terms / 2> cosDd{};
    std::array<double, Terms / 2> sinDouble{};
    std::array<double, Terms / 2> cosDouble{};
};

const Series& Coefficients() {
    static const Series series = [] {
        Series t;
        Dd factorial{1.0, 0.0}; // 1/n!
        for (int n = 0; n < Terms; ++n) {
            if (n > 0) {
                factorial = Divide(factorial, n);
            }
            const auto k = static_cast<std::size_t>(n / 2);
            const Dd term = k % 2 == 0 ? factorial : Dd{-factorial.hi, -factorial.lo};
            (n % 2 == 1 ? t.sinDd : t.cosDd)[k] = term;
            (n % 2 == 1 ? t.sinDouble : t.cosDouble)[k] = term.hi;
        }
        return t;
    }();
    return series;
}

// pi/2 as the sum of four doubles (about 210 bits) and 2/pi for choosing the quadrant.
constexpr double HalfPi0 = 0x1.921fb54442d18p+0;
constexpr double HalfPi1 = 0x1.1a62633145c07p-54;
constexpr double HalfPi2 = -0x1.f1976b7ed8fbcp-110;
constexpr double HalfPi3 = 0x1.4cf98e804177dp-164;
constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double LargestQuadrant = 67108864.0; // 2^26: k * HalfPi0 stays exact in two parts

// sin r and cos r for the reduced argument, |r| <= pi/4 (a little more at the edges), from
// the first `count` coefficients of each series: the first ddTerms in double-double, the
// others (whose sum is small) in double.
void SeriesSinCos(Dd r, int count, int ddTerms, Dd* s, Dd* c) {
    const Series& k = Coefficients();
    const Dd z = Multiply(r, r);
    double sinTail = 0.0;
    double cosTail = 0.0;
    for (int i = count - 1; i >= ddTerms; --i) {
        const auto at = static_cast<std::size_t>(i);
        sinTail = sinTail * z.hi + k.sinDouble[at];
        cosTail = cosTail * z.hi + k.cosDouble[at];
    }
    Dd sinSum = Multiply(z, sinTail);
    Dd cosSum = Multiply(z, cosTail);
    for (int i = ddTerms - 1; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        sinSum = Add(sinSum, k.sinDd[at]);
        cosSum = Add(cosSum, k.cosDd[at]);
        if (i > 0) {
            sinSum = Multiply(sinSum, z);
            cosSum = Multiply(cosSum, z);
        }
    }
    *s = Multiply(sinSum, r);
    *c = cosSum;
}

// The double nearest to hi + lo when an error of up to 2^-66 |hi| cannot change it, else false.
bool RoundsSafely(Dd value, double* rounded) {
    const double error = std::fabs(value.hi) * 0x1p-66;
    const double down = value.hi + (value.lo - error);
    const double up = value.hi + (value.lo + error);
    *rounded = down;
    return down == up;
}

} // namespace

SineCosine ExactSineCosine(Real x) {
    if (!std::isfinite(x) || std::fabs(x) * TwoOverPi > LargestQuadrant) {
        return {std::sin(x), std::cos(x)};
    }
    const double k = std::floor(x * TwoOverPi + 0.5);
    // r = x - k pi/2: k * HalfPi0 exactly in two parts, the rest in double-double.
    const Dd a = TwoProduct(k, HalfPi0);
    Dd r = TwoSum(x, -a.hi);
    r = Add(r, -a.lo);
    const Dd b = TwoProduct(k, HalfPi1);
    r = Add(r, Dd{-b.hi, -b.lo});
    const Dd c = TwoProduct(k, HalfPi2);
    r = Add(r, Dd{-c.hi, -c.lo});
    r = Add(r, -k * HalfPi3);
    // First with the terms up to order 23, the small ones in double (error below 2^-70); when
    // that leaves the rounding open (about once in 8000), every term in double-double.
    Dd s{};
    Dd co{};
    SeriesSinCos(r, 12, 4, &s, &co);
    double sinR = 0.0;
    double cosR = 0.0;
    if (!RoundsSafely(s, &sinR) || !RoundsSafely(co, &cosR)) {
        SeriesSinCos(r, Terms / 2, Terms / 2, &s, &co);
        sinR = s.hi + s.lo;
        cosR = co.hi + co.lo;
    }
    const double quadrant = k - 4.0 * std::floor(k / 4.0);
    if (quadrant == 0.0) {
        return {sinR, cosR};
    }
    if (quadrant == 1.0) {
        return {cosR, -sinR};
    }
    if (quadrant == 2.0) {
        return {-sinR, -cosR};
    }
    return {-cosR, sinR};
}

Real ExactSin(Real x) {
    return ExactSineCosine(x).sin;
}

Real ExactCos(Real x) {
    return ExactSineCosine(x).cos;
}
