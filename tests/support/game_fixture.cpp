/*
 * Starts each test with a new game, then parses each SAN move against the current root position,
 * so the moves must come in playing order.
 */
#include "support/game_fixture.h"

#include "base/options.h"
#include "game/gamelist.h"
#include "movegen/san.h"
#include "support/engine_tables.h"

void GAME_RECORD_TEST::SetUp() {
  EnsureEngineTables();
  g_Options.PostLines = FALSE;
  g_Options.eGameMode = FORCE_MODE;
  GameListNewGame(TRUE);
}

void GAME_RECORD_TEST::Play(const std::vector<std::string>& sans) {
  for (const std::string& s : sans) {
    const MOVE mv = ParseSanMove(s.c_str(), GetRootPosition());
    // A failed assertion leaves Play only; the calling test runs on.
    ASSERT_FALSE(mv.IsNull()) << s;
    ASSERT_EQ(GameListAddMove(mv), TRUE) << s;
  }
}
