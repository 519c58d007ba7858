/*
 * Copies the global game record into a heap object that owns its texts, and later rebuilds the
 * game from it. The board itself is not copied: SaveGame keeps the start FEN and the move list,
 * and RestoreGame sets up that start, replays the moves and then writes the header fields over
 * what the replay left.
 */
#include "game/gamesave.h"

#include <string>
#include <vector>

#include "base/options.h"
#include "base/platform.h"
#include "game/gamelist.h"
#include "position/fen.h"

namespace {

// An owned text of the header, kept as a string (nullptr and "" differ).
struct SAVED_TEXT {
  bool fPresent = false;
  std::string s;
};

SAVED_TEXT SaveText(const char* sz) { return sz ? SAVED_TEXT{true, sz} : SAVED_TEXT{}; }

void RestoreText(char** psz, const SAVED_TEXT& saved) {
  // The header owns its texts, so the old one is freed before a fresh copy replaces it; the saved
  // text stays usable for another restore.
  SystemFreeMemory(*psz);
  *psz = saved.fPresent ? SystemCopyText(saved.s.c_str()) : nullptr;
}

struct SAVED_PLAYER {
  SAVED_TEXT name;
  SAVED_TEXT description;
  FLAG fIsComputer;
  ULONG uRating;
};

}  // namespace

struct SAVED_GAME {
  std::string sInitialFen;
  std::vector<MOVE> moves;
  SAVED_TEXT gameDescription;
  SAVED_TEXT location;
  SAVED_PLAYER players[2];
  FLAG fGameIsRated;
  GAME_RESULT result;
  ULONG uComputerColor;
  ULONG uBookProbeFailures;
};

// Defined here because delete needs the complete type, which the header only declares.
void SAVED_GAME_DELETER::operator()(SAVED_GAME* p) const { delete p; }

SAVED_GAME_PTR SaveGame() {
  SAVED_GAME_PTR p(new SAVED_GAME{});
  const GAME_HEADER* h = &g_GameData.sHeader;
  // A null FEN stands for a game begun from the standard position.
  p->sInitialFen = h->szInitialFen ? h->szInitialFen : STARTING_POSITION;
  for (const GAME_MOVE* m = g_GameData.pFirstMove; m != nullptr; m = m->pNext) p->moves.push_back(m->mv);
  p->gameDescription = SaveText(h->szGameDescription);
  p->location = SaveText(h->szLocation);
  for (ULONG c = BLACK; c <= WHITE; c++) {
    const GAME_PLAYER& player = h->sPlayer[c];
    p->players[c] = SAVED_PLAYER{SaveText(player.szName), SaveText(player.szDescription), player.fIsComputer,
                                 player.uRating};
  }
  p->fGameIsRated = h->fGameIsRated;
  p->result = h->result;
  p->uComputerColor = GetComputerColor();
  p->uBookProbeFailures = g_uBookProbeFailures;
  return p;
}

void RestoreGame(const SAVED_GAME& saved) {
  const FLAG fPostLines = g_Options.PostLines;
  g_Options.PostLines = FALSE;  // setting the position would print the board
  if (!GameListSetPosition(saved.sInitialFen.c_str())) GameListSetPosition(STARTING_POSITION);
  g_Options.PostLines = fPostLines;
  for (MOVE mv : saved.moves) {
    if (!GameListAddMove(mv)) break;  // cannot happen: the moves were legal in this game
  }
  // Must precede the player loop: it moves the engine's player record between colours, and the
  // loop then overwrites both colours by index.
  SetComputerColor(saved.uComputerColor);
  GAME_HEADER* h = &g_GameData.sHeader;
  // The header is filled only now because setting the position empties it.
  RestoreText(&h->szGameDescription, saved.gameDescription);
  RestoreText(&h->szLocation, saved.location);
  for (ULONG c = BLACK; c <= WHITE; c++) {
    RestoreText(&h->sPlayer[c].szName, saved.players[c].name);
    RestoreText(&h->sPlayer[c].szDescription, saved.players[c].description);
    h->sPlayer[c].fIsComputer = saved.players[c].fIsComputer;
    h->sPlayer[c].uRating = saved.players[c].uRating;
  }
  h->fGameIsRated = saved.fGameIsRated;
  h->result = saved.result;
  g_uBookProbeFailures = saved.uBookProbeFailures;
}
