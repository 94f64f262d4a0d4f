// Random-key soak of the twelve demonstrations: each run enters one screen from the main menu,
// types random keys (mostly the screen's own, also any byte, bursts, program-time waits), leaves
// it and must end at the exact main menu with exit code 0 within its program time. A failure
// prints the run's seed, its key script and the kelvanor-headless command that replays it.
// KV_SOAK_KEYS (keys in all, over the twelve screens) and KV_SOAK_SEED (base seed) lengthen or
// vary the soak; KV_SOAK_RUN_SEED repeats one run of the screens chosen with --gtest_filter.
// The soak runs once with the German texts and once with the English ones.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "shell/menu.h"
#include "shell/screens.h"

namespace {

// Keys typed in the random parts of the CI run, over all twelve screens.
constexpr long SoakKeysTotal = 108'000;
// Random keys of one run: one entry of the screen, these keys, one exit.
constexpr long RunKeysMin = 20;
constexpr long RunKeysMax = 600;
// A run that takes this long in wall time is stuck in a loop that neither waits for a key
// nor advances the program clock.
constexpr auto RunWallLimit = std::chrono::seconds(180);

// How a screen treats the space bar among its random keys.
enum class SpaceRule {
    EndsAtOnce,       // every space bar read ends the screen: never typed in the random part
    EndsAsLastOfBurst // a burst's keys are all read before the test: a space inside a burst,
                      // followed by another key, does not end the screen
};

// Which key sequences keep the screen running.
enum class Model {
    Plain,  // the screen runs until its exit key
    Winding // moving curves end their period after 360 steps; 'b' and 'B' end the screen
};

struct SoakScreen {
    std::string name;
    std::vector<std::string> paths; // menu keys from the main menu (one is picked per run)
    std::string keys;               // the keys the screen lists, without the space bar
    SpaceRule space;
    Model model;
    double listedShare = 0.75; // share of the random keys taken from `keys`
};

// The screens of the screen list in menu order, each with the way it takes its keys.
const std::vector<SoakScreen>& Screens() {
    static const std::vector<SoakScreen> screens = [] {
        std::vector<SoakScreen> found;
        for (const ScreenRow* row : ScreensInMenuOrder()) {
            SoakScreen screen{std::string(row->name),
                              {},
                              std::string(row->keys.listed),
                              row->keys.spaceEndsOnlyABurst ? SpaceRule::EndsAsLastOfBurst
                                                            : SpaceRule::EndsAtOnce,
                              row->keys.endsWithItsPeriod ? Model::Winding : Model::Plain,
                              row->keys.soakShare};
            for (const ScreenStart& start : row->starts) {
                screen.paths.emplace_back(start.path);
            }
            found.push_back(std::move(screen));
        }
        return found;
    }();
    return screens;
}

int ScreenCount() {
    return static_cast<int>(Screens().size());
}

std::optional<std::uint64_t> EnvironmentNumber(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text < '0' || *text > '9') {
        return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == nullptr || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

// A script item for one key: printable ASCII as itself, the rest in braces.
std::string EncodeKey(unsigned char key) {
    switch (key) {
    case '[':
        return "{lb}";
    case ']':
        return "{rb}";
    case '{':
        return "{lc}";
    case '}':
        return "{rc}";
    case ' ':
        return "{space}";
    case 13:
        return "{enter}";
    case 27:
        return "{esc}";
    default:
        break;
    }
    if (key > ' ' && key < 127) {
        return std::string(1, static_cast<char>(key));
    }
    return "{key:" + std::to_string(key) + "}";
}

struct SoakRun {
    std::uint64_t seed = 0;
    bool mono = false; // the run starts with '0' (black-and-white mode)
    std::string script;
    long keys = 0; // random keys typed (bursts counted key by key)
    std::int64_t waitMs = 0;
};

// The winding screen's movement as its keys drive it: '+' and '-' set it moving, any other
// key (except 'b', 'B' and the space bar, which end the screen) stops it. While it moves,
// every step takes 100 ms of program time and at most one key; steps counts an upper bound
// of the steps taken, which must stay clear of the end of the period at step 361.
struct WindingModel {
    bool moving = false;
    long steps = 0;
    void take(const std::string& keys) {
        const bool wasMoving = moving;
        for (const char key : keys) {
            moving = key == '+' || key == '-';
        }
        if (wasMoving || moving) {
            steps += static_cast<long>(keys.size()) + 3;
        }
    }
    void wait(std::int64_t ms) {
        if (moving) {
            steps += static_cast<long>(ms / 100) + 3;
        }
    }
};
constexpr long WindingStepBudget = 300;

class RunBuilder {
  public:
    RunBuilder(const SoakScreen& screen, std::uint64_t seed) : screen_(screen), random_(seed) {
        run_.seed = seed;
    }

    SoakRun build(long keyCount) {
        run_.mono = chance(0.5);
        const std::string& path = screen_.paths[pick(static_cast<int>(screen_.paths.size()))];
        run_.script = (run_.mono ? "0" : "") + path;
        if (screen_.model == Model::Winding) {
            buildWinding(keyCount);
        } else {
            randomPart(keyCount, nullptr);
            exitPlain();
        }
        // One harmless main-menu key, so that the script lasts until the main menu waits.
        run_.script += "x";
        return run_;
    }

  private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p; }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    bool forbidden(unsigned char key) const {
        if (key == ' ') {
            return true;
        }
        return screen_.model == Model::Winding && (key == 'b' || key == 'B');
    }

    // Mostly a listed key, else any byte that cannot end the screen.
    unsigned char randomKey() {
        if (chance(screen_.listedShare)) {
            return static_cast<unsigned char>(
                screen_.keys[pick(static_cast<int>(screen_.keys.size()))]);
        }
        for (;;) {
            const auto key = static_cast<unsigned char>(between(0, 255));
            if (!forbidden(key)) {
                return key;
            }
        }
    }

    void typeItem(const std::string& keys, bool burst, WindingModel* winding) {
        std::string text = burst ? "[" : "";
        for (const char key : keys) {
            text += EncodeKey(static_cast<unsigned char>(key));
        }
        run_.script += text + (burst ? "]" : "");
        run_.keys += static_cast<long>(keys.size());
        if (winding != nullptr) {
            winding->take(keys);
        }
    }

    void waitItem(std::int64_t ms, WindingModel* winding) {
        run_.script += "{wait:" + std::to_string(ms) + "}";
        run_.waitMs += ms;
        if (winding != nullptr) {
            winding->wait(ms);
        }
    }

    // Random keys, bursts and waits until keyCount keys are typed (or the winding movement has
    // used up its steps).
    void randomPart(long keyCount, WindingModel* winding) {
        const long target = run_.keys + keyCount;
        while (run_.keys < target) {
            if (winding != nullptr && winding->steps > WindingStepBudget) {
                return;
            }
            const double item = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
            if (item < 0.80) {
                typeItem(std::string(1, static_cast<char>(randomKey())), false, winding);
            } else if (item < 0.92) {
                const int length = between(2, 20);
                std::string keys;
                for (int i = 0; i < length; ++i) {
                    const bool innerSpace = screen_.space == SpaceRule::EndsAsLastOfBurst &&
                                            i + 1 < length && chance(0.1);
                    keys.push_back(static_cast<char>(innerSpace ? ' ' : randomKey()));
                }
                typeItem(keys, true, winding);
            } else {
                const double kind = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
                const int limit = screen_.model == Model::Winding ? 3000 : 15000;
                const int ms = kind < 0.7    ? between(0, 300)
                               : kind < 0.95 ? between(300, 3000)
                                             : between(3000, limit);
                waitItem(ms, winding);
            }
        }
    }

    // The space bar alone, or (where a burst is read whole) a burst of keys that ends with it.
    void exitPlain() {
        if (screen_.space == SpaceRule::EndsAsLastOfBurst && chance(0.3)) {
            std::string keys;
            const int length = between(1, 19);
            for (int i = 0; i < length; ++i) {
                keys.push_back(static_cast<char>(randomKey()));
            }
            typeItem(keys + " ", true, nullptr);
        } else {
            run_.script += "{space}";
        }
    }

    // The Fourier table ('b') waits for one key and drops it: any byte serves.
    void exitWindingTable() {
        run_.script += chance(0.5) ? "b" : "B";
        run_.script += EncodeKey(static_cast<unsigned char>(between(0, 255)));
    }

    void buildWinding(long keyCount) {
        WindingModel winding;
        if (chance(0.25)) {
            // Run to the end of the period: keep it moving for 40 s, so that step 361 is
            // reached whatever the keys before did; there only '+', '-', the space bar and
            // 'b' do anything.
            randomPart(keyCount / 2, &winding);
            typeItem("+", false, &winding);
            waitItem(40'000, nullptr);
            const long rest = keyCount / 2;
            for (long i = 0; i < rest; ++i) {
                unsigned char key = 0;
                do {
                    key = static_cast<unsigned char>(chance(0.3) ? 13 : between(0, 255));
                } while (forbidden(key) || key == '+' || key == '-');
                typeItem(std::string(1, static_cast<char>(key)), false, nullptr);
            }
            const int way = pick(4);
            if (way == 3) {
                exitWindingTable();
            } else {
                run_.script += way == 0 ? "+" : way == 1 ? "-" : "{space}";
            }
            return;
        }
        randomPart(keyCount, &winding);
        if (chance(0.3)) {
            exitWindingTable();
        } else {
            run_.script += "{space}";
        }
    }

    const SoakScreen& screen_;
    std::mt19937_64 random_;
    SoakRun run_;
};

std::uint64_t MixSeed(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

// A glyph that shows nothing: its colour cannot be seen.
bool Blank(std::uint8_t ch) {
    return ch == ' ' || ch == 0 || ch == 255;
}

std::vector<ConsoleCell> ConsoleCells() {
    std::vector<ConsoleCell> cells;
    for (int row = 0; row < ConsoleRows; ++row) {
        for (int column = 0; column < ConsoleColumns; ++column) {
            cells.push_back(GetCell(row, column));
        }
    }
    return cells;
}

// The main menu as the program shows it at start (or after '0') in the language, cell by cell.
const std::vector<ConsoleCell>& MainMenuCells(bool mono, Language language) {
    static std::vector<ConsoleCell> cells[LanguageCount][2];
    std::vector<ConsoleCell>& wanted = cells[static_cast<std::size_t>(language)][mono ? 1 : 0];
    if (wanted.empty()) {
        InstallHeadlessBackend();
        SetLanguage(language);
        std::string error;
        EXPECT_TRUE(AppendKeyScript(mono ? "0" : "", &error)) << error;
        EXPECT_EQ(RunProgram(MainLoop), 0);
        wanted = ConsoleCells();
    }
    return wanted;
}

// The first cell that differs from the main menu, described; empty when the menu is shown.
// Every character must match, and the colour of every cell whose glyph shows.
std::string MainMenuMismatch(bool mono, Language language) {
    const std::vector<ConsoleCell>& wanted = MainMenuCells(mono, language);
    const std::vector<ConsoleCell> shown = ConsoleCells();
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const bool sameColor = Blank(wanted[i].ch) || wanted[i].color == shown[i].color;
        if (shown[i].ch != wanted[i].ch || !sameColor) {
            char text[160] = {};
            std::snprintf(text, sizeof text,
                          "cell (row %zu, column %zu) holds byte %d in colour %d, the main menu "
                          "has byte %d in colour %d",
                          i / ConsoleColumns, i % ConsoleColumns, shown[i].ch, shown[i].color,
                          wanted[i].ch, wanted[i].color);
            return text;
        }
    }
    return {};
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char ch : text) {
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    }
    return quoted + "'";
}

// Ends the test program when one run takes too long in wall time, after printing what ran.
class Watchdog {
  public:
    Watchdog() : thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    void arm(std::string what) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            what_ = std::move(what);
            due_ = std::chrono::steady_clock::now() + RunWallLimit;
            armed_ = true;
        }
        changed_.notify_all();
    }
    void disarm() {
        const std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
    }

  private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (!armed_) {
                changed_.wait(lock);
            } else if (changed_.wait_until(lock, due_) == std::cv_status::timeout && armed_ &&
                       std::chrono::steady_clock::now() >= due_) {
                std::fprintf(stderr,
                             "soak: one run took more than %lld s of wall time (a loop that "
                             "neither waits for a key nor lets program time pass)\n%s\n",
                             static_cast<long long>(RunWallLimit.count()), what_.c_str());
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string what_;
    std::chrono::steady_clock::time_point due_{};
    bool armed_ = false;
    bool stop_ = false;
    std::thread thread_;
};

