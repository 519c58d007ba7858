// Start-up and shutdown of the engine's subsystems, run by the main thread.
#pragma once

#include "chess.h"

// Installs the panic report's board and move printer, seeds the
// pseudo-random generator, reads the command line and builds the tables of
// every subsystem, in dependency order.  Returns 1, or 0 when a
// step failed (failures of system services are panics instead).
FLAG MainInitialization(int argc, char* argv[]);

// Releases what start-up allocated and closes the log stream.  Returns 1.
FLAG MainCleanup();
