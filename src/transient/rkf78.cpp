// Fixed-step Runge-Kutta-Fehlberg 7(8): the tableau written as Fehlberg's fractions and the step,
// unrolled at compile time so that only the nonzero couplings of the tableau are computed.
#include "transient/rkf78.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// Every entry not assigned here stays exactly 0.0 from the value initialisation, and the step
// relies on that: a zero coupling or weight is left out of the unrolled sums altogether. Only
// columns k < s of row s are ever looked at, so the scheme has to stay explicit. Each row of a
// adds up to its c, for example row 2: 1/36 + 1/12 = 1/9 = c[2].
constexpr Rkf78Tableau MakeTableau() {
    Rkf78Tableau t{};
    const Real c[Rkf78Stages] = {0.0,       2.0 / 27.0, 1.0 / 9.0, 1.0 / 6.0, 5.0 / 12.0,
                                 1.0 / 2.0, 5.0 / 6.0,  1.0 / 6.0, 2.0 / 3.0, 1.0 / 3.0,
                                 1.0,       0.0,        1.0};
    for (int s = 0; s < Rkf78Stages; ++s) {
        t.c[s] = c[s];
    }
    t.a[1][0] = 2.0 / 27.0;

    t.a[2][0] = 1.0 / 36.0;
    t.a[2][1] = 1.0 / 12.0;

    t.a[3][0] = 1.0 / 24.0;
    t.a[3][2] = 1.0 / 8.0;

    t.a[4][0] = 5.0 / 12.0;
    t.a[4][2] = -25.0 / 16.0;
    t.a[4][3] = 25.0 / 16.0;

    t.a[5][0] = 1.0 / 20.0;
    t.a[5][3] = 1.0 / 4.0;
    t.a[5][4] = 1.0 / 5.0;

    t.a[6][0] = -25.0 / 108.0;
    t.a[6][3] = 125.0 / 108.0;
    t.a[6][4] = -65.0 / 27.0;
    t.a[6][5] = 125.0 / 54.0;

    t.a[7][0] = 31.0 / 300.0;
    t.a[7][4] = 61.0 / 225.0;
    t.a[7][5] = -2.0 / 9.0;
    t.a[7][6] = 13.0 / 900.0;

    t.a[8][0] = 2.0;
    t.a[8][3] = -53.0 / 6.0;
    t.a[8][4] = 704.0 / 45.0;
    t.a[8][5] = -107.0 / 9.0;
    t.a[8][6] = 67.0 / 90.0;
    t.a[8][7] = 3.0;

    t.a[9][0] = -91.0 / 108.0;
    t.a[9][3] = 23.0 / 108.0;
    t.a[9][4] = -976.0 / 135.0;
    t.a[9][5] = 311.0 / 54.0;
    t.a[9][6] = -19.0 / 60.0;
    t.a[9][7] = 17.0 / 6.0;
    t.a[9][8] = -1.0 / 12.0;

    t.a[10][0] = 2383.0 / 4100.0;
    t.a[10][3] = -341.0 / 164.0;
    t.a[10][4] = 4496.0 / 1025.0;
    t.a[10][5] = -301.0 / 82.0;
    t.a[10][6] = 2133.0 / 4100.0;
    t.a[10][7] = 45.0 / 82.0;
    t.a[10][8] = 45.0 / 164.0;
    t.a[10][9] = 18.0 / 41.0;

    t.a[11][0] = 3.0 / 205.0;
    t.a[11][5] = -6.0 / 41.0;
    t.a[11][6] = -3.0 / 205.0;
    t.a[11][7] = -3.0 / 41.0;
    t.a[11][8] = 3.0 / 41.0;
    t.a[11][9] = 6.0 / 41.0;

    t.a[12][0] = -1777.0 / 4100.0;
    t.a[12][3] = -341.0 / 164.0;
    t.a[12][4] = 4496.0 / 1025.0;
    t.a[12][5] = -289.0 / 82.0;
    t.a[12][6] = 2193.0 / 4100.0;
    t.a[12][7] = 51.0 / 82.0;
    t.a[12][8] = 33.0 / 164.0;
    t.a[12][9] = 12.0 / 41.0;
    t.a[12][11] = 1.0;

    // These weights add up to 1: (272 + 216 + 216 + 27 + 27 + 41 + 41) / 840. b[0] stays zero, so
    // k[0] reaches the new state only through the arguments of later stages.
    t.b[5] = 34.0 / 105.0;
    t.b[6] = 9.0 / 35.0;
    t.b[7] = 9.0 / 35.0;
    t.b[8] = 9.0 / 280.0;
    t.b[9] = 9.0 / 280.0;
    t.b[11] = 41.0 / 840.0;
    t.b[12] = 41.0 / 840.0;

    // Rkf78Step advances x with b alone; this second set is reached through Rkf78Coefficients.
    t.bLow[0] = 41.0 / 840.0;
    t.bLow[5] = 34.0 / 105.0;
    t.bLow[6] = 9.0 / 35.0;
    t.bLow[7] = 9.0 / 35.0;
    t.bLow[8] = 9.0 / 280.0;
    t.bLow[9] = 9.0 / 280.0;
    t.bLow[10] = 41.0 / 840.0;
    return t;
}

