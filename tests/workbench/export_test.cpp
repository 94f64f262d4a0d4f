// The data tables of the three workbench screens, saved by kelvanor-headless: the values
// against the models, the texts drawn against the values, the curve, marker and crosses.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <unistd.h>

#include "session/induction_circuit.h"
#include "session/machine_data.h"
#include "support/csv_run.h"
#include "workbench/doubly_fed_screen.h"
#include "workbench/induction_screen.h"
#include "workbench/salient_pole_screen.h"

namespace {

// A row or column that is missing makes at() throw, so a short table fails the test instead of
// being read past its end. Text that is not a number reads as 0. Row 0 is the header, so data
// starts at row 1.
double At(const CsvRows& rows, std::size_t row, std::size_t column) {
    return std::strtod(rows.at(row).at(column).c_str(), nullptr);
}

TEST(WorkbenchExport, InductionStartValuesAgreeWithTheModelAndThePanel) {
    const CsvRun run = RunHeadlessCsv("induction", "311{csv:a}");
    ASSERT_EQ(run.exitCode, 0);
    const CsvRows values = run.Table("a", "werte");
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values[0], (std::vector<std::string>{"name", "value", "unit"}));
    const InductionCircuitData modelCircuit =
        InductionCircuitOf(BuiltInMachineData().InductionModel);
    // The comparison below is with this exact slip: 0.1 with a small offset, as the screen starts
    // on the model set.
    const Real s = 0.100001;
    const InductionSolution so = SolveInductionCircuit(modelCircuit, s);
    // These two rounded currents are written out by hand. The rows further down are compared with
    // SolveInductionCircuit itself, so they could not show a mistake in that solver.
    EXPECT_NEAR(CsvNumber(values, "Is"), 114.0, 1.0);
    EXPECT_NEAR(CsvNumber(values, "Iµ"), 66.0, 1.0);
    EXPECT_EQ(CsvUnit(values, "Is"), "A");
    EXPECT_EQ(CsvUnit(values, "Ush"), "V");
    EXPECT_EQ(CsvValue(values, "Datensatz"), "Modelldaten");
    // Pairs a CSV row with its expected value and the height at which the panel draws it. I'r is
    // negated because the table lists it with a minus sign.
    const struct {
        const char* name;
        Real model;
        int y;
    } rows[] = {
        {"Is", so.IsAbs, 240},          {"I'r", -so.IrAbs, 255},    {"Iµ", so.ImuAbs, 270},
        {"IFe", so.IFeAbs, 285},        {"Us", 1000.0, 305},        {"Ush", so.UshAbs, 320},
        {"jXsσ*Is", so.XsIsAbs, 335},   {"Rs*Is", so.RsIsAbs, 350}, {"jX'rσ*I'r", so.XrIrAbs, 365},
        {"R'r/s*I'r", so.RrIrAbs, 380},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The tolerance is relative, 0.001 for Us = 1000. It needs fabs because I'r is negative,
        // and a negative tolerance could not be met.
        EXPECT_NEAR(CsvNumber(values, row.name), row.model, 1e-6 * std::fabs(row.model));
        // The expected text is built from the CSV cell, not from the model, so this ties the drawn
        // number to the saved one.
        EXPECT_EQ(run.LastTextAt(540, row.y), ShownAs(CsvValue(values, row.name), 7, 0));
    }
    // The slip must come back to within a few units in the last place, so the CSV has to write it
    // with nearly the full precision of a double.
    EXPECT_DOUBLE_EQ(CsvNumber(values, "Schlupf"), s);
    EXPECT_EQ(run.LastTextAt(460, 200), "Schlupf : " + ShownAs(CsvValue(values, "Schlupf"), 6, 2));

