// Synchronous machine phasor diagram of the 2.0 models.
#pragma once

void RunSynchronousDiagram();
