// Runs a program to its end as a person would from a shell, in a folder, with no display and
// no terminal, and keeps its exit code and what it wrote to stdout and stderr; reads files
// whole.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

struct ProgramOutcome {
    int code = -1;
    std::string out;
    std::string err;
};

// args is shell text after the program's name. Without a display and a terminal a program
// that ignores its arguments cannot open a window or take a terminal: it ends at once saying
// so; KELVANOR_LANG is not passed on; a run longer than 60 s is ended (a hang).
inline ProgramOutcome RunProgramIn(const std::filesystem::path& folder, const std::string& program,
                                   const std::string& args) {
    const std::string command = "cd '" + folder.string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY -u KELVANOR_LANG "
                                "SDL_VIDEODRIVER=none timeout 60 '" +
                                program + "' " + args + " </dev/null >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ProgramOutcome outcome;
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadWholeFile(folder / "out.txt");
    outcome.err = ReadWholeFile(folder / "err.txt");
    std::filesystem::remove(folder / "out.txt");
    std::filesystem::remove(folder / "err.txt");
    return outcome;
}
