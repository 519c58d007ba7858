#include "frame/mainloop.h"

#include "frame/dispatch.h"
#include "frame/input.h"

void MainLoop() {
  for (;;) {
    // Thinking when the engine is to move and pondering on the opponent's
    // time come first here once the search exists.
    const FLAG fQuitting = IsQuitDue();
    ParseUserInput(FALSE);  // when the quit is due this runs the quit handler
    if (fQuitting) return;
  }
}
