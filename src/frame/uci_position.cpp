// UCI's "position" and "ucinewgame": the game record becomes the position
// the interface names, with its moves played, so that the search sees the
// game's repetitions.
//
// An interface sends the whole game before every move.  When the new
// command repeats the last one and adds moves, only the new moves are
// played; anything else sets the game up afresh.  A command that does not
// read (a bad FEN, a move that is not legal) leaves the game as the last
// good command made it.

#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "frame/uci_internal.h"
#include "game/clock.h"
#include "game/gamelist.h"
#include "position/fen.h"
#include "position/move.h"

namespace {

// The last command that set the game: its position text and its moves.
struct UCI_GAME_TEXT {
  std::string sFen = STARTING_POSITION;
  std::vector<std::string> vMoves;
};
UCI_GAME_TEXT g_Game;

void ReportError(const char* szWhat, std::string_view sText) {
  UciSend("info string Error (%s): %.*s\n", szWhat, static_cast<int>(sText.size()), sText.data());
}

// Plays one move text into the game; false, with the game unchanged, when
// it is not a legal move there.
bool PlayMoveText(std::string_view sMove) {
  char szMove[8] = {};
  if (sMove.size() >= sizeof(szMove)) return false;
  sMove.copy(szMove, sMove.size());
  const MOVE mv = ParseCoordinateMove(szMove, GetRootPosition());
  return !mv.IsNull() && GameListAddMove(mv);
}

// Plays vMoves[uFrom..] into the game.  Returns how many were played
// before the first that is not legal (all of them when none).
size_t PlayMoves(const std::vector<std::string>& vMoves, size_t uFrom) {
  size_t i = uFrom;
  while (i < vMoves.size() && PlayMoveText(vMoves[i])) i++;
  return i - uFrom;
}

bool StartsWith(const std::vector<std::string>& vMoves, const std::vector<std::string>& vPrefix) {
  if (vPrefix.size() > vMoves.size()) return false;
  for (size_t i = 0; i < vPrefix.size(); i++) {
    if (vMoves[i] != vPrefix[i]) return false;
  }
  return true;
}

// Sets the game up from the text: its position, then its moves.  Returns
// false when the position does not read or a move is not legal; the game
// is then in some state of the way there.
bool SetUpGame(const UCI_GAME_TEXT& game, std::string_view* psBadMove) {
  if (!GameListSetPosition(game.sFen.c_str())) return false;
  const size_t uPlayed = PlayMoves(game.vMoves, 0);
  if (uPlayed == game.vMoves.size()) return true;
  *psBadMove = game.vMoves[uPlayed];
  return false;
}

}  // namespace

void UciPosition(std::string_view sArguments) {
  UCI_GAME_TEXT game;
  std::string_view sRest;
  std::string_view sWord = FirstWord(sArguments, &sRest);
  if (sWord == "startpos") {
    sWord = FirstWord(sRest, &sRest);
  } else if (sWord == "fen") {
    game.sFen.clear();
    for (sWord = FirstWord(sRest, &sRest); !sWord.empty() && sWord != "moves"; sWord = FirstWord(sRest, &sRest)) {
      if (!game.sFen.empty()) game.sFen += ' ';
      game.sFen += sWord;
    }
  } else {
    ReportError("position needs startpos or fen", sArguments);
    return;
  }
  if (sWord == "moves") {
    for (sWord = FirstWord(sRest, &sRest); !sWord.empty(); sWord = FirstWord(sRest, &sRest)) {
      game.vMoves.emplace_back(sWord);
    }
  } else if (!sWord.empty()) {
    ReportError("position: moves expected", sWord);
    return;
  }

  // The game goes on: only the new moves are played.
  if (game.sFen == g_Game.sFen && StartsWith(game.vMoves, g_Game.vMoves)) {
    const size_t uOld = g_Game.vMoves.size();
    const size_t uPlayed = PlayMoves(game.vMoves, uOld);
    if (uOld + uPlayed == game.vMoves.size()) {
      g_Game = std::move(game);
      return;
    }
    ReportError("illegal move", game.vMoves[uOld + uPlayed]);
    for (size_t i = 0; i < uPlayed; i++) GameListUndoMove();
    return;
  }

  std::string_view sBadMove;
  if (SetUpGame(game, &sBadMove)) {
    g_Game = std::move(game);
    return;
  }
  if (sBadMove.empty()) {
    // The game list refused the position and changed nothing.
    ReportError("bad FEN", game.sFen);
    return;
  }
  ReportError("illegal move", sBadMove);
  // The last good command set the game up once; it does again.
  std::string_view sIgnored;
  SetUpGame(g_Game, &sIgnored);
}

void UciNewGame() {
  GameListNewGame(TRUE);
  g_Game = UCI_GAME_TEXT{};
}
