// The opening of the graphics screen (both variants, with the graphics error message on the
// console). Relies on the platform's graphics and console layers; closing the screen is left to
// whoever opened it.
#include "session/screen.h"

#include <string>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graph.h"

namespace {

enum class Txt { GraphicsError, Count };
constexpr TextTable<Txt> Texts = {
    {Txt::GraphicsError, "Graphik-Fehler : ", "Graphics error : "},
};

// Driver and mode found by OpenGraphics, kept for StartGraphicsMode. The driver is 0 (detect)
// before the start and holds the negative error code after a failed one.
struct ScreenState {
    int driver = DetectDriver;
    int mode = 0;
    void reset() { *this = ScreenState{}; }
} screen;

// After InitGraph: whether the graphics screen is open, else the negative code to report.
bool GraphicsStarted(int* errorCode) {
    const int result = GraphResult();
    if (result == GrOk && GraphicsOpen()) {
        return true;
    }
    if (screen.driver < 0) {
        *errorCode = screen.driver;
    } else if (result < 0) {
        *errorCode = result;
    } else {
        *errorCode = GrNotDetected;
    }
    return false;
}

// The message stands below whatever the console shows, in the normal console colour so that
// it can be read after a menu (whose key wait leaves the text colour at black).
void ShowGraphicsError(int errorCode) {
    const int previousColor = GetTextColor();
    TextColor(LightGray);
    Writeln(std::string(Texts(Txt::GraphicsError)) + std::to_string(errorCode));
    Readln();
    TextColor(previousColor);
}

} // namespace

NamedTextTable ScreenTexts() {
    return {"screen", Texts.Rows()};
}

void OpenGraphics() {
    screen.reset();
    InitGraph(screen.driver, screen.mode, "");
    int errorCode = 0;
    if (!GraphicsStarted(&errorCode)) {
        screen.driver = errorCode;
        ShowGraphicsError(errorCode);
        ExitProgram(0);
    }
}

void StartGraphicsMode() {
    SetGraphMode(screen.mode);
    SetColor(White);
    SetBkColor(Black);
}

bool OpenChartGraphics() {
    DetectGraph(screen.driver, screen.mode);
    InitGraph(screen.driver, screen.mode, "bgi");
    int errorCode = 0;
    if (!GraphicsStarted(&errorCode)) {
        screen.driver = errorCode;
        ShowGraphicsError(errorCode);
        return false;
    }
    SetColor(White);
    SetTextStyle(SmallFont, HorizDir, 5);
    return true;
}
