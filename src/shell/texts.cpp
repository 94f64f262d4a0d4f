// The list of the modules' text tables, from the platform's messages up to the screens'.
#include "shell/texts.h"

#include "demos/dc_machine.h"
#include "demos/phase_shifter.h"
#include "demos/rotating_field.h"
#include "models2/induction_model.h"
#include "models2/phasor_diagram.h"
#include "models2/synchronous_model.h"
#include "platform/messages.h"
#include "session/export.h"
#include "session/machine_data.h"
#include "session/machine_data_link.h"
#include "session/machine_data_toml.h"
#include "session/screen.h"
#include "shell/help_sheet.h"
#include "shell/menu.h"
#include "transient/load_step_screen.h"
#include "winding/winding_file.h"
#include "winding/winding_screen.h"
#include "workbench/doubly_fed_screen.h"
#include "workbench/induction_screen.h"
#include "workbench/locus_screen.h"
#include "workbench/salient_pole_screen.h"
#include "workbench/workbench.h"

std::vector<NamedTextTable> AllTextTables() {
    return {
        PlatformMessages(),      ScreenTexts(),
        ExportTexts(),           MenuTexts(),
        WindingFileTexts(),      DcMachineTexts(),
        RotatingFieldTexts(),    PhaseShifterTexts(),
        WindingScreenTexts(),    WorkbenchTexts(),
        InductionScreenTexts(),  InductionDataTexts(),
        DoublyFedTexts(),        SalientPoleTexts(),
        DoublyFedCheckTexts(),   SalientPoleCheckTexts(),
        SynchronousModelTexts(), InductionModelTexts(),
        PhasorDiagramTexts(),    LoadStepScreenTexts(),
        MachineDataTexts(),      LocusTexts(),
        LocusCheckTexts(),       MachineDataTomlTexts(),
        MachineDataLinkTexts(),  HelpSheetTexts(),
    };
}