constexpr Rkf78Tableau Tableau = MakeTableau();

// The step is unrolled at compile time over the nonzero couplings only: I-th nonzero coupling
// of stage s, and the I-th nonzero eighth-order weight.
constexpr int CouplingCount(int s) {
    int count = 0;
    for (int k = 0; k < s; ++k) {
        count += Tableau.a[s][k] != 0.0 ? 1 : 0;
    }
    return count;
}

// Column of the i-th nonzero coupling, counted from 0: stage 5 has nonzeros in columns 0, 3 and 4,
// so i = 1 gives 3. Needs i < CouplingCount(s); beyond that the final return would pass off column
// 0 as a match.
constexpr int CouplingIndex(int s, int i) {
    int count = 0;
    for (int k = 0; k < s; ++k) {
        if (Tableau.a[s][k] != 0.0) {
            if (count == i) {
                return k;
            }
            ++count;
        }
    }
    return 0;
}

constexpr int WeightCount() {
    int count = 0;
    for (int s = 0; s < Rkf78Stages; ++s) {
        count += Tableau.b[s] != 0.0 ? 1 : 0;
    }
    return count;
}

// Same search over b, whose nonzeros sit at 5 to 9, 11 and 12: i = 5 gives stage 11. Needs i <
// WeightCount().
constexpr int WeightIndex(int i) {
    int count = 0;
    for (int s = 0; s < Rkf78Stages; ++s) {
        if (Tableau.b[s] != 0.0) {
            if (count == i) {
                return s;
            }
            ++count;
        }
    }
    return 0;
}

using Stages = MachineState[Rkf78Stages];

template <int S, int I> inline Real CouplingTerm(const Stages& k, std::size_t j) {
    // Being constexpr, the index search is done by the compiler and costs nothing per step.
    constexpr int K = CouplingIndex(S, I);
    return Tableau.a[S][K] * k[K][j];
}

template <int I> inline Real WeightTerm(const Stages& k, std::size_t j) {
    constexpr int W = WeightIndex(I);
    return Tableau.b[W] * k[W][j];
}

// y = x + h * (sum over the nonzero a[S][K] * k[K]).
template <int S, int... I>
inline MachineState StageArgument(const MachineState& x, const Stages& k, Real h,
                                  std::integer_sequence<int, I...>) {
    MachineState y{};
    for (std::size_t j = 0; j < MachineStateSize; ++j) {
        y[j] = x[j] + h * (... + CouplingTerm<S, I>(k, j));
    }
    return y;
}

