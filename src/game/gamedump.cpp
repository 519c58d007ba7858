// The game record as text: the move table of "dump moves" and the PGN of
// "dump pgn".
#include "base/platform.h"
#include "base/trace.h"
#include "game/gamelist.h"

namespace {

bool IsWhiteMove(const GAME_MOVE* p) { return PieceColor(p->mv.pMoved()) == WHITE; }

const char* ResultToken(INT eResult) {
  switch (eResult) {
    case RESULT_WHITE_WON: return "1-0";
    case RESULT_BLACK_WON: return "0-1";
    case RESULT_DRAW: return "1/2-1/2";
    default: return "*";
  }
}

const char* TextOrEmpty(const char* sz) { return sz ? sz : ""; }

}  // namespace

void GameListDumpMoves() {
  Trace("\twhite\tblack\n\t-----\t-----\n");
  for (const GAME_MOVE* p = g_GameData.pFirstMove; p != nullptr; p = p->pNext) {
    if (IsWhiteMove(p)) {
      Trace("%2u.\t%s\t", p->uNumber, p->szMoveInSan);
    } else {
      Trace("%s\n", p->szMoveInSan);
    }
  }
  Trace("\n");
}

void GameListDumpPgn() {
  const GAME_HEADER& h = g_GameData.sHeader;
  Trace("[Event \"Computer Chess Game\"]\n");
  if (h.szLocation) Trace("[Site \"%s\"]\n", h.szLocation);
  Trace("[Date \"%s\"]\n", DateText().sz);
  Trace("[Round 0]\n");
  Trace("[White \"%s\"]\n", TextOrEmpty(h.sPlayer[WHITE].szName));
  Trace("[Black \"%s\"]\n", TextOrEmpty(h.sPlayer[BLACK].szName));
  Trace("[Result \"%s\"]\n", ResultToken(h.result.eResult));
  if (h.sPlayer[WHITE].uRating) Trace("[WhiteElo \"%u\"]\n", h.sPlayer[WHITE].uRating);
  if (h.sPlayer[BLACK].uRating) Trace("[BlackElo \"%u\"]\n", h.sPlayer[BLACK].uRating);
  if (h.szInitialFen) Trace("[InitialFEN \"%s\"]\n", h.szInitialFen);
  Trace("[Time \"%s\"]\n", TimeOfDayText().sz);
  Trace("\n");
  ULONG uWritten = 0;
  for (const GAME_MOVE* p = g_GameData.pFirstMove; p != nullptr; p = p->pNext) {
    if (IsWhiteMove(p)) {
      Trace("%2u. %s ", p->uNumber, p->szMoveInSan);
    } else {
      Trace("%s ", p->szMoveInSan);
    }
    if (++uWritten % 11 == 0) Trace("\n");
  }
  Trace("%s\n", ResultToken(h.result.eResult));
  Trace("\n");
  if (h.result.szDescription[0] != '\0') Trace("%s\n", h.result.szDescription);
}
