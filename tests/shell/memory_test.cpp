// Entering and leaving every demonstration a thousand times keeps the resident memory flat:
// each round is one program run that visits all twelve screens (a few keys in each) and ends
// at the main menu; the resident size is read from /proc/self/statm between rounds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "shell/menu.h"

#if defined(__SANITIZE_ADDRESS__)
#define KV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

constexpr int WarmUpRounds = 50;
constexpr int MeasuredRounds = 1000;
// Resident memory is counted in whole pages, and the allocator keeps or returns freed blocks
// in its own rhythm; 64 KiB over 12,000 visits still catches a leak of 6 bytes per visit.
constexpr std::int64_t AllowedGrowthBytes = 64 * 1024;

std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t sizePages = 0;
    std::int64_t residentPages = 0;
    statm >> sizePages >> residentPages;
    return residentPages * sysconf(_SC_PAGESIZE);
}

// One visit to each screen, with keys that make it compute and draw again, then back to the
// main menu; odd rounds run in black-and-white mode and leave the winding screen by its
// Fourier table.
std::string RoundScript(int round) {
    const bool odd = round % 2 == 1;
    const std::string windingFile = std::to_string(1 + round % 6);
    std::string script = odd ? "0" : "";
    script += "11+*{wait:200}{space}";
    script += "21L{wait:300}L+{space}";
    script += "311+-gnrm{space}";
    script += "312+b{space}";
    script += "321+5s{space}";
    script += "411+k{space}";
    script += "412+a*{space}";
    script += "4131+{space}";
    script += "4132+{space}";
    script += "421+s9{space}";
    script += "422+6{space}";
    script += "5" + windingFile + (odd ? "b{enter}" : "+{wait:300}x{space}");
    return script + "x";
}

TEST(MemoryTest, TwelveThousandVisitsKeepResidentMemoryFlat) {
#ifdef KV_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer holds freed memory in quarantine; resident size says "
                    "nothing about leaks there";
#endif
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(KV_SOURCE_DIR "/data");
    std::int64_t afterWarmUp = 0;
    std::int64_t largest = 0;
    for (int round = 0; round < WarmUpRounds + MeasuredRounds; ++round) {
        InstallHeadlessBackend();
        std::string error;
        ASSERT_TRUE(AppendKeyScript(RoundScript(round), &error)) << error;
        ASSERT_EQ(RunProgram(MainLoop), 0) << "round " << round;
        const std::int64_t resident = ResidentBytes();
        if (round + 1 == WarmUpRounds) {
            afterWarmUp = resident;
        }
        largest = std::max(largest, resident);
    }
    std::filesystem::current_path(previous);
    const std::int64_t growth = largest - afterWarmUp;
    std::printf("resident memory after %d warm-up rounds: %lld KiB; largest over %d more "
                "rounds: %lld KiB (growth %lld KiB)\n",
                WarmUpRounds, static_cast<long long>(afterWarmUp / 1024), MeasuredRounds,
                static_cast<long long>(largest / 1024), static_cast<long long>(growth / 1024));
    EXPECT_LT(growth, AllowedGrowthBytes);
}

} // namespace