template <int S, typename Derivatives>
inline void Stage(Derivatives& derivatives, Real t, const MachineState& x, Stages& k, Real h,
                  Rkf78Torques& torques) {
    // Stage 0 has no couplings, and a fold over + with an empty pack does not compile, so it takes
    // x itself at time t.
    if constexpr (S == 0) {
        torques.MelFirst = derivatives(t, x, k[0]);
    } else {
        const MachineState y =
            StageArgument<S>(x, k, h, std::make_integer_sequence<int, CouplingCount(S)>{});
        const Real Mel = derivatives(t + Tableau.c[S] * h, y, k[S]);
        // c of the last stage is 1, so this torque belongs to t + h. It is taken at the stage's
        // own argument y, not at the x that Advance produces afterwards.
        if constexpr (S == Rkf78Stages - 1) {
            torques.MelLast = Mel;
        }
    }
}

template <int... I>
inline void Advance(MachineState& x, const Stages& k, Real h, std::integer_sequence<int, I...>) {
    // Overwrites x in place, so it may run only once all stages have read the old x.
    for (std::size_t j = 0; j < MachineStateSize; ++j) {
        x[j] += h * (... + WeightTerm<I>(k, j));
    }
}

template <typename Derivatives, int... S>
inline Rkf78Torques Step(Derivatives& derivatives, Real& t, MachineState& x, Real h,
                         std::integer_sequence<int, S...>) {
    // The comma fold below runs the stages strictly from 0 to 12, as each one reads the k of
    // earlier ones. t moves last because the stages measure their times from its old value.
    Stages k{};
    Rkf78Torques torques{};
    (Stage<S>(derivatives, t, x, k, h, torques), ...);
    Advance(x, k, h, std::make_integer_sequence<int, WeightCount()>{});
    t += h;
    return torques;
}

} // namespace

const Rkf78Tableau& Rkf78Coefficients() {
    return Tableau;
}

Rkf78Torques Rkf78Step(DerivativeFunction derivatives, Real& t, MachineState& x, Real h) {
    return Step(derivatives, t, x, h, std::make_integer_sequence<int, Rkf78Stages>{});
}

Rkf78Torques Rkf78Step(Real& t, MachineState& x, Real h) {
    return Step(MachineDerivatives, t, x, h, std::make_integer_sequence<int, Rkf78Stages>{});
}

// Splits h so that each part times the rate (decayRate plus the magnitude of x[3]) is at most 1,
// unless the cap cuts in. With h = 0.01 and a rate of 250, need is 2.5 and the result 3.
int MachineSubsteps(const MachineState& x, Real h) {
    const Real need = h * (CurrentTransientModel().decayRate + std::fabs(x[3]));
    if (!(need > 1.0)) { // also NaN: the state is lost anyway
        return 1;
    }
    // Comparing before the cast keeps a huge or infinite need from being converted to int, which
    // would be undefined.
    return need < MaxMachineSubsteps ? static_cast<int>(std::ceil(need)) : MaxMachineSubsteps;
}

Rkf78Torques MachineStep(Real& t, MachineState& x, Real h) {
    // The count is fixed from the state at the start of the step and not revised between parts.
    const int parts = MachineSubsteps(x, h);
    if (parts == 1) {
        return Rkf78Step(t, x, h);
    }
    const Real start = t;
    const Real part = h / parts;
    Rkf78Torques torques{};
    for (int k = 0; k < parts; ++k) {
        // Each part's start is computed afresh from start, so rounding does not build up over the
        // parts; the advance Rkf78Step makes to this copy is dropped.
        Real at = start + k * part;
        const Rkf78Torques partTorques = Rkf78Step(at, x, part);
        if (k == 0) {
            torques.MelFirst = partTorques.MelFirst;
        }
        // Overwritten by every part, so the value at the end of the whole step remains, matching
        // MelFirst from its beginning.
        torques.MelLast = partTorques.MelLast;
    }
    // Gives the same t as the undivided step, whatever the rounding of h / parts.
    t = start + h;
    return torques;
}
