// Sine and cosine of portable_trig.h: the argument is reduced to x = k pi/2 + r with |r| <= pi/4
// (r as a pair hi + lo), then fixed minimax polynomials in r give sine and cosine, and k mod 4
// picks signs and order.
#include "draw/portable_trig.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double RoundingShift = 0x1.8p52; // adding and subtracting it rounds to an integer
constexpr double HalfPi1 = 0x1.921fb54000000p+0;
constexpr double HalfPi2 = 0x1.10b4610000000p-30;
constexpr double HalfPi3 = 0x1.a62633145c06ep-58;
constexpr double HalfPiHi = 0x1.921fb54442d18p+0; // pi/2 = HalfPiHi + HalfPiLo to 2^-161
constexpr double HalfPiLo = 0x1.1a62633145c07p-54;
constexpr double MediumLimit = 0x1p26; // then |k| <= 2^26 * 2/pi + 1/2 < 2^26
constexpr double CloseToMultiple = 0x1p-28;
constexpr double TinyLimit = 0x1p-27; // below it sin x rounds to x and cos x to 1
constexpr double QuarterPi = 0x1.921fb54442d18p-1;

// Minimax polynomials on |r| <= 0.7854 (Remez exchange at 300 bits, the coefficients then
// rounded to double), z = r^2: sin r = r + r^3 (S1 + S2 z + ... + S6 z^5) within 2^-57 of sin r,
// cos r = 1 - z/2 + z^2 (C1 + C2 z + ... + C6 z^5) within 2^-60.
constexpr double S1 = -0x1.5555555555549p-3;
constexpr double S2 = 0x1.111111110f880p-7;
constexpr double S3 = -0x1.a01a019c12671p-13;
constexpr double S4 = 0x1.71de357870b9ap-19;
constexpr double S5 = -0x1.ae5e66d1e5b08p-26;
constexpr double S6 = 0x1.5d932e616cd39p-33;
constexpr double C1 = 0x1.5555555555552p-5;
constexpr double C2 = -0x1.6c16c16c15fccp-10;
constexpr double C3 = 0x1.a01a019e15c02p-16;
constexpr double C4 = -0x1.27e4f90889a6bp-22;
constexpr double C5 = 0x1.1eea969c3c7b7p-29;
constexpr double C6 = -0x1.900599bdf4d94p-37;

// 2/pi = sum of TwoOverPiWords[j] 2^(-32 (j + 1)), enough words for the largest double.
constexpr std::uint32_t TwoOverPiWords[] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561,
    0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484,
    0xe99c7026, 0xb45f7e41, 0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d, 0x7527bac7, 0xebe5f17b,
    0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08, 0x56033046, 0xfc7b6bab,
};
constexpr int ProductWords = 8; // 256 bits of 2/pi from the first one that matters

// x = quadrant pi/2 + hi + lo (modulo 2 pi), |hi| <= pi/4 (a little more at the edges),
// |lo| at most half a unit in the last place of hi.
struct Reduced {
    double hi = 0.0;
    double lo = 0.0;
    unsigned quadrant = 0;
};

struct Dd {
    double hi = 0.0;
    double lo = 0.0;
};

// Cody and Waite's reduction for |x| < 2^26, in three parts: pi/2 = P1 + P2 + P3, P1 and P2 with
// 27 significant bits so that k P1 and k P2 are exact for |k| < 2^26, P3 rounded
// (|pi/2 - P1 - P2 - P3| < 2^-114); its error stays below |k| 2^-110, so below 2^-82 of r as
// long as |r| >= |k| 2^-28. False for the few x closer to a multiple of pi/2 (one in 2^28 /
// |k|), which ReduceLarge takes as it takes larger x.
bool ReduceMedium(double x, Reduced& out) {
    const double k = (x * TwoOverPi + RoundingShift) - RoundingShift;
    const double r1 = x - k * HalfPi1; // exact: k P1 is, and x is close to it
    const double w = k * HalfPi2;      // exact
    const double hi = r1 - w;
    if (std::fabs(hi) < std::fabs(k) * CloseToMultiple) {
        return false;
    }
    // |r1| > 3 |w| here, so (r1 - hi) - w is the exact rounding error of hi.
    const double lo = ((r1 - hi) - w) - k * HalfPi3;
    out.hi = hi + lo;
    out.lo = (hi - out.hi) + lo;
    out.quadrant = static_cast<unsigned>(static_cast<std::int64_t>(k)) & 3u;
    return true;
}

