/*
 * Checks one PGN game token by token while replaying it. ReadPgnGameStrictly first reads the tags,
 * which settle the starting position, then walks the movetext, where each move must equal the
 * spelling CanonicalSan builds for one of the legal moves. pos holds the game's position; ctx is a
 * work context loaded from it before each move and copied back after the move is made. The first
 * error ends the reading and its text is returned, with *pGame holding what was read until then.
 */
#include "support/pgn_reader.h"

#include <cctype>
#include <sstream>

#include "context.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "position/data.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "support/engine_tables.h"
#include "support/positions.h"

namespace {

const char* const STANDARD_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const ROSTER[] = {"Event", "Site", "Date", "Round", "White", "Black", "Result"};

bool IsResultToken(const std::string& s) { return s == "1-0" || s == "0-1" || s == "1/2-1/2" || s == "*"; }

// One tag pair line: [Name "value"] with '\' escaping '"' and '\'.
std::string ReadTagLine(const std::string& sLine, std::pair<std::string, std::string>* pTag) {
  if (sLine.size() < 2 || sLine.front() != '[' || sLine.back() != ']') return "not a tag pair: " + sLine;
  size_t i = 1;
  while (i < sLine.size() && (isalnum(static_cast<unsigned char>(sLine[i])) || sLine[i] == '_')) i++;
  if (i == 1 || !isupper(static_cast<unsigned char>(sLine[1]))) return "bad tag name: " + sLine;
  pTag->first = sLine.substr(1, i - 1);
  if (sLine.compare(i, 2, " \"") != 0) return "tag value not quoted: " + sLine;
  std::string sValue;
  for (i += 2; i < sLine.size() - 1 && sLine[i] != '"'; i++) {
    const unsigned char ch = static_cast<unsigned char>(sLine[i]);
    if (ch < 0x20 || ch == 0x7F) return "control character in a tag value: " + sLine;
    if (ch == '\\') {
      // The escaped character has to stand before the closing bracket. Stepping over the backslash
      // lets an escaped quote pass without ending the value.
      if (i + 1 >= sLine.size() - 1 || (sLine[i + 1] != '"' && sLine[i + 1] != '\\')) return "bad escape: " + sLine;
      i++;
    }
    sValue += sLine[i];
  }
  // The loop must have stopped on the quote just before the bracket: [Event "x"] has 11 characters
  // and stops at index 9.
  if (i != sLine.size() - 2) return "text after the tag value: " + sLine;
  pTag->second = sValue;
  return "";
}

// The SAN of a legal move as the standard spells it, worked out from the
// position's legal moves.
std::string CanonicalSan(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv, const std::vector<MOVE>& legal) {
  // Points into ctx, so after MakeMove it shows the new position with the other side to move.
  const POSITION* pos = &ctx->sPosition;
  std::string sSan;
  const PIECE uType = PieceType(mv.pMoved());
  const COOR cFrom = mv.cFrom(), cTo = mv.cTo();
  const std::string sTo = SquareText(cTo).sz;
  if (mv.IsCastle()) {
    sSan = FileOf(cTo) == 2 ? "O-O-O" : "O-O";
  } else if (uType == PAWN) {
    if (mv.IsCapture()) sSan = std::string(1, static_cast<char>('a' + FileOf(cFrom))) + "x";
    sSan += sTo;
    if (mv.IsPromotion()) sSan += std::string("=") + "??NBRQ"[PieceType(mv.pPromoted())];
  } else {
    bool fOthers = false, fSameFile = false, fSameRank = false;
    for (MOVE other : legal) {
      // Only legal moves compete, so a pinned piece that cannot go to the square forces no
      // disambiguation.
      if (other.cTo() != cTo || other.cFrom() == cFrom || PieceType(other.pMoved()) != uType) continue;
      fOthers = true;
      fSameFile |= FileOf(other.cFrom()) == FileOf(cFrom);
      fSameRank |= RowOf(other.cFrom()) == RowOf(cFrom);
    }
    const std::string sFrom = SquareText(cFrom).sz;
    sSan = std::string(1, "??NBRQK"[uType]);
    // File first, then rank, then both: knights on b1 and f3 give Nbd2, rooks on a1 and a5 give
    // R1a3, and a queen on a1 with others on a3 and c1 gives Qa1b2.
    if (fOthers && !fSameFile) {
      sSan += sFrom[0];
    } else if (fOthers && !fSameRank) {
      sSan += sFrom[1];
    } else if (fOthers) {
      sSan += sFrom;
    }
    if (mv.IsCapture()) sSan += "x";
    sSan += sTo;
  }
  // The suffix depends on the position after the move. A stalemate gets no mark, because the empty
  // move list is looked at only when the side to move is in check. UnmakeMove then restores ctx
  // for the next candidate.
  MakeMove(ctx, mv);
  if (InCheck(pos, pos->uToMove)) sSan += LegalMoves(ctx).empty() ? "#" : "+";
  UnmakeMove(ctx, mv);
  return sSan;
}

}  // namespace

std::string TagOf(const PGN_GAME& game, const std::string& sName) {
  for (const auto& tag : game.tags) {
    if (tag.first == sName) return tag.second;
  }
  return "";
}

