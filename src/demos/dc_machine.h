// Animated coil currents of a four-pole DC machine's lap winding.
#pragma once

void RunDcCoilCurrents();
