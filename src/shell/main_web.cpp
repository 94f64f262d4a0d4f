// kelvanor.html: the program in the browser, on the page's canvas.
#include "platform/backend_web.h"
#include "shell/menu.h"

int main() {
    return RunWebProgram(MainLoop);
}
