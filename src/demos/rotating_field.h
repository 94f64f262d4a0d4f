// Animated current loading of a three-phase rotating-field winding.
#pragma once

void RunCurrentLoading();
