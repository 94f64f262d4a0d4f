#include "models2/synchronous_model.h"

#include "shell/screen.h"

void RunSynchronousDiagram() {
    ShowPlaceholderScreen("Zeigerdiagramm der Ströme und Spannungen");
}
