// The load step's sine and cosine over many arguments, boiled down to one digest (FNV-1a of the
// bits of every result), for comparing a native build with the WebAssembly one: both print the
// same line exactly when every result has the same bits. The arguments come from a fixed
// generator, by turns: -pi .. pi, 0 .. 10^4, magnitudes 2^-30 .. 2^90 and any finite double.
// Usage: trig_digest [COUNT] (default 1000000).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <numbers>

#include "draw/portable_trig.h"

namespace {

std::uint64_t Next(std::uint64_t& state) { // splitmix64
    std::uint64_t z = state += 0x9e3779b97f4a7c15u;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

double FromBits(std::uint64_t bits) {
    double x = 0.0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

std::uint64_t ToBits(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double Argument(long i, std::uint64_t& state) {
    const std::uint64_t u = Next(state);
    const double unit = static_cast<double>(u >> 11) * 0x1p-53; // 0 <= unit < 1
    switch (i % 4) {
    case 0:
        return (unit - 0.5) * (2.0 * std::numbers::pi);
    case 1:
        return unit * 1e4;
    case 2: {
        const std::uint64_t exponent = 1023 - 30 + (u >> 52) % 121;
        return FromBits((u & 0x800fffffffffffffu) | exponent << 52);
    }
    default:
        // Exponent 0x7ff (infinities and NaN) becomes 0x7fe.
        return ((u >> 52) & 0x7ff) == 0x7ff ? FromBits(u & ~(std::uint64_t{1} << 52)) : FromBits(u);
    }
}

} // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    std::uint64_t state = 20240601;
    std::uint64_t digest = 0xcbf29ce484222325u;
    for (long i = 0; i < count; ++i) {
        const SineCosine r = PortableSineCosine(Argument(i, state));
        for (const std::uint64_t bits : {ToBits(r.sin), ToBits(r.cos)}) {
            for (int b = 0; b < 64; b += 8) {
                digest = (digest ^ ((bits >> b) & 0xffu)) * 0x100000001b3u;
            }
        }
    }
    std::printf("%ld arguments, digest %016llx\n", count, static_cast<unsigned long long>(digest));
    return 0;
}
