#include "support/dispatcher_fixture.h"

#include "base/options.h"
#include "base/platform.h"
#include "frame/cmdline.h"
#include "frame/input.h"
#include "game/gamelist.h"
#include "search/timer.h"
#include "support/engine_tables.h"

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
