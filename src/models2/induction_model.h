// Induction machine current-loading diagram of the 2.0 models.
#pragma once

void RunInductionLoadingDiagram();
