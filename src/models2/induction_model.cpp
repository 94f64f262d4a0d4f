#include "models2/induction_model.h"

#include "shell/screen.h"

void RunInductionLoadingDiagram() {
    ShowPlaceholderScreen("Zeigerdiagramm der Strombeläge");
}
