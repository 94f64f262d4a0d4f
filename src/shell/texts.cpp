// The list of the modules' text tables, one line per table.
#include "shell/texts.h"

#include "models2/induction_model.h"
#include "models2/phasor_diagram.h"
#include "models2/synchronous_model.h"
#include "transient/load_step_screen.h"

std::vector<NamedTextTable> AllTextTables() {
    return {
        SynchronousModelTexts(),
        InductionModelTexts(),
        PhasorDiagramTexts(),
        LoadStepScreenTexts(),
    };
}
