/*
 * Gives each book test a known engine state and restores the options it changed afterwards. Setup
 * points the book option and the learning file into the fixture's folder and installs a random
 * source that reads a queue filled by the test; the queue and its draw counter are file-wide, so
 * setup clears both. Moves are then played in the global game list, and probes read its root
 * position.
 */
#include "support/book_fixture.h"

#include <deque>

#include "base/text.h"
#include "book/booklearn.h"
#include "game/gamelist.h"
#include "position/fen.h"
#include "position/move.h"
#include "support/engine_tables.h"
#include "support/positions.h"

namespace {

std::deque<ULONG> g_ScriptedRandom;
ULONG g_uRandomDraws = 0;

ULONG ScriptedRandom() {
  g_uRandomDraws++;
  if (g_ScriptedRandom.empty()) return 0;
  const ULONG u = g_ScriptedRandom.front();
  g_ScriptedRandom.pop_front();
  return u;
}

}  // namespace

void BookFixture::SetUp() {
  EnsureEngineTables();
  m_savedOptions.fPostLines = g_Options.PostLines;
  m_savedOptions.uGameMode = g_Options.eGameMode;
  m_savedOptions.fAnnounceOpening = g_Options.AnnounceOpening;
  m_savedOptions.sBookFileName = g_Options.BookFileName;
  g_Options.PostLines = FALSE;
  g_Options.eGameMode = FORCE_MODE;
  g_Options.AnnounceOpening = TRUE;
  CopyText(g_Options.BookFileName, sizeof(g_Options.BookFileName), BookPath());
  g_fTournamentMode = FALSE;
  g_ScriptedRandom.clear();
  g_uRandomDraws = 0;
  SetBookRandomSource(ScriptedRandom);
  SetBookLearningFile(InFolder("bklearn.bin").c_str());
  GameListNewGame(TRUE);
}

void BookFixture::TearDown() {
  SetBookRandomSource(nullptr);
  SetBookLearningFile(DEFAULT_BOOK_LEARNING_FILE);
  g_fTournamentMode = FALSE;
  GameListNewGame(TRUE);
  g_Options.PostLines = m_savedOptions.fPostLines;
  g_Options.eGameMode = m_savedOptions.uGameMode;
  g_Options.AnnounceOpening = m_savedOptions.fAnnounceOpening;
  CopyText(g_Options.BookFileName, sizeof(g_Options.BookFileName), m_savedOptions.sBookFileName);
}

// Replaces whatever numbers are still queued but leaves the draw count alone, so RandomDraws keeps
// counting across several scripts.
void BookFixture::ScriptRandom(const std::vector<ULONG>& values) {
  g_ScriptedRandom.assign(values.begin(), values.end());
}

ULONG BookFixture::RandomDraws() { return g_uRandomDraws; }

void BookFixture::PlayInGame(const std::vector<std::string>& moves) {
  for (const std::string& sMove : moves) {
    // The context is rebuilt for each move because GameListAddMove changes the root position it
    // was made from.
    auto ctx = ContextFor(*GetRootPosition());
    const MOVE mv = FindLegalMove(ctx.get(), sMove);
    ASSERT_FALSE(mv.IsNull()) << sMove;
    ASSERT_EQ(GameListAddMove(mv), TRUE) << sMove;
  }
}

std::string BookFixture::GameFen() { return PositionToFenString(GetRootPosition()); }

std::string BookFixture::ProbeGame(ULONG uFlags) {
  const MOVE mv = BookMove(GetRootPosition(), uFlags);
  return MoveToCoordinate(mv).sz;
}