    // The torque table as drawn, and the marker on its slot.
    const CsvRows curve = run.Table("a", "kurve");
    // One header row and 25 table points, hence the k + 1 in the loop below.
    ASSERT_EQ(curve.size(), 26u);
    EXPECT_EQ(curve[0], (std::vector<std::string>{"Schlupf", "M"}));
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        const Real sk = InductionTableSlip(k);
        const InductionSolution at = SolveInductionCircuit(modelCircuit, sk);
        EXPECT_NEAR(At(curve, k + 1, 0), sk, 1e-12);
        // The curve is saved in chart units: the air-gap torque over 145.5, the divisor that
        // belongs to the built-in model set. Another data set has another divisor.
        EXPECT_NEAR(At(curve, k + 1, 1), InductionAirGapTorque(modelCircuit, at, sk) / 145.5, 1e-8);
    }
    const CsvRows point = run.Table("a", "punkt");
    ASSERT_EQ(point.size(), 2u);
    // The rows are compared as text, so the marker must be written with the same digits as its
    // curve point. The added 1 steps over the header.
    EXPECT_EQ(point[1], curve.at(1 + static_cast<std::size_t>(InductionSlotIndex(s))));
    // No crosses yet: the locus has only its header.
    EXPECT_EQ(run.Table("a", "ortskurve").size(), 1u);
}

// A data file that gives the pole pairs of both induction data sets and nothing else.
std::string PolePairsFile(const std::string& name) {
    // The process id keeps test programs that run side by side from overwriting one another's
    // file. The caller removes the file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("kv-" + name + "-" + std::to_string(::getpid()) + ".toml");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed to the program.
    std::ofstream(path) << "[induction_model]\npole_pairs = 2\n[induction_real]\npole_pairs = 3\n";
    return path.string();
}