std::string ReadPgnGameStrictly(const std::string& sText, PGN_GAME* pGame) {
  EnsureEngineTables();
  *pGame = PGN_GAME{};
  std::istringstream in(sText);
  std::string sLine;
  // The tag section, then one empty line.
  while (std::getline(in, sLine) && !sLine.empty()) {
    std::pair<std::string, std::string> tag;
    const std::string sError = ReadTagLine(sLine, &tag);
    if (!sError.empty()) return sError;
    pGame->tags.push_back(tag);
  }
  // Guards the indexing below; further tags may follow the seven.
  if (pGame->tags.size() < 7) return "fewer tags than the Seven Tag Roster";
  for (size_t i = 0; i < 7; i++) {
    if (pGame->tags[i].first != ROSTER[i]) return "tag " + pGame->tags[i].first + " where " + ROSTER[i] + " belongs";
  }
  const std::string sDate = TagOf(*pGame, "Date");
  if (sDate.size() != 10 || sDate[4] != '.' || sDate[7] != '.') return "bad date " + sDate;
  if (!IsResultToken(TagOf(*pGame, "Result"))) return "bad Result tag";

  std::string sFen = STANDARD_FEN;
  const bool fSetUp = TagOf(*pGame, "SetUp") == "1";
  // Either tag without the other is an error; a SetUp value other than 1 counts as absent.
  if (fSetUp != !TagOf(*pGame, "FEN").empty()) return "SetUp and FEN go together";
  if (fSetUp) sFen = TagOf(*pGame, "FEN");
  POSITION pos;
  ULONG uFullMove = 1;
  if (!FenToPosition(&pos, sFen.c_str(), &uFullMove)) return "FEN does not read: " + sFen;

  // The movetext: lines of at most 255 characters, up to the result.
  std::string sMovetext;
  while (std::getline(in, sLine)) {
    if (sLine.size() > 255) return "movetext line longer than 255 characters";
    // The newline is kept so that tokens on neighbouring lines stay apart.
    sMovetext += sLine + "\n";
  }
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  bool fNumberSeen = false;  // a move number stands before the next move
  bool fAfterWhite = false;  // the last token was a move of white
  size_t i = 0;
  for (;;) {
    while (i < sMovetext.size() && isspace(static_cast<unsigned char>(sMovetext[i]))) i++;
    if (i == sMovetext.size()) return "no termination marker";
    if (sMovetext[i] == '{') {
      const size_t uEnd = sMovetext.find('}', i);
      if (uEnd == std::string::npos) return "comment without its end";
      pGame->comments.push_back(sMovetext.substr(i + 1, uEnd - i - 1));
      i = uEnd + 1;
      // After a comment black's move needs its number again. fNumberSeen is left alone, so a
      // comment may stand between a number and its move.
      fAfterWhite = false;
      continue;
    }
    size_t uEnd = i;
    while (uEnd < sMovetext.size() && !isspace(static_cast<unsigned char>(sMovetext[uEnd])) &&
           sMovetext[uEnd] != '{') {
      uEnd++;
    }
    const std::string sToken = sMovetext.substr(i, uEnd - i);
    i = uEnd;
    // Results are tested before numbers because 1-0 also starts with a digit and would be refused
    // there as a stray number.
    if (IsResultToken(sToken)) {
      if (fNumberSeen) return "move number before the result";
      pGame->sResult = sToken;
      break;
    }
    if (isdigit(static_cast<unsigned char>(sToken[0]))) {
      // "N." before a move of white, "N..." before a move of black.
      const size_t uDots = sToken.find('.');
      if (uDots == std::string::npos || fNumberSeen) return "stray number " + sToken;
      const std::string sDots = sToken.substr(uDots);
      const bool fWhite = pos.uToMove == WHITE;
      // The whole rest of the token is compared, so 1.e4 without a space is refused.
      if (sDots != (fWhite ? "." : "...")) return "move number " + sToken + " for the wrong side";
      // Compared as text, so 01 does not pass for 1.
      if (sToken.substr(0, uDots) != std::to_string(uFullMove)) {
        return "move number " + sToken + " where " + std::to_string(uFullMove) + " belongs";
      }
      fNumberSeen = true;
      continue;
    }
    if (pos.uToMove == WHITE && !fNumberSeen) return "white's move " + sToken + " without its number";
    if (pos.uToMove == BLACK && !fNumberSeen && !fAfterWhite) return "black's move " + sToken + " needs N...";
    InitializeLightweightSearcherContext(&pos, ctx.get());
    const std::vector<MOVE> legal = LegalMoves(ctx.get());
    MOVE mvPlayed{0};
    for (MOVE mv : legal) {
      // Comparing complete spellings refuses a needless Ngf3, a missing + and a wrong x alike.
      // CanonicalSan takes its move back, so all candidates start from the same position.
      if (CanonicalSan(ctx.get(), mv, legal) == sToken) mvPlayed = mv;
    }
    if (mvPlayed.IsNull()) {
      std::string sExpected;
      for (MOVE mv : legal) sExpected += " " + CanonicalSan(ctx.get(), mv, legal);
      return "no legal move is written " + sToken + " in " + PositionToFenString(&pos) + ";" + sExpected;
    }
    pGame->sans.push_back(sToken);
    pGame->coordinates.push_back(MoveToCoordinate(mvPlayed).sz);
    MakeMove(ctx.get(), mvPlayed);
    // pos still holds the position before the move here, so uToMove is the side that has just
    // moved. Copying ctx into pos any earlier would turn this test and the move count round.
    fAfterWhite = pos.uToMove == WHITE;
    if (pos.uToMove == BLACK) uFullMove++;
    pos = ctx->sPosition;
    fNumberSeen = false;
  }
  if (pGame->sResult != TagOf(*pGame, "Result")) return "termination marker differs from the Result tag";
  for (; i < sMovetext.size(); i++) {
    if (!isspace(static_cast<unsigned char>(sMovetext[i]))) return "text after the game";
  }
  pGame->sFinalFen = PositionToFenString(&pos, uFullMove);
  return "";
}
