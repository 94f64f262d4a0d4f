// The key variable and the winding file name.
#include "session/shared_state.h"

char LastKey = 0;
std::string WindingFileName;
