// The data tables of the winding screen, saved by kelvanor-headless for the six shipped files:
// the slot codes, the curves of the current angle and the Fourier table against winding theory
// and against the table the console shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "platform/text.h"
#include "support/csv_run.h"

namespace {

constexpr double pi = std::numbers::pi;

double At(const CsvRows& rows, std::size_t row, std::size_t column) {
    return std::strtod(rows.at(row).at(column).c_str(), nullptr);
}

// The winding factor of phase 1 for the harmonic of order nu from the exported slot codes: the
// phasor sum of its coil sides at the slot centres over their number.
double WindingFactor(const CsvRows& codes, int nu) {
    std::complex<double> sum = 0.0;
    int sides = 0;
    for (std::size_t i = 1; i < codes.size(); ++i) {
        for (const std::size_t layer : {std::size_t{1}, std::size_t{2}}) {
            const int v = static_cast<int>(At(codes, i, layer));
            if (std::abs(v) == 1) {
                sum += (v > 0 ? 1.0 : -1.0) *
                       std::polar(1.0, nu * (static_cast<double>(i) - 0.5) * pi / 12.0);
                ++sides;
            }
        }
    }
    return std::abs(sum) / sides;
}

TEST(WindingExport, FourierTableFollowsTheWindingFactorsAndTheConsole) {
    const char* files[] = {"DAHL1.DAT", "DAHL2.DAT",  "DAHL3.DAT",
                           "DAHL4.DAT", "SPSZW2.DAT", "SPSZW3.DAT"};
    const int polePairs[] = {4, 2, 4, 2, 2, 2};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(files[f]);
        const std::string key(1, static_cast<char>('1' + f));
        CsvRun run = RunHeadlessCsv("winding" + key, "5" + key + "{csv:a}b{csv:b}{text:CONSOLE}");
        ASSERT_EQ(run.exitCode, 0);
        const CsvRows values = run.Table("a", "werte");
        EXPECT_EQ(CsvValue(values, "Datensatz"), files[f]);
        EXPECT_EQ(CsvValue(values, "Winkel"), "0");
        const CsvRows codes = run.Table("a", "nuten");
        ASSERT_EQ(codes.size(), 25u);
        // Each code as the slot strip shows it.
        for (std::size_t i = 1; i <= 24; ++i) {
            const int x = 25 * static_cast<int>(i - 1) + 10;
            EXPECT_EQ(run.LastTextAt(x, 10), ShownAs(codes[i][1], 2, 0)) << i;
            EXPECT_EQ(run.LastTextAt(x, 31), ShownAs(codes[i][2], 2, 0)) << i;
        }
        // The field rises by the slot current over every slot.
        const CsvRows curves = run.Table("a", "kurven");
        ASSERT_EQ(curves.size(), 26u);
        for (std::size_t i = 1; i <= 24; ++i) {
            EXPECT_NEAR(At(curves, i + 1, 2) - At(curves, i, 2), At(curves, i, 1), 1e-9) << i;
        }
        EXPECT_EQ(curves[25][1], "");

        // The table: only the orders the three phases carry (multiples of the pole pairs, not
        // of three times them), c = winding factor times the staircase's |sin u / u|,
        // u = nu pi / 24, and the console rows as the numbers rounded.
        const int p = polePairs[f];
        const auto expected = [&codes, p](int nu) {
            const double u = nu * pi / 24.0;
            const bool carried = nu % p == 0 && (nu / p) % 3 != 0;
            return carried ? WindingFactor(codes, nu) * std::fabs(std::sin(u) / u) : 0.0;
        };
        std::ifstream in(run.folder / "CONSOLE");
        ASSERT_TRUE(in) << "no console text";
        std::stringstream console;
        console << in.rdbuf();
        const CsvRows fourier = run.Table("b", "fourier");
        ASSERT_GT(fourier.size(), 3u);
        EXPECT_EQ(fourier[0], (std::vector<std::string>{"ν", "aν", "bν", "cν", "Feld cν/ν",
                                                        "Jochfluss cν/ν²"}));
        int previous = 0;
        for (std::size_t r = 1; r < fourier.size(); ++r) {
            const int nu = std::atoi(fourier[r][0].c_str());
            SCOPED_TRACE(nu);
            EXPECT_GT(nu, previous);
            previous = nu;
            const double c = At(fourier, r, 3);
            EXPECT_NEAR(c, expected(nu), 1e-8);
            EXPECT_NEAR(c, std::hypot(At(fourier, r, 1), At(fourier, r, 2)), 1e-8);
            EXPECT_NEAR(At(fourier, r, 4), c / nu, 1e-9);
            EXPECT_NEAR(At(fourier, r, 5), c / (nu * nu), 1e-9);
            std::string line = FormatInt(nu, 6);
            for (std::size_t k = 1; k <= 5; ++k) {
                line += ShownAs(fourier[r][k], 10, 3);
            }
            EXPECT_NE(console.str().find(line), std::string::npos) << line;
        }
        // No order with a visible amplitude is missing.
        for (int nu = 1; nu <= 50; ++nu) {
            if (expected(nu) > 1e-3) {
                bool listed = false;
                for (std::size_t r = 1; r < fourier.size(); ++r) {
                    listed = listed || std::atoi(fourier[r][0].c_str()) == nu;
                }
                EXPECT_TRUE(listed) << nu;
            }
        }
    }
}

