// The main loop of the engine, run by the main thread after start-up.
#pragma once

// Serves commands until the exit flag of the input system is set; then runs
// the quit handler once and returns.
void MainLoop();