class SoakTest : public ::testing::TestWithParam<int> {
  protected:
    // The winding screen reads its data files from the current folder.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(KV_SOURCE_DIR "/data");
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    std::filesystem::path previous_;
};

// Program time a run may take: its waits, plus generous room per key (a running rotating
// field at its slowest takes about a second per step).
std::int64_t ProgramSecondsFor(const SoakRun& run) {
    return 300 + run.waitMs / 1000 + 5 * run.keys;
}

std::string Describe(const SoakScreen& screen, const SoakRun& run, Language language) {
    const bool english = language == Language::English;
    return std::string("screen ") + screen.name + ", run seed " + std::to_string(run.seed) +
           " (KV_SOAK_RUN_SEED=" + std::to_string(run.seed) + " --gtest_filter='" +
           (english ? "SoakEnglish" : "Soak") + "/*/" + screen.name + "' repeats it), " +
           std::to_string(run.keys) +
           " random keys\nreplay: cd " KV_SOURCE_DIR "/data && " KV_HEADLESS_EXE " --max-seconds " +
           std::to_string(ProgramSecondsFor(run)) + (english ? " --lang en " : " ") +
           ShellQuoted(run.script);
}

// The soak of the screen with the given index, in the language.
void SoakScreenRuns(int index, Language language) {
    const SoakScreen& screen = Screens()[static_cast<std::size_t>(index)];
    const std::uint64_t totalKeys = EnvironmentNumber("KV_SOAK_KEYS").value_or(SoakKeysTotal);
    const long screenKeys = static_cast<long>((totalKeys + ScreenCount() - 1) / ScreenCount());
    const std::uint64_t baseSeed = EnvironmentNumber("KV_SOAK_SEED").value_or(20261222);
    const std::optional<std::uint64_t> onlySeed = EnvironmentNumber("KV_SOAK_RUN_SEED");
    MainMenuCells(false, language);
    MainMenuCells(true, language);

    Watchdog watchdog;
    long typed = 0;
    long runs = 0;
    std::int64_t programMs = 0;
    std::uint64_t lengthRandom = MixSeed(baseSeed ^ (static_cast<std::uint64_t>(index) << 40));
    while (typed < screenKeys) {
        lengthRandom = MixSeed(lengthRandom);
        const std::uint64_t seed = onlySeed ? static_cast<std::uint64_t>(*onlySeed) : lengthRandom;
        const long want =
            RunKeysMin + static_cast<long>(MixSeed(seed) %
                                           static_cast<std::uint64_t>(RunKeysMax - RunKeysMin + 1));
        const SoakRun run = RunBuilder(screen, seed).build(want);
        const std::string what = Describe(screen, run, language);

        HeadlessOptions options;
        options.maxSeconds = ProgramSecondsFor(run);
        InstallHeadlessBackend(options);
        SetLanguage(language);
        std::string error;
        ASSERT_TRUE(AppendKeyScript(run.script, &error)) << error << "\n" << what;
        watchdog.arm(what);
        const int code = RunProgram(MainLoop);
        watchdog.disarm();
        programMs += NowMicroseconds() / 1000;

        ASSERT_NE(code, HeadlessTimeoutExitCode)
            << "the screen did not come back to wait for a key within its program time\n"
            << what;
        ASSERT_EQ(code, 0) << what;
        ASSERT_FALSE(GraphicsOpen()) << "the graphics screen is still open\n" << what;
        const std::string mismatch = MainMenuMismatch(run.mono, language);
        ASSERT_TRUE(mismatch.empty()) << "not back at the main menu: " << mismatch << "\n"
                                      << what << "\nconsole:\n"
                                      << ConsoleText();
        typed += run.keys;
        ++runs;
        if (onlySeed) {
            break;
        }
    }
    std::printf("soak %s%s: %ld random keys in %ld runs, %lld s of program time\n",
                screen.name.c_str(), language == Language::English ? " (English)" : "", typed, runs,
                static_cast<long long>(programMs / 1000));
    ResetLanguage();
}

TEST_P(SoakTest, RandomKeysEndAtTheMainMenu) {
    SoakScreenRuns(GetParam(), Language::German);
}

INSTANTIATE_TEST_SUITE_P(Soak, SoakTest, ::testing::Range(0, ScreenCount()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return Screens()[static_cast<std::size_t>(info.param)].name;
                         });

// The same soak with the English texts: the same seeds, so the same keys reach every screen.
class SoakEnglishTest : public SoakTest {};

TEST_P(SoakEnglishTest, RandomKeysEndAtTheMainMenu) {
    SoakScreenRuns(GetParam(), Language::English);
}

INSTANTIATE_TEST_SUITE_P(SoakEnglish, SoakEnglishTest, ::testing::Range(0, ScreenCount()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return Screens()[static_cast<std::size_t>(info.param)].name;
                         });

} // namespace