// The three-phase factors from the slot star of the exported codes: the coil side of phase m
// (phase angle (m - 1)·120°) in slot i adds s·e^(j(φ - νx)) to the wave that turns towards
// higher slots and s·e^(-j(φ + νx)) to the one that turns back, x = (i - 1/2)·15°; each sum
// over the number of coil sides.
struct ThreePhase {
    double forward, backward;
};
ThreePhase ThreePhaseFactors(const CsvRows& codes, int nu) {
    std::complex<double> forward = 0.0;
    std::complex<double> backward = 0.0;
    int sides = 0;
    for (std::size_t i = 1; i < codes.size(); ++i) {
        for (const std::size_t layer : {std::size_t{1}, std::size_t{2}}) {
            const int v = static_cast<int>(At(codes, i, layer));
            if (v != 0) {
                const double phi = (std::abs(v) - 1) * 2.0 * pi / 3.0;
                const double x = nu * (static_cast<double>(i) - 0.5) * pi / 12.0;
                const double s = v > 0 ? 1.0 : -1.0;
                forward += std::polar(s, phi - x);
                backward += std::polar(s, -phi - x);
                ++sides;
            }
        }
    }
    return {std::abs(forward) / sides, std::abs(backward) / sides};
}

// Every order of the six files against the slot star: listed where the three-phase factor or
// phase 1's own is not zero; a symmetric winding carries an order in one direction only, with
// the factor of one phase, signed by whether it turns as the working wave (the order of the
// pole pairs that the files' titles give: 8, 4, 8, 4, 4 and 4 poles); where the three phases
// cancel, 0 and phase 1's own factor.
TEST(WindingExport, WindingFactorsFollowTheSlotStar) {
    const char* files[] = {"DAHL1.DAT", "DAHL2.DAT",  "DAHL3.DAT",
                           "DAHL4.DAT", "SPSZW2.DAT", "SPSZW3.DAT"};
    const int polePairs[] = {4, 2, 4, 2, 2, 2};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(files[f]);
        const std::string key(1, static_cast<char>('1' + f));
        const CsvRun run = RunHeadlessCsv("factors" + key, "5" + key + "{csv:a}");
        ASSERT_EQ(run.exitCode, 0);
        const int p = polePairs[f];
        EXPECT_EQ(CsvValue(run.Table("a", "werte"), "Polpaarzahl p"), std::to_string(p));
        const CsvRows codes = run.Table("a", "nuten");
        const CsvRows factors = run.Table("a", "wickelfaktoren");
        ASSERT_GT(factors.size(), 1u);
        EXPECT_EQ(factors[0], (std::vector<std::string>{"ν", "ν/p", "kwν", "kwν Strang 1"}));
        const ThreePhase working = ThreePhaseFactors(codes, p);
        const double ahead = working.forward > working.backward ? 1.0 : -1.0;
        std::size_t r = 1;
        for (int nu = 1; nu <= 50; ++nu) {
            SCOPED_TRACE(nu);
            const ThreePhase k = ThreePhaseFactors(codes, nu);
            const double strength = std::max(k.forward, k.backward);
            const double phase = WindingFactor(codes, nu);
            EXPECT_LE(strength, std::max(working.forward, working.backward) + 1e-12);
            if (strength < 1e-9 && phase < 1e-9) {
                EXPECT_TRUE(r >= factors.size() || factors[r][0] != std::to_string(nu));
                continue;
            }
            ASSERT_LT(r, factors.size());
            ASSERT_EQ(factors[r][0], std::to_string(nu));
            EXPECT_NEAR(At(factors, r, 1), static_cast<double>(nu) / p, 1e-12);
            if (strength < 1e-9) {
                EXPECT_EQ(factors[r][2], "0");
                EXPECT_NEAR(At(factors, r, 3), phase, 1e-9);
            } else {
                EXPECT_LT(std::min(k.forward, k.backward), 1e-9);
                EXPECT_NEAR(strength, phase, 1e-9);
                const double sign = (k.forward > k.backward ? 1.0 : -1.0) * ahead;
                EXPECT_NEAR(At(factors, r, 2), sign * strength, 1e-9);
                EXPECT_EQ(factors[r][3], "");
            }
            ++r;
        }
        EXPECT_EQ(r, factors.size());
        // The working wave stands first, positive, at the order p.
        EXPECT_EQ(factors[1][1], "1");
        EXPECT_GT(At(factors, 1, 2), 0.0);
    }
}

