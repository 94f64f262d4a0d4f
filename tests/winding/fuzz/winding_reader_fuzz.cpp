// libFuzzer target of the winding file reader. Every input is written as a data file into a
// private folder in RAM (/dev/shm, else the temp folder) and read with ReadWindingFile; the
// result must keep the rules of winding_rules.h (consistent data and finite curves, or all zero
// with a printable message). A broken rule aborts, so libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "winding_rules.h"

namespace {

struct FuzzState {
    std::filesystem::path dir = {};
    std::string file = {}; // the data file in dir, as a path (the reader then skips its lookup)
    void reset() {
        dir.clear();
        file.clear();
    }
} fuzz;

void Check(bool holds, const char* rule) {
    if (!holds) {
        std::fprintf(stderr, "winding reader rule broken: %s\n", rule);
        std::abort();
    }
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(fuzz.dir, ignored);
    fuzz.reset();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) {
        base = std::filesystem::temp_directory_path(error);
    }
    fuzz.dir = base / ("kv_winding_fuzz_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(fuzz.dir, error);
    Check(!error, "fuzz folder can be made");
    fuzz.file = (fuzz.dir / "FUZZ.DAT").string();
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(fuzz.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        Check(static_cast<bool>(out), "input can be written");
    }
    const bool ok = ReadWindingFile(fuzz.file);
    const char* rule = winding_rules::BrokenRule(ok);
    Check(rule == nullptr, rule);
    return 0;
}
