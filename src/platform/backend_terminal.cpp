// The terminal fallback: the 80 x 25 console drawn in the process's terminal with ANSI colours
// on black and UTF-8 characters, keys read raw from standard input; there is no graphics
// screen; a terminal smaller than the console shows a one-line notice instead until it is
// large enough. Relies on backend.h (PushKey, ExitProgram), console.h (GetCell) and text.h.
// Leaves the terminal as it found it (mode, main screen, cursor) at shutdown, at exit and on
// SIGINT, SIGTERM, SIGQUIT and SIGHUP.
#include "platform/backend_terminal.h"

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/messages.h"
#include "platform/text.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Enter the alternate screen, hide the cursor, black background; and the way back.
constexpr std::string_view EnterSequence = "\x1b[?1049h\x1b[?25l\x1b[0;40m\x1b[2J";
constexpr std::string_view LeaveSequence = "\x1b[0m\x1b[?25h\x1b[?1049l";

// How long the bytes after an ESC may lag behind it and still belong to one escape sequence.
constexpr int EscapeSequenceGapMilliseconds = 30;

struct TerminalState {
    bool installed = false;
    termios savedMode{};
    std::chrono::steady_clock::time_point start{};
    // The cells as the terminal shows them; valid when drawnOnce.
    std::array<ConsoleCell, ConsoleRows * ConsoleColumns> drawn{};
    bool drawnOnce = false;
    // The terminal's size was looked at since it last changed; it was too small for the console.
    bool sizeChecked = false;
    bool tooSmall = false;
    // An incomplete UTF-8 character read so far.
    std::string pendingUtf8;
    // Set by the signal handlers: the terminal changed its size / was already restored.
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t restored = 0;

    void reset() {
        installed = false;
        savedMode = termios{};
        start = std::chrono::steady_clock::now();
        drawn = {};
        drawnOnce = false;
        sizeChecked = false;
        tooSmall = false;
        pendingUtf8.clear();
        resized = 0;
        restored = 0;
    }
} terminal;

void WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Puts the terminal back; async-signal-safe (write and tcsetattr only), done at most once.
void RestoreTerminal() {
    if (!terminal.installed || terminal.restored != 0) {
        return;
    }
    terminal.restored = 1;
    const ssize_t written = write(STDOUT_FILENO, LeaveSequence.data(), LeaveSequence.size());
    (void)written; // nothing more can be done about a terminal that takes no output
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &terminal.savedMode);
}

void OnTerminatingSignal(int signalNumber) {
    RestoreTerminal();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void OnResize(int) {
    terminal.resized = 1;
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnTerminatingSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGQUIT, &action, nullptr);
    struct sigaction resize {};
    resize.sa_handler = OnResize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, nullptr); // no SA_RESTART: a wait wakes up to redraw
}

// ---- Drawing -----------------------------------------------------------------------------

// The pictures of the code page 437 control codes, as the text screen shows them.
constexpr std::string_view ControlGlyphs[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};

std::string_view CellText(const ConsoleCell& cell) {
    if (cell.ch < 32) {
        return ControlGlyphs[cell.ch];
    }
    if (cell.ch == 127) {
        return "⌂";
    }
    if (cell.ch == 255 || (cell.color & 0x0F) == 0) {
        return " "; // the no-break blank, and black text on the black screen
    }
    return Cp437ToUtf8(cell.ch);
}

// SGR colour of a palette colour: the palette order blue, green, cyan, red, ... is the ANSI
// order with the red and blue bits swapped; colours 8..15 are the bright ones.
int SgrForeground(int color) {
    static constexpr int Ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return color < 8 ? 30 + Ansi[color] : 90 + Ansi[color - 8];
}

bool SameCell(const ConsoleCell& a, const ConsoleCell& b) {
    return a.ch == b.ch && a.color == b.color;
}

// Whether the terminal has room for the 80 x 25 console; a terminal that does not tell its
// size is taken to have it.
bool TerminalLargeEnough(int* columns) {
    winsize size{};
    *columns = ConsoleColumns;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return true;
    }
    *columns = size.ws_col;
    return size.ws_row >= ConsoleRows && size.ws_col >= ConsoleColumns;
}

// Draws the cells that differ from what the terminal shows (all of them after a resize). While
// the terminal is too small, it shows only the notice, cut to the terminal's width.
void Present(ShownScreen) {
    std::string out;
    bool full = !terminal.drawnOnce || terminal.resized != 0;
    if (terminal.resized != 0 || !terminal.sizeChecked) {
        terminal.resized = 0;
        terminal.sizeChecked = true;
        int columns = ConsoleColumns;
        const bool wasTooSmall = terminal.tooSmall;
        terminal.tooSmall = !TerminalLargeEnough(&columns);
        if (terminal.tooSmall) {
            if (!wasTooSmall || full) {
                out = "\x1b[0;40m\x1b[2J\x1b[1;1H\x1b[37;40m";
                // Shown alone, on the first line: the menus would lose their top rows and
                // right columns without a word.
                const std::string_view notice = MessageText(Message::TerminalTooSmall);
                out += notice.substr(0, std::min(notice.size(), static_cast<std::size_t>(columns)));
                WriteAll(out);
            }
            terminal.drawnOnce = false; // all cells anew once it is large enough
            return;
        }
    } else if (terminal.tooSmall) {
        return;
    }
    int sgr = -1;
    int cursorRow = -1;
    int cursorColumn = -1;
    for (int row = 0; row < ConsoleRows; ++row) {
        for (int column = 0; column < ConsoleColumns; ++column) {
            const ConsoleCell cell = GetCell(row, column);
            ConsoleCell& shown =
                terminal.drawn[static_cast<std::size_t>(row * ConsoleColumns + column)];
            if (!full && SameCell(cell, shown)) {
                continue;
            }
            shown = cell;
            if (cursorRow != row || cursorColumn != column) {
                out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
            }
            const int wanted = SgrForeground(cell.color & 0x0F);
            if (wanted != sgr) {
                out += "\x1b[" + std::to_string(wanted) + ";40m";
                sgr = wanted;
            }
            out += CellText(cell);
            cursorRow = row;
            cursorColumn = column + 1;
        }
    }
    terminal.drawnOnce = true;
    WriteAll(out);
}

