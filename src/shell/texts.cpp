// The list of the modules' text tables, one line per table.
#include "shell/texts.h"

#include "demos/dc_machine.h"
#include "demos/phase_shifter.h"
#include "demos/rotating_field.h"
#include "winding/winding_screen.h"

std::vector<NamedTextTable> AllTextTables() {
    return {
        DcMachineTexts(),
        RotatingFieldTexts(),
        PhaseShifterTexts(),
        WindingScreenTexts(),
    };
}
