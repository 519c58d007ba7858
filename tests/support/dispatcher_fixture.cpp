/*
 * Resets options, input queue, timer flags and game around each test, and feeds text through the
 * input queue to the dispatcher.
 */
#include "support/dispatcher_fixture.h"

#include "base/options.h"
#include "base/platform.h"
#include "frame/cmdline.h"
#include "frame/input.h"
#include "game/gamelist.h"
#include "search/timer.h"
#include "frame/dispatch.h"
#include "support/engine_tables.h"
#include "support/trace_capture.h"

void DISPATCHER_TEST::SetUp() {
  ASSERT_EQ(SystemDependentInitialization(), TRUE);
  EnsureEngineTables();
  SetDefaultOptions();
  g_Options.PostLines = FALSE;
  szInitialCommand[0] = '\0';
  _ResetInputSystem();
  _InitInputSystemCommonCode();
  g_MoveTimer.bvFlags = 0;
  GameListNewGame(TRUE);
}

void DISPATCHER_TEST::TearDown() {
  _ResetInputSystem();
  g_MoveTimer.bvFlags = 0;
  SetDefaultOptions();
}

std::string DISPATCHER_TEST::ServeLines(const std::string& sText) {
  // Opened before the text is queued, so output from queuing counts too. The loop also serves
  // lines that a command adds while it runs.
  TRACE_CAPTURE capture;
  if (!sText.empty()) PushNewInput(sText.c_str());
  while (PendingInputEvents.load() > 0) ParseUserInput(FALSE);
  return capture.Out();
}