// The lap windings (q = 2, 60° belts) against the textbook's factors of the electrical order
// n = ν/p: distribution factor sin(n·30°) / (2·sin(n·15°)) times pitch factor sin(n·y·90°) for
// the coil pitch y (5/6 and 6/6); n = 6g + 1 turns with the fundamental, n = 6g - 1 against it,
// and at odd multiples of 3 the three phases cancel; even orders are absent.
TEST(WindingExport, LapWindingFactorsAreTheTextbooks) {
    const struct {
        const char* key;
        double pitch;
    } cases[] = {{"5", 5.0 / 6.0}, {"6", 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ::setenv("KELVANOR_LANG", "en", 1);
        const CsvRun run = RunHeadlessCsv("lap-factors", std::string("5") + c.key + "{csv:a}");
        ::unsetenv("KELVANOR_LANG");
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(CsvValue(run.Table("a", "werte"), "Number of pole pairs p"), "2");
        const CsvRows factors = run.Table("a", "wickelfaktoren");
        EXPECT_EQ(factors[0], (std::vector<std::string>{"ν", "ν/p", "kwν", "kwν phase 1"}));
        std::size_t r = 1;
        for (int n = 1; n <= 25; n += 2) {
            SCOPED_TRACE(n);
            const double degrees = pi / 180.0;
            const double kw =
                std::fabs(std::sin(n * 30.0 * degrees) / (2.0 * std::sin(n * 15.0 * degrees)) *
                          std::sin(n * c.pitch * 90.0 * degrees));
            if (kw < 1e-9) {
                continue;
            }
            ASSERT_LT(r, factors.size());
            EXPECT_EQ(factors[r][0], std::to_string(2 * n));
            if (n % 3 == 0) {
                EXPECT_EQ(factors[r][2], "0");
                EXPECT_NEAR(At(factors, r, 3), kw, 1e-9);
            } else {
                EXPECT_NEAR(At(factors, r, 2), n % 6 == 1 ? kw : -kw, 1e-9);
                EXPECT_EQ(factors[r][3], "");
            }
            ++r;
        }
        EXPECT_EQ(r, factors.size());
    }
    // The short-pitched winding's fundamental: 0.9659 · 0.9659.
    const CsvRun run = RunHeadlessCsv("lap-fundamental", "55{csv:a}");
    EXPECT_EQ(run.Table("a", "wickelfaktoren").at(1).at(2), "0.9330127019");
}

// A coefficient that the winding's symmetry makes zero is written as 0 where the console shows
// it as 0.000, not as the rounding noise of its sums: no aν or bν lies in (0, 1e-12 of the
// largest cν). The third data set at its start has only sine terms (every aν 0), the first
// has both.
TEST(WindingExport, CoefficientsZeroBySymmetryAreZero) {
    const CsvRun first = RunHeadlessCsv("fourier-first", "51b{csv:f}");
    const CsvRun third = RunHeadlessCsv("fourier-third", "53b{csv:f}");
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(third.exitCode, 0);
    for (const CsvRun* run : {&first, &third}) {
        SCOPED_TRACE(run->folder.string());
        const CsvRows rows = run->Table("f", "fourier");
        ASSERT_GT(rows.size(), 3u);
        double largest = 0.0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            largest = std::max(largest, At(rows, i, 3));
        }
        for (std::size_t i = 1; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i][0]);
            for (const std::size_t column : {std::size_t{1}, std::size_t{2}}) {
                const double value = At(rows, i, column);
                EXPECT_FALSE(value > 0.0 && value < 1e-12 * largest) << rows[i][column];
            }
        }
    }
    const CsvRows sine = third.Table("f", "fourier");
    for (std::size_t i = 1; i < sine.size(); ++i) {
        EXPECT_EQ(sine[i][1], "0") << sine[i][0];
    }
    EXPECT_EQ(first.Table("f", "fourier")[1][1], "0.4134966716");
    std::filesystem::remove_all(first.folder);
    std::filesystem::remove_all(third.folder);
}

