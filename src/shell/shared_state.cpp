// The key variable, the winding file name and the reset of the 2.0 models' start values.
#include "shell/shared_state.h"

#include "models2/model_state.h"

char LastKey = 0;
std::string WindingFileName;

void ResetSharedState() {
    ResetModelState();
}
