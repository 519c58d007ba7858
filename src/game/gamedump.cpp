// The game record as text: the move table of "dump moves" and the PGN of
// "dump pgn".
#include <string>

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

// A tag value as PGN writes it: '"' and '\\' escaped by a backslash, and a
// control character (none belongs in a tag) as a space.  "?" for a value
// the game does not know.
std::string TagValue(const char* sz) {
  if (sz == nullptr || sz[0] == '\0') return "?";
  std::string sValue;
  for (const char* p = sz; *p != '\0'; p++) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (ch == '"' || ch == '\\') sValue += '\\';
    sValue += (ch < 0x20 || ch == 0x7F) ? ' ' : *p;
  }
  return sValue;
}

// Text inside a PGN comment, which ends at the first '}'.
std::string CommentText(const char* sz) {
  std::string sText;
  for (const char* p = sz; *p != '\0'; p++) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (ch != '}') sText += (ch < 0x20 || ch == 0x7F) ? ' ' : *p;
  }
  return sText;
}

void TraceTag(const char* szName, const std::string& sValue) {
  Trace("[%s \"%s\"]\n", szName, sValue.c_str());
}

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
  TraceTag("Event", "Computer Chess Game");
  TraceTag("Site", TagValue(h.szLocation));
  TraceTag("Date", DateText().sz);
  TraceTag("Round", "0");
  TraceTag("White", TagValue(h.sPlayer[WHITE].szName));
  TraceTag("Black", TagValue(h.sPlayer[BLACK].szName));
  TraceTag("Result", ResultToken(h.result.eResult));
  if (h.sPlayer[WHITE].uRating) Trace("[WhiteElo \"%u\"]\n", h.sPlayer[WHITE].uRating);
  if (h.sPlayer[BLACK].uRating) Trace("[BlackElo \"%u\"]\n", h.sPlayer[BLACK].uRating);
  if (h.szInitialFen) {
    TraceTag("SetUp", "1");
    TraceTag("FEN", TagValue(h.szInitialFen));
  }
  TraceTag("Time", TimeOfDayText().sz);
  Trace("\n");
  ULONG uWritten = 0;
  for (const GAME_MOVE* p = g_GameData.pFirstMove; p != nullptr; p = p->pNext) {
    if (IsWhiteMove(p)) {
      Trace("%2u. %s ", p->uNumber, p->szMoveInSan);
    } else if (p == g_GameData.pFirstMove) {
      // A game set up with black to move.
      Trace("%2u... %s ", p->uNumber, p->szMoveInSan);
    } else {
      Trace("%s ", p->szMoveInSan);
    }
    if (++uWritten % 11 == 0) Trace("\n");
  }
  if (h.result.szDescription[0] != '\0') Trace("{%s} ", CommentText(h.result.szDescription).c_str());
  Trace("%s\n", ResultToken(h.result.eResult));
  Trace("\n");
}