// The shaft rows from the T circuit solved with complex numbers: I'r = Ush / (R'r/s + jX'rσ),
// the air-gap torque 3·|I'r|²·R'r/s over 2π·f/p, the speed (1 - s)·60·f/p in 1/min and the
// mechanical power 3·|I'r|²·R'r·(1 - s)/s in W.
TEST(WorkbenchExport, InductionShaftRowsWithPolePairs) {
    const std::string file = PolePairsFile("pole-pairs");
    // Plus lowers the slip: five steps of 0.02 take 0.100001 down to 0.000001, next to synchronous
    // speed. The r case starts at 0.10001 on the real set, and five minus presses raise it to
    // 0.30001.
    const struct {
        const char* script;
        const char* language;
        bool real;
        double s;
        double p;
        const char* names[3];
    } cases[] = {
        {"311{csv:a}",
         "de",
         false,
         0.100001,
         2.0,
         {"Luftspaltmoment M", "Drehzahl n", "mechanische Leistung Pmech"}},
        {"311+++++{csv:a}",
         "de",
         false,
         0.000001,
         2.0,
         {"Luftspaltmoment M", "Drehzahl n", "mechanische Leistung Pmech"}},
        {"311r-----{csv:a}",
         "en",
         true,
         0.30001,
         3.0,
         {"Internal torque M", "Speed n", "Mechanical power Pmech"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const CsvRun run =
            RunHeadlessCsv("induction-shaft", c.script,
                           std::string("--lang ") + c.language + " --data '" + file + "'");
        ASSERT_EQ(run.exitCode, 0);
        const CsvRows values = run.Table("a", "werte");
        // The file changes nothing but the pole pairs, so the built-in set still gives the circuit
        // values. The pole pairs have to come from c.p.
        const InductionMachineData& m =
            c.real ? BuiltInMachineData().InductionReal : BuiltInMachineData().InductionModel;
        const std::complex<double> j(0.0, 1.0);
        // The magnetizing branch is RFe and jXh in parallel. The stator current then follows from
        // the whole impedance, and the rotor current from the voltage left behind the stator
        // branch, without using SolveInductionCircuit.
        const std::complex<double> zm = 1.0 / (1.0 / m.RFe + 1.0 / (j * m.Xh));
        const std::complex<double> zr = m.Rr / c.s + j * m.XrSigma;
        const std::complex<double> zs(m.Rs, m.XsSigma);
        const std::complex<double> is = m.Us / (zs + zm * zr / (zm + zr));
        const std::complex<double> ir = (m.Us - zs * is) / zr;
        const double airGap = 3.0 * std::norm(ir) * m.Rr / c.s;
        const double torque = airGap / (2.0 * std::numbers::pi * m.f / c.p);
        EXPECT_NEAR(CsvNumber(values, c.names[0]), torque, 1e-8 * torque);
        EXPECT_EQ(CsvUnit(values, c.names[0]), "N·m");
        // For example, f = 50 and p = 2 give a synchronous speed of 1500, and slip 0.1 leaves
        // 1350.
        EXPECT_NEAR(CsvNumber(values, c.names[1]), (1.0 - c.s) * 60.0 * m.f / c.p, 1e-6);
        EXPECT_EQ(CsvUnit(values, c.names[1]), "1/min");
        EXPECT_NEAR(CsvNumber(values, c.names[2]), airGap * (1.0 - c.s), 1e-8 * airGap);
        EXPECT_EQ(CsvUnit(values, c.names[2]), "W");
    }
    std::filesystem::remove(file);
    // Without pole pairs there is no such row.
    const CsvRun plain = RunHeadlessCsv("induction-no-shaft", "311{csv:a}");
    for (const auto& row : plain.Table("a", "werte")) {
        EXPECT_NE(row.at(0), "Luftspaltmoment M");
    }
}

// With crosses switched on at slip 0.100001, two plus presses add those at 0.080001 and 0.060001.
// That makes three crosses and the header.
TEST(WorkbenchExport, InductionCrossesAreTheStatorCurrentsOfTheirSlips) {
    const CsvRun run = RunHeadlessCsv("induction-crosses", "311k++{csv:a}");
    ASSERT_EQ(run.exitCode, 0);
    const CsvRows locus = run.Table("a", "ortskurve");
    ASSERT_EQ(locus.size(), 4u);
    EXPECT_EQ(locus[0], (std::vector<std::string>{"Satz", "Punkt", "Re(Is) [A]", "Im(Is) [A]"}));
    const Real slips[] = {0.100001 - 0.02 - 0.02, 0.100001 - 0.02, 0.100001};
    for (std::size_t i = 1; i < locus.size(); ++i) {
        SCOPED_TRACE(i);
        // The CSV names a cross by its slot and not by its slip, so the slip is found by mapping
        // the candidates to slots. The order of the rows therefore does not matter.
        const int slot = static_cast<int>(At(locus, i, 1));
        Real s = 0;
        for (const Real candidate : slips) {
            if (InductionSlotIndex(candidate) == slot) {
                s = candidate;
            }
        }
        // Zero means that no candidate fell into the slot. Stopping here also keeps a zero slip
        // out of the solver, where R'r is divided by s.
        ASSERT_GT(s, 0.0) << "slot " << slot;
        const InductionSolution so =
            SolveInductionCircuit(InductionCircuitOf(BuiltInMachineData().InductionModel), s);
        EXPECT_EQ(locus[i][0], "0");
        EXPECT_NEAR(At(locus, i, 2), so.Is.Re, 1e-6);
        EXPECT_NEAR(At(locus, i, 3), so.Is.Im, 1e-6);
    }
}

TEST(WorkbenchExport, DoublyFedPanelAndSavedLoci) {
    // Slip up to 1.00001 with crosses on, save, one step back, save again.
    const CsvRun run = RunHeadlessCsv("doubly", "321k++++++++s-s{csv:a}");
    ASSERT_EQ(run.exitCode, 0);
    const CsvRows values = run.Table("a", "werte");
    // The labels are padded to 16 characters, so the numbers start in the same column.
    const struct {
        const char* name;
        const char* label;
        int y;
    } rows[] = {{"B1", "Blindkompo. B1 :", 160},
                {"W1", "Wirkkompon. W1 :", 180},
                {"Gamma0", "Gamma0 :        ", 200},
                {"max. Moment", "max. Moment :   ", 220},
                {"Schlupf Gamma", "Schlupf Gamma : ", 240}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run.LastTextAt(460, row.y),
                  row.label + ShownAs(CsvValue(values, row.name), 6, 2));
    }
    const Real s = CsvNumber(values, "Schlupf Gamma");
    // The slip read back is pinned first, because the model values below are computed from it.
    EXPECT_NEAR(s, 0.80001, 1e-9);
    const DoublyFedResult r = SolveDoublyFed(s, 0.0, 0.0);
    EXPECT_NEAR(CsvNumber(values, "IsB"), r.IsB, 1e-7);
    EXPECT_NEAR(CsvNumber(values, "IsW"), r.IsW, 1e-7);
    EXPECT_NEAR(CsvNumber(values, "max. Moment"), DoublyFedLargestTableTorque(0.0, 0.0), 1e-9);

    // Set 0: the crosses shown; set 1 the newest saved set, set 2 the first. Every cross is
    // the stator current (active real, reactive negative imaginary) of the slip it was set at.
    const Real visited[] = {0.00001, 0.05001, 0.10001, 0.15001, 0.20001,
                            0.40001, 0.60001, 0.80001, 1.00001};
    const CsvRows locus = run.Table("a", "ortskurve");
    int perSet[3] = {0, 0, 0};
    for (std::size_t i = 1; i < locus.size(); ++i) {
        SCOPED_TRACE(i);
        const int set = static_cast<int>(At(locus, i, 0));
        ASSERT_GE(set, 0);
        ASSERT_LE(set, 2);
        ++perSet[set];
        const int slot = static_cast<int>(At(locus, i, 1));
        // The marker for "not found" lies far below the visited slips. Zero would be too close to
        // the first one, 0.00001.
        Real sk = -9.0;
        for (const Real candidate : visited) {
            if (DoublyFedSlotIndex(candidate) == slot) {
                sk = candidate;
            }
        }
        ASSERT_GT(sk, -1.0) << "slot " << slot;
        const DoublyFedResult at = SolveDoublyFed(sk, 0.0, 0.0);
        EXPECT_NEAR(At(locus, i, 2), at.IsW, 1e-7);
        EXPECT_NEAR(At(locus, i, 3), -at.IsB, 1e-7);
        // sk is copied unchanged from the list, so the equality picks out that one slip. Its
        // currents are checked against written-out numbers, independent of SolveDoublyFed.
        if (sk == 1.00001) {
            EXPECT_NEAR(At(locus, i, 2), 50.0, 1e-3);
            EXPECT_NEAR(At(locus, i, 3), -80.0, 1e-3);
        }
    }
    // Eight plus presses visit nine slips. The step back to 0.80001 lands on a slot that already
    // has its cross, so both saved sets and the shown one hold nine.
    EXPECT_EQ(perSet[0], 9);
    EXPECT_EQ(perSet[1], 9);
    EXPECT_EQ(perSet[2], 9);
}

TEST(WorkbenchExport, SalientPoleRoundRotorLocusIsACircleAroundIa) {
    // Xd = Xq: a full sweep with crosses on, saved; the crosses lie on a circle of radius
    // Up/Xd around the tip of Ia.
    const CsvRun run =
        RunHeadlessCsv("salient", "422k-------------+++++++++++++++++++++++++s{csv:a}");
    ASSERT_EQ(run.exitCode, 0);
    const CsvRows values = run.Table("a", "werte");
    EXPECT_EQ(CsvValue(values, "Xd"), "1.54");
    EXPECT_EQ(CsvValue(values, "Xq"), "1.54");
    EXPECT_EQ(CsvUnit(values, "Polradwinkel"), "°");
    EXPECT_EQ(run.LastTextAt(460, 255),
              "Polradwinkel =" + ShownAs(CsvValue(values, "Polradwinkel"), 7, 2));
    EXPECT_EQ(run.LastTextAt(460, 240),
              "max. Moment  =" + ShownAs(CsvValue(values, "max. Moment"), 7, 2));
    // This is the largest torque among the table's angles. Over a continuous angle the peak would
    // be 1/1.54 = 0.6494 at 90°.
    EXPECT_NEAR(CsvNumber(values, "max. Moment"), 0.647, 0.0005);
    const Real ia = CsvNumber(values, "Ia (konstanter Anteil von Is)");
    EXPECT_NEAR(ia, 1.0 / 1.54, 1e-9);

    const CsvRows locus = run.Table("a", "ortskurve");
    int saved = 0;
    for (std::size_t i = 1; i < locus.size(); ++i) {
        SCOPED_TRACE(i);
        // Set 1 holds the saved crosses. The crosses still shown are set 0 and would be counted
        // twice.
        if (locus[i][0] != "1") {
            continue;
        }
        ++saved;
        const Real re = At(locus, i, 2);
        const Real im = At(locus, i, 3);
        // The circle's centre is at -Ia on the real axis, so adding ia moves it to the origin. The
        // radius is Up/Xd with Up = 1.
        EXPECT_NEAR(std::hypot(re + ia, im), 1.0 / 1.54, 1e-8);
    }
    // The minus presses go to the low end first, so the plus presses then pass through the 25
    // angles of the table.
    EXPECT_EQ(saved, 25);

    const CsvRows curve = run.Table("a", "kurve");
    ASSERT_EQ(curve.size(), 26u);
    EXPECT_EQ(curve[0][0], "Polradwinkel [°]");
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        const Real d = SalientPoleTableAngle(k);
        EXPECT_NEAR(At(curve, k + 1, 0), d, 1e-7);
        EXPECT_NEAR(At(curve, k + 1, 1), SalientPoleTableTorque(d, 1.0, 1.0, 1.54, 1.54), 1e-9);
    }
}

