// Random machine data within the documented ranges: the screens' checks take most sets, and
// for the sets they take every machine screen, walked over the whole range of its keys, draws
// and writes only finite numbers and comes back to the main menu.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "session/machine_data.h"
#include "shell/machine_checks.h"
#include "support/program_run.h"
#include "transient/transient_model.h"

namespace {

namespace fs = std::filesystem;

// A value drawn within its range: log-uniform where the range spans more than two decades
// above zero, else uniform.
Real Draw(std::mt19937_64& random, Real lowest, Real highest) {
    std::uniform_real_distribution<Real> unit(0.0, 1.0);
    const Real u = unit(random);
    if (lowest > 0.0 && highest / lowest > 100.0) {
        return lowest * std::pow(highest / lowest, u);
    }
    if (lowest == 0.0 && highest > 100.0) {
        // From zero: a tenth of the draws at zero, the rest log-uniform from 1e-3 of the top.
        return u < 0.1 ? 0.0 : highest * 1e-3 * std::pow(1e3, (u - 0.1) / 0.9);
    }
    return lowest + (highest - lowest) * u;
}

// The load step's pull-out torque: the largest electrical torque of the steady state, over the
// load angles 0 to 180 degrees.
Real PullOutTorque(const LoadStepData& step) {
    SetTransientParameters(step, 0.0);
    Real largest = 0.0;
    for (int k = 0; k <= 360; ++k) {
        const SteadyCurrents c = SteadyStateCurrents(k * std::numbers::pi / 360.0);
        const Real torque =
            step.M * CurrentTransientModel().if0 * c.iq + (step.Ld - step.Lq) * c.id * c.iq;
        largest = std::max(largest, torque);
    }
    return largest;
}

// A data set with every value drawn within its range, mended where a combination rule of the
// reader applies (so that the reader would take it), and with the load steps below and above
// the machine's pull-out torque where the range allows (as the load step's check asks).
MachineData RandomData(std::mt19937_64& random) {
    MachineData data = BuiltInMachineData();
    for (const MachineValueInfo& info : MachineValues()) {
        if (info.optional) {
            continue; // left out, as the built-in data leaves it
        }
        Real* values = info.field(data);
        for (std::size_t i = 0; i < info.count; ++i) {
            values[i] = Draw(random, info.lowest, info.highest);
        }
    }
    SalientPoleData& pole = data.SalientPole;
    if (pole.Xq > pole.Xd) {
        std::swap(pole.Xq, pole.Xd);
    }
    std::sort(pole.Up.begin(), pole.Up.end());
    LoadStepData& step = data.LoadStep;
    step.M = std::min(step.M, 0.98 * std::sqrt(step.Lf * step.Ld));
    if (!(step.MwLarge < step.MwSmall)) {
        std::swap(step.MwLarge, step.MwSmall);
    }
    if (step.MwLarge == step.MwSmall) {
        step.MwSmall = step.MwLarge / 2;
    }
    const Real pullOut = PullOutTorque(step);
    std::uniform_real_distribution<Real> below(0.2, 0.5);
    std::uniform_real_distribution<Real> above(1.5, 2.5);
    if (pullOut > 0.0 && above(random) * pullOut <= 100.0) {
        step.MwSmall = -below(random) * pullOut;
        step.MwLarge = std::max(-100.0, -above(random) * pullOut);
    }
    step.T2 = std::max(step.T2, step.T1);
    return data;
}

// The data as a file the reader takes back unchanged.
std::string AsToml(MachineData& data) {
    std::string text;
    std::string_view table;
    for (const MachineValueInfo& info : MachineValues()) {
        if (info.table != table) {
            table = info.table;
            text += '[';
            text += table;
            text += "]\n";
        }
        if (MachineValueNotGiven(info, *info.field(data))) {
            continue;
        }
        const Real* values = info.field(data);
        text += info.key;
        text += info.count > 1 ? " = [" : " = ";
        for (std::size_t i = 0; i < info.count; ++i) {
            char number[64];
            std::snprintf(number, sizeof number, "%s%.17g", i > 0 ? ", " : "", values[i]);
            text += number;
        }
        text += info.count > 1 ? "]\n" : "\n";
    }
    return text;
}

// Whether a drawn text or a CSV file holds a number that is not finite.
bool HoldsNonFinite(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

TEST(MachineDataSweep, RandomDataWithinTheRangesIsShownWithFiniteNumbers) {
    std::mt19937_64 random(20261226);
    constexpr int Sets = 300;
    int taken = 0;
    std::vector<MachineData> walked;
    std::vector<std::string> refusals;
    for (int set = 0; set < Sets; ++set) {
        MachineData data = RandomData(random);
        // The reader takes the set back as it is.
        MachineData read;
        std::string error;
        ASSERT_TRUE(ParseMachineData(AsToml(data), "random.toml", &read, &error)) << error;
        ASSERT_TRUE(read == data);
        if (CheckMachineDataOnScreens(data, "random.toml", &error)) {
            ++taken;
            if (walked.size() < 8) {
                walked.push_back(data);
            }
        } else {
            EXPECT_TRUE(error.starts_with("random.toml: ")) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            refusals.push_back(error);
        }
    }
    std::printf("machine data sweep: %d of %d random sets taken\n", taken, Sets);
    for (std::size_t i = 0; i < std::min<std::size_t>(refusals.size(), 5); ++i) {
        std::printf("  refused: %s\n", refusals[i].c_str());
    }
    // Most sets within the documented ranges can be shown.
    EXPECT_GE(taken, Sets * 3 / 4);

    // Every machine screen over its keys, for a few of the sets taken: a walk up and down the
    // whole range of the operating value and through the screen's settings.
    const char* walks[] = {
        "411[++++++++++++++++]{csv:t}[--------------------------------]K{csv:u}",
        "311[++++++++++++++++++++++++]{csv:t}[------------------------------------------------]"
        "R[++++++++++++++++++++++++]{csv:u}[-----------------------------------------------]",
        "312[++++++++++++++++++++++++++++++]B{csv:t}[-------------------------------------------"
        "-------------]{csv:u}",
        "321[++++++++++++++++++]{csv:t}[------------------------------------]5[+++++++++++++]"
        "{csv:u}",
        "412[+++++++++++++++++++++]{csv:t}[******************************]A{csv:u}"
        "[------------------------------------------]",
        "421[+++++++++++++]9{csv:t}[--------------------------]5{csv:u}",
        "422[+++++++++++++]9{csv:t}[--------------------------]{csv:u}",
        "4131+{csv:t}",
        "4132+{csv:t}",
    };
    const fs::path folder =
        fs::temp_directory_path() / ("kv-data-sweep-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    for (std::size_t set = 0; set < walked.size(); ++set) {
        std::ofstream(folder / "data.toml") << AsToml(walked[set]);
        for (const char* keys : walks) {
            SCOPED_TRACE(std::to_string(set) + ": " + keys + "\n" + AsToml(walked[set]));
            const std::string command =
                "cd '" + folder.string() + "' && timeout 120 '" + KV_HEADLESS_EXE +
                "' --data data.toml --log-text log.txt '" + keys + "{space}x' >/dev/null 2>err.txt";
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWholeFile(folder / "err.txt");
            EXPECT_FALSE(HoldsNonFinite(ReadWholeFile(folder / "log.txt")));
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().extension() == ".csv") {
                    const std::string csv = ReadWholeFile(entry.path());
                    EXPECT_FALSE(HoldsNonFinite(csv)) << entry.path().filename() << "\n" << csv;
                    fs::remove(entry.path());
                }
            }
        }
    }
    fs::remove_all(folder);
}

} // namespace