Dd FastTwoSum(double a, double b) { // |a| >= |b|
    const double s = a + b;
    return {s, b - (s - a)};
}

Dd TwoProduct(double a, double b) {          // Dekker's product: no fused multiply-add needed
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

// The bits of a double and back (std::bit_cast is missing from the browser build's library).
std::uint64_t BitsOf(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double DoubleOf(std::uint64_t bits) {
    double x = 0.0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// 2^e for a normal e (-1022 .. 1023).
double PowerOfTwo(int e) {
    return DoubleOf(static_cast<std::uint64_t>(1023 + e) << 52);
}

// Payne and Hanek's reduction with 256 bits of 2/pi in integer arithmetic: |x| = m 2^q with an
// integer m < 2^53; m times the 256 bits of 2/pi that matter gives |x| 2/pi modulo 4 to 2^-170, so
// r to 2^-105 of itself even for the double nearest a multiple of pi/2 (about 2^-61 away). Kept out
// of line: the common arguments never need it, and its frame would cost them time.
[[gnu::noinline]] Reduced ReduceLarge(double x) {
    const std::uint64_t bits = BitsOf(x);
    const int q = static_cast<int>((bits >> 52) & 0x7ff) - 1075;
    const std::uint64_t m = (bits & 0xfffffffffffffu) | std::uint64_t{1} << 52;
    // The words before `first` make m 2^q 2/pi a whole multiple of 4: whole turns, left out.
    const int first = q >= 2 ? (q - 2) / 32 : 0;
    static_assert((1023 - 52 - 2) / 32 + ProductWords <= std::size(TwoOverPiWords));
    // The product in little-endian words, its last bit worth 2^unit: the 32-bit halves of the
    // partial products summed by column (at most four to a column), then the carries.
    constexpr int Count = ProductWords + 2;
    std::uint64_t columns[Count] = {};
    const std::uint64_t mWords[2] = {m & 0xffffffffu, m >> 32};
    for (int i = 0; i < ProductWords; ++i) {
        const std::uint64_t word = TwoOverPiWords[first + i];
        const int base = ProductWords - 1 - i; // the word's weight 2^(32 base)
        for (int j = 0; j < 2; ++j) {
            const std::uint64_t part = word * mWords[j];
            columns[base + j] += part & 0xffffffffu;
            columns[base + j + 1] += part >> 32;
        }
    }
    // In 64-bit words, and zeros above for reading past the top (x from 2^-27 on: at most 335
    // bits after the point).
    std::uint64_t product[Count / 2 + 2] = {};
    std::uint64_t carry = 0;
    for (int c = 0; c < Count; ++c) {
        const std::uint64_t sum = columns[c] + carry;
        product[c / 2] |= (sum & 0xffffffffu) << (32 * (c % 2));
        carry = sum >> 32;
    }
    // 64 bits of the product from bit `offset` up.
    const auto bitsAt = [&](int offset) {
        const int word = offset / 64;
        const int shift = offset % 64;
        return shift == 0 ? product[word]
                          : product[word] >> shift | product[word + 1] << (64 - shift);
    };
    // The product has `point` bits after the binary point (from 223 for the largest x up).
    const int point = 32 * (first + ProductWords) - q;
    unsigned quadrant = static_cast<unsigned>(bitsAt(point)) & 3u;
    // The first 192 bits of the fraction, most significant first.
    std::uint64_t fraction[3] = {bitsAt(point - 64), bitsAt(point - 128), bitsAt(point - 192)};
    // From one half up, r = (fraction - 1) pi/2 with the next quadrant: 1 - fraction as the
    // complement in 192 bits, so that no bit is lost when it is small.
    const bool negative = fraction[0] >> 63 != 0;
    if (negative) {
        ++quadrant;
        bool borrow = false;
        for (int w = 2; w >= 0; --w) {
            const std::uint64_t word = fraction[w];
            fraction[w] = 0u - word - (borrow ? 1u : 0u);
            borrow = borrow || word != 0;
        }
    }
    // Its first 106 significant bits as hi + lo (the fraction is above 2^-64 for every double:
    // no double comes closer than 2^-61 to a multiple of pi/2).
    const int zeros = std::min(std::countl_zero(fraction[0]), 63);
    const std::uint64_t top =
        zeros == 0 ? fraction[0] : fraction[0] << zeros | fraction[1] >> (64 - zeros);
    const std::uint64_t next =
        zeros == 0 ? fraction[1] : fraction[1] << zeros | fraction[2] >> (64 - zeros);
    const Dd f{static_cast<double>(top >> 11) * PowerOfTwo(-53 - zeros),
               static_cast<double>((top & 0x7ffu) << 42 | next >> 22) * PowerOfTwo(-106 - zeros)};
    const Dd p = TwoProduct(f.hi, HalfPiHi);
    const Dd r = FastTwoSum(p.hi, p.lo + (f.hi * HalfPiLo + f.lo * HalfPiHi));
    Reduced out{negative ? -r.hi : r.hi, negative ? -r.lo : r.lo, quadrant};
    if (x < 0.0) {
        out = Reduced{-out.hi, -out.lo, 4u - (quadrant & 3u)};
    }
    out.quadrant &= 3u;
    return out;
}

// sin and cos of hi + lo, |hi| <= pi/4, lo a correction below one unit of hi: the first-order
// terms of lo (lo cos hi, -lo sin hi) are enough, and 1 - z/2 serves for cos hi there. The
// polynomials are evaluated in pairs of terms (Estrin's scheme): fewer roundings in a row, so
// the integration, whose every stage waits for them, waits less.
SineCosine Kernel(Reduced r) {
    const double y = r.hi;
    const double t = r.lo;
    const double z = y * y;
    const double z2 = z * z;
    const double v = z * y;
    const double sinTail = (S2 + z * S3) + z2 * ((S4 + z * S5) + z2 * S6);
    const double cosTail = (C1 + z * C2) + z2 * ((C3 + z * C4) + z2 * (C5 + z * C6));
    // 1 - z/2 keeps its own rounding error, (1 - w) - z/2, exactly.
    const double half = 0.5 * z;
    const double w = 1.0 - half;
    const double s = y + (v * (S1 + z * sinTail) + t * w);
    const double c = w + (((1.0 - w) - half) + (z2 * cosTail - y * t));
    switch (r.quadrant) {
    case 0:
        return {s, c};
    case 1:
        return {c, -s};
    case 2:
        return {-s, -c};
    default:
        return {-c, s};
    }
}

} // namespace

SineCosine PortableSineCosine(Real x) {
    const double size = std::fabs(x);
    if (!(size <= std::numeric_limits<double>::max())) {
        constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
        return {NaN, NaN};
    }
    if (size < TinyLimit) {
        return {x, 1.0};
    }
    // Within pi/4 no reduction: k = 0 would leave x as it is and lo = 0.
    Reduced r{x, 0.0, 0};
    if (size > QuarterPi && (size >= MediumLimit || !ReduceMedium(x, r))) {
        r = ReduceLarge(x);
    }
    return Kernel(r);
}

Real PortableSin(Real x) {
    return PortableSineCosine(x).sin;
}

Real PortableCos(Real x) {
    return PortableSineCosine(x).cos;
}