// |Is|, cos φ, P and Q from the two-reaction equations in the rotor's axes (Iq = Us·sin ϑ / Xq,
// the d-axis current (Up - Us·cos ϑ) / Xd, S = Us·e^(jϑ)·conj(I)), and the pull-out torque at
// cos ϑ = (-a + √(a² + 32 b²)) / (8 b), a = Us·Up/Xd, b = Us²/2·(1/Xq - 1/Xd) (90° for b = 0).
TEST(WorkbenchExport, SalientPoleReadoutsFollowTheTwoReactionEquations) {
    // The third key chooses Xq, 0.82 or 1.54. A following 9 or 6 sets Up to 1.5 or 0.5, and
    // without it Up is 1.0.
    const struct {
        const char* script;
        double Xq, Up, degrees;
    } cases[] = {
        {"421++++{csv:a}", 0.82, 1.0, 40.001},
        {"4219--------{csv:a}", 0.82, 1.5, -99.999},
        {"4226++++++++{csv:a}", 1.54, 0.5, 100.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const CsvRun run = RunHeadlessCsv("salient-readouts", c.script);
        ASSERT_EQ(run.exitCode, 0);
        const CsvRows values = run.Table("a", "werte");
        // The expected values below are derived from c.degrees, so a walk that ended at another
        // angle stops the case here.
        ASSERT_NEAR(CsvNumber(values, "Polradwinkel"), c.degrees, 1e-9);
        const double Xd = 1.54;
        const double angle = c.degrees / 180.0 * std::numbers::pi;
        // The real part is the q-axis current and the imaginary part the d-axis current. At
        // 40.001° with Xq = 0.82 and Up = 1 they are about 0.784 and 0.152, so |Is| is about
        // 0.798.
        const std::complex<double> current(std::sin(angle) / c.Xq, (c.Up - std::cos(angle)) / Xd);
        const std::complex<double> s = std::polar(1.0, angle) * std::conj(current);
        EXPECT_NEAR(CsvNumber(values, "|Is|"), std::abs(current), 1e-9);
        // Dividing P by |S| keeps the sign: at -99.999° both P and cos φ are negative.
        EXPECT_NEAR(CsvNumber(values, "cos φ"), s.real() / std::abs(s), 1e-9);
        EXPECT_NEAR(CsvNumber(values, "Wirkleistung P"), s.real(), 1e-9);
        EXPECT_NEAR(CsvNumber(values, "Blindleistung Q"), s.imag(), 1e-9);
        const double a = c.Up / Xd;
        const double b = 0.5 * (1.0 / c.Xq - 1.0 / Xd);
        // The cosine is the root of 4b·c² + a·c - 2b = 0, where the slope of a·sin ϑ + b·sin 2ϑ
        // vanishes. Xq = 0.82 and Up = 1 give a = 0.649, b = 0.285 and 61.47°. With Xq = 1.54 b is
        // exactly zero, and the formula would divide by it.
        const double at = b == 0.0 ? std::numbers::pi / 2.0
                                   : std::acos((-a + std::sqrt(a * a + 32.0 * b * b)) / (8.0 * b));
        EXPECT_NEAR(CsvNumber(values, "Kippmoment"), a * std::sin(at) + b * std::sin(2.0 * at),
                    1e-9);
        EXPECT_NEAR(CsvNumber(values, "Kippwinkel"), at / std::numbers::pi * 180.0, 1e-7);
        EXPECT_EQ(CsvUnit(values, "Kippwinkel"), "°");
        // Ia depends on neither Up nor the angle: 0.9344 for Xq = 0.82 and 1/1.54 for the round
        // rotor.
        EXPECT_NEAR(CsvNumber(values, "Ia (konstanter Anteil von Is)"),
                    0.5 * (1.0 / Xd + 1.0 / c.Xq), 1e-9);
    }
}

} // namespace
