#include "game/mainloop.h"

#include "frame/dispatch.h"
#include "frame/input.h"

void MainLoop() {
  for (;;) {
    // Thinking when the engine is to move and pondering on the opponent's
    // time come first here once the search exists.
    const FLAG fQuitting = g_fExitProgram;
    ParseUserInput(FALSE);  // with the exit flag set this runs the quit handler
    if (fQuitting) return;
  }
}