// The value table's title is the caption the screen shows: the file's title in German, its
// English caption in English.
TEST(WindingExport, TitleRowIsTheCaptionShown) {
    const CsvRun german = RunHeadlessCsv("title-de", "55{csv:t}");
    ::setenv("KELVANOR_LANG", "en", 1);
    const CsvRun english = RunHeadlessCsv("title-en", "55{csv:t}");
    ::unsetenv("KELVANOR_LANG");
    ASSERT_EQ(german.exitCode, 0);
    ASSERT_EQ(english.exitCode, 0);
    EXPECT_EQ(CsvValue(german.Table("t", "werte"), "Titel"),
              "Schleifenwicklung 2p=4, q=2, Spulenweite 5/6 (gesehnt)");
    EXPECT_EQ(CsvValue(english.Table("t", "werte"), "Title"),
              "Lap winding 2p=4, q=2, coil pitch 5/6 (short-pitched)");
}

// A data file's title that a spreadsheet would run as a formula is saved with a leading quote.
TEST(WindingExport, TitleThatWouldStartAFormulaIsSavedAsText) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kv-csv-title-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(KV_SOURCE_DIR "/data")) {
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    }
    std::ifstream in(folder / "DAHL1.DAT", std::ios::binary);
    std::stringstream original;
    original << in.rdbuf();
    in.close();
    const std::string text = original.str();
    const std::string title = "=HYPERLINK(\"http://example.invalid\";\"Wicklung\")";
    // The title is the fourth line, after the name and the two layers' slot codes.
    std::size_t start = 0;
    for (int line = 0; line < 3; ++line) {
        start = text.find("\r\n", start) + 2;
    }
    std::ofstream(folder / "DAHL1.DAT", std::ios::binary)
        << text.substr(0, start) << title << text.substr(text.find("\r\n", start));
    const std::string command =
        "cd '" + folder.string() + "' && '" KV_HEADLESS_EXE "' '51{csv:t}' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream values(folder / "t-werte.csv", std::ios::binary);
    std::stringstream csv;
    csv << values.rdbuf();
    EXPECT_EQ(CsvValue(ParseCsv(csv.str()), "Titel"), "'" + title);
    EXPECT_NE(csv.str().find("Titel,\"'=HYPERLINK(\"\"http://example.invalid\"\";"),
              std::string::npos)
        << csv.str();
    std::filesystem::remove_all(folder);
}

} // namespace