// ---- Keys --------------------------------------------------------------------------------

// Reads what standard input holds; true when at least one byte came.
bool ReadAvailable(std::string* bytes, int timeoutMilliseconds) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, timeoutMilliseconds);
    if (ready <= 0) {
        return false;
    }
    if ((input.revents & POLLIN) == 0) {
        ExitProgram(0); // the terminal went away
    }
    char buffer[256] = {};
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count == 0) {
        ExitProgram(0); // end of input: nobody can type any more
    }
    if (count < 0) {
        return false;
    }
    bytes->append(buffer, static_cast<std::size_t>(count));
    return true;
}

// Skips an escape sequence (cursor keys, function keys) that starts at bytes[at] == ESC with
// '[' or 'O' after it; returns the index after it.
std::size_t SkipEscapeSequence(const std::string& bytes, std::size_t at) {
    std::size_t next = at + 2;
    if (bytes[at + 1] == 'O') {
        return std::min(next + 1, bytes.size());
    }
    while (next < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[next]);
        ++next;
        if (c >= 0x40 && c <= 0x7E) {
            break;
        }
    }
    return next;
}

// Turns the bytes into keys: UTF-8 characters to code page 437 (characters it lacks are
// dropped), CR and LF to Enter (13), DEL to Backspace (8), a lone ESC to 27.
void PushBytes(std::string bytes) {
    // An ESC at the end may be the start of a sequence whose rest is still on its way.
    if (!bytes.empty() && bytes.back() == '\x1b') {
        ReadAvailable(&bytes, EscapeSequenceGapMilliseconds);
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (!terminal.pendingUtf8.empty() || c >= 0x80) {
            terminal.pendingUtf8 += static_cast<char>(c);
            ++at;
            const auto lead = static_cast<unsigned char>(terminal.pendingUtf8[0]);
            const std::size_t length = Utf8SequenceLength(lead);
            if (terminal.pendingUtf8.size() >= length) {
                const std::optional<std::string> code = Utf8ToCp437(terminal.pendingUtf8);
                if (code && code->size() == 1) {
                    PushKey((*code)[0]);
                }
                terminal.pendingUtf8.clear();
            }
            continue;
        }
        if (c == 0x1b && at + 1 < bytes.size() && (bytes[at + 1] == '[' || bytes[at + 1] == 'O')) {
            at = SkipEscapeSequence(bytes, at);
            continue;
        }
        if (c == '\r' || c == '\n') {
            PushKey(13);
        } else if (c == 0x7F) {
            PushKey(8);
        } else {
            PushKey(static_cast<char>(c));
        }
        ++at;
    }
}

std::int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 terminal.start)
        .count();
}

// A resize of the terminal clears nothing by itself; the next showing draws every cell.
void RedrawIfResized() {
    if (terminal.resized != 0) {
        Present(ShownScreen::Text);
    }
}

void PollKeys(bool block) {
    for (;;) {
        RedrawIfResized();
        std::string bytes;
        if (ReadAvailable(&bytes, block ? -1 : 0)) {
            PushBytes(bytes);
        }
        if (!block || WaitingKeyCount() > 0) {
            return;
        }
    }
}

void SleepUntil(std::int64_t deadlineMicroseconds) {
    for (;;) {
        RedrawIfResized();
        const std::int64_t remaining = deadlineMicroseconds - NowMicros();
        if (remaining <= 0) {
            return;
        }
        std::string bytes;
        if (ReadAvailable(&bytes, static_cast<int>(
                                      std::min<std::int64_t>((remaining + 999) / 1000, 60000)))) {
            PushBytes(bytes);
        }
    }
}

void Shutdown() {
    RestoreTerminal();
    terminal.reset();
}

} // namespace

bool ErrorOutputIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

bool InstallTerminalBackend() {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        return false;
    }
    terminal.reset();
    if (tcgetattr(STDIN_FILENO, &terminal.savedMode) != 0) {
        return false;
    }
    // Raw keys without echo; Ctrl+C still interrupts (and the handler restores the terminal),
    // but Ctrl+Z is switched off because a stopped program would leave the terminal raw.
    termios raw = terminal.savedMode;
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | ISTRIP | INLCR | IGNCR);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
        return false;
    }
    terminal.installed = true;
    InstallSignalHandlers();
    std::atexit(RestoreTerminal);
    WriteAll(EnterSequence);

    Backend backend;
    backend.name = "terminal";
    backend.graphicsAvailable = false;
    backend.refreshHz = 60;
    backend.present = Present;
    backend.pollKeys = PollKeys;
    backend.sleepUntil = SleepUntil;
    backend.nowMicroseconds = NowMicros;
    backend.shutdown = Shutdown;
    InstallBackend(backend);
    return true;
}
