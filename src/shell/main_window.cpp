// kelvanor: the program in its window, or in the terminal when no window can be opened.
// --lang de|en chooses the language (else KELVANOR_LANG, else German), --data FILE the machine
// data (a refused file ends with exit 2, its message also in the window when stderr is no
// terminal); --help (-h) and --version answer and end.
#include "platform/backend.h"
#include "platform/backend_sdl.h"
#include "platform/backend_terminal.h"
#include "platform/console.h"
#include "platform/error_text.h"
#include "platform/file_output.h"
#include "platform/language.h"
#include "shell/machine_checks.h"
#include "shell/menu.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The keys of the window, one line each, as the usage lists them.
constexpr const char* WindowKeys[] = {
    "  Alt+Enter      full screen on and off\n",
    ("  F12, Ctrl+F5   save the screen as kelvanor-NNNN.png (the next free number) in the\n"
     "                 current folder, or in your pictures folder (created when missing)\n"
     "                 when the current folder is not writable\n"),
    ("  F11, Ctrl+F6   save the numbers behind the screen as kelvanor-NNNN-TABLE.csv\n"
     "                 (one file per table, in the same folder)\n"),
    "  Alt+S          fill the window with sharp scaling, or whole-factor scaling only\n",
};

void PrintUsage(std::FILE* out) {
    std::fputs("usage: kelvanor [--lang de|en] [--data FILE]\n"
               "       kelvanor --help | --version\n"
               "\n"
               "Kelvanor, a teaching program on electrical machines: text menus and twelve\n"
               "graphics demonstrations, driven by single keys. It opens a window, or runs in\n"
               "the terminal when there is no display (without graphics screens).\n"
               "\n"
               "  --lang de|en   German (default) or English; without the option the\n"
               "                 environment variable KELVANOR_LANG, if set\n"
               "  --data FILE    the machine data of FILE (TOML; data/machines.toml is the\n"
               "                 template with the built-in values) for every phasor, model\n"
               "                 and transient screen; a refused file ends at once (exit 2)\n"
               "\n"
               "Keys everywhere:\n"
               "  space bar      leave a demonstration, a menu, and in the main menu the program\n"
               "  0              (main menu) switch between colour and black-and-white\n"
               "In the window:\n",
               out);
    for (const char* line : WindowKeys) {
        std::fputs(line, out);
    }
    std::fputs("\n"
               "kelvanor-headless runs the same program without a display, typing a key script,\n"
               "for tests and figures: see kelvanor-headless --help.\n",
               out);
}

} // namespace

int main(int argc, char** argv) {
    KeepRunningPastFileSizeLimit();
    const char* languageOption = nullptr;
    const char* dataFile = nullptr;
    std::string_view answer; // --help, -h or --version
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--lang" && languageOption == nullptr && i + 1 < argc) {
            languageOption = argv[++i];
        } else if (arg == "--data" && dataFile == nullptr && i + 1 < argc) {
            dataFile = argv[++i];
        } else if ((arg == "--help" || arg == "-h" || arg == "--version") && answer.empty()) {
            answer = arg;
        } else {
            std::fprintf(stderr, "kelvanor: unexpected argument '%s'\n",
                         EscapedText(argv[i]).c_str());
            PrintUsage(stderr);
            return 2;
        }
    }
    if (answer == "--version") {
        std::puts("kelvanor " KV_VERSION);
        return 0;
    }
    if (!answer.empty()) {
        PrintUsage(stdout);
        return 0;
    }
    Language language = Language::German;
    std::string error;
    if (!ChooseStartLanguage(languageOption, &language, &error)) {
        std::fprintf(stderr, "kelvanor: %s\n", error.c_str());
        PrintUsage(stderr);
        return 2;
    }
    SetLanguage(language);
    if (dataFile != nullptr && !LoadMachineDataFile(dataFile, &error)) {
        const std::string message = "kelvanor: " + error;
        std::fprintf(stderr, "%s\n", message.c_str());
        // Started from a desktop launcher nobody reads stderr: the window shows the message
        // until a key or its close.
        if (!ErrorOutputIsTerminal() && InstallSdlBackend()) {
            RunProgram([&message] { ShowMessageUntilKey(message); });
        }
        return 2;
    }
    if (!InstallSdlBackend() && !InstallTerminalBackend()) {
        std::fputs("kelvanor: no window and no terminal to run in\n", stderr);
        return 1;
    }
    return RunProgram(MainLoop);
}
