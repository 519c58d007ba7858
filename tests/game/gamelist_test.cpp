/*
 * Checks the game record: how moves enter and leave it, how the position, repetition counts and
 * move numbers follow, what its dumps print, and how the end of a game is recognised. The record
 * tests play moves and then read the shared state: the root position, g_GameData and g_uMoveNum.
 * Order matters there, because a move is parsed and accepted against the root position that the
 * move before it left. The result tests build a context from a FEN instead; GetPositionResult is
 * given one whose moves are already generated, while CheckGameOver takes the bare context and, for
 * repetitions, depends on the game record as well.
 */
#include "game/gamelist.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/trace.h"
#include "movegen/generate.h"
#include "movegen/san.h"
#include "position/data.h"
#include "position/fen.h"
#include "position/move.h"
#include "position/sig.h"
#include "support/engine_tables.h"
#include "support/game_fixture.h"
#include "support/positions.h"
#include "support/trace_capture.h"

namespace {

class GameList : public GAME_RECORD_TEST {
 protected:
  // The capture has to exist before pDump runs, since it collects what the dump prints; the text
  // is returned as a string of its own and so outlives the capture.
  static std::string Captured(void (*pDump)()) {
    TRACE_CAPTURE capture;
    pDump();
    return capture.Out();
  }
};

// The starting position counts like every position after a move: after
// Nf3 Nf6 Ng1 Ng8 twice it has stood on the board three times.
TEST_F(GameList, RepetitionsCountTheStartAndThePositionsAfterMoves) {
  // Repetitions are looked up by signature, so a test can keep the signature of an earlier
  // position and ask about it after the game has moved on.
  const UINT64 u64Start = PositionSig(GetRootPosition());
  EXPECT_EQ(GameListCountRepetitions(u64Start), 1u);
  Play({"Nf3", "Nf6", "Ng1", "Ng8"});
  EXPECT_EQ(GameListCountRepetitions(PositionSig(GetRootPosition())), 2u);
  Play({"Nf3", "Nf6", "Ng1", "Ng8"});
  EXPECT_EQ(GameListCountRepetitions(PositionSig(GetRootPosition())), 3u);
  Play({"Nf3", "Nf6", "Ng1"});
  const UINT64 u64Before = PositionSig(GetRootPosition());
  Play({"Ng8"});
  EXPECT_EQ(GameListCountRepetitions(PositionSig(GetRootPosition())), 4u);
  // The count works for a position that is not on the board now: the one with black to play Ng8
  // arose after plies 3, 7 and 11, hence 3, while the start stood there at plies 0, 4, 8 and 12,
  // hence 4.
  EXPECT_EQ(GameListCountRepetitions(u64Before), 3u);
  // A set-up start counts too.
  ASSERT_EQ(GameListSetPosition("4k3/8/8/8/8/8/8/R3K3 b - - 10 30"), TRUE);
  const UINT64 u64SetUp = PositionSig(GetRootPosition());
  EXPECT_EQ(GameListCountRepetitions(u64SetUp), 1u);
  // There are no castling rights to lose here, so the king and rook moves lead back to exactly the
  // position that was set up.
  Play({"Ke7", "Ra2", "Ke8", "Ra1"});
  EXPECT_EQ(GameListCountRepetitions(u64SetUp), 2u);
}

// The position after d5 stands on the board at plies 2 and 6. Once exd5 is played at ply 7 it
// cannot return, so its count falls from 2 to 0, while the position of ply 8 comes back at ply 12
// and counts 2.
TEST_F(GameList, CaptureEndsTheBackwardWalk) {
  Play({"e4", "d5", "Nf3", "Nf6", "Ng1", "Ng8"});
  const UINT64 u64AfterD5 = PositionSig(GetRootPosition());
  EXPECT_EQ(GameListCountRepetitions(u64AfterD5), 2u);
  Play({"exd5", "Nf6", "Nf3", "Ng8", "Ng1", "Nf6"});
  // The position after exd5 Nf6 returns, but nothing before the capture counts.
  EXPECT_EQ(GameListCountRepetitions(PositionSig(GetRootPosition())), 2u);
  EXPECT_EQ(GameListCountRepetitions(u64AfterD5), 0u);
}

TEST_F(GameList, UndoRestoresPositionAndNumbers) {
  // A copy, not the pointer: the root position changes with the moves, and the comparison at the
  // end needs the start as it was.
  const POSITION start = *GetRootPosition();
  Play({"e4", "e5", "Nf3"});
  // g_uMoveNum holds the number of the move a side makes next, not the moves it has made: white
  // has played two and stands at 3, black has played one and stands at 2.
  EXPECT_EQ(g_uMoveNum[WHITE], 3u);
  EXPECT_EQ(g_uMoveNum[BLACK], 2u);
  EXPECT_EQ(GetGameColorToMove(), BLACK);
  ASSERT_EQ(GameListUndoMove(), TRUE);
  ASSERT_EQ(GameListUndoMove(), TRUE);
  ASSERT_EQ(GameListUndoMove(), TRUE);
  // With the record empty a further undo reports FALSE, and the checks below show that the numbers
  // stay at 1 and do not drop below it.
  EXPECT_EQ(GameListUndoMove(), FALSE);
  EXPECT_EQ(g_uMoveNum[WHITE], 1u);
  EXPECT_EQ(g_uMoveNum[BLACK], 1u);
  EXPECT_EQ(GetGameColorToMove(), WHITE);
  EXPECT_EQ(PositionToFenString(GetRootPosition()), PositionToFenString(&start));
  EXPECT_EQ(PositionSig(GetRootPosition()), PositionSig(&start));
  EXPECT_EQ(g_GameData.pFirstMove, nullptr);
}

// A take-back gives back the whole position record as it was before the
// move: the fifty-move count at 100 and more, the castled flags (which no
// FEN holds) and the piece-list order included.
TEST_F(GameList, TakeBacksRestoreTheWholePosition) {
  ASSERT_EQ(GameListSetPosition("r3k2r/pppq1ppp/2n5/3pp3/3PP3/2N5/PPPQ1PPP/R3K2R w KQkq - 98 30"), TRUE);
  const std::vector<std::string> moves = {"O-O-O", "O-O", "Kb1", "Rfe8", "Ka1", "Kh8", "dxe5", "Nxe5", "Qxd5"};
  std::vector<POSITION> before;
  for (const std::string& s : moves) {
    // before[i] is the position in which moves[i] is played, so taking back moves[i] must bring
    // back before[i].
    before.push_back(*GetRootPosition());
    Play({s});
  }
  const POSITION* pos = GetRootPosition();
  EXPECT_EQ(pos->fCastled[WHITE], TRUE);
  EXPECT_EQ(pos->fCastled[BLACK], TRUE);
  // Six quiet plies take the count from 98 to 104, which before[6] holds; dxe5 then resets it. The
  // take-backs therefore have to restore a count that the board alone cannot tell.
  EXPECT_EQ(before[6].uFifty, 104u) << "castling and king moves count on";
  EXPECT_EQ(pos->uFifty, 0u);
  // The index is unsigned, so it is tested before it is decremented: the body runs for 8 down to 0
  // and the loop ends without using a wrapped index.
  for (size_t i = moves.size(); i-- > 0;) {
    ASSERT_EQ(GameListUndoMove(), TRUE);
    EXPECT_TRUE(SamePosition(*GetRootPosition(), before[i])) << "after taking back " << moves[i];
    EXPECT_EQ(GetRootPosition()->uFifty, before[i].uFifty) << moves[i];
  }
  EXPECT_EQ(PositionToFenString(GetRootPosition(), GameListFullMoveNumber()),
            "r3k2r/pppq1ppp/2n5/3pp3/3PP3/2N5/PPPQ1PPP/R3K2R w KQkq - 98 30");
}

// Move numbers count from the starting position's full-move number; after
// a first move by black, white's next move has the next number.
TEST_F(GameList, MovesAreNumberedFromTheStartingFullMove) {
  ASSERT_EQ(GameListSetPosition("4k3/8/8/8/8/8/8/R3K3 b - - 3 40"), TRUE);
  EXPECT_EQ(GameListFullMoveNumber(), 40u);
  Play({"Kd7", "Ra7+", "Kd6", "Ra1"});
  std::vector<ULONG> numbers;
  for (const GAME_MOVE* p = g_GameData.pFirstMove; p; p = p->pNext) numbers.push_back(p->uNumber);
  EXPECT_EQ(numbers, (std::vector<ULONG>{40, 41, 41, 42}));
  // Kd7 is black's move 40, Ra7+ and Kd6 make up move 41, and Ra1 is white's move 42. Black is
  // still to answer, so the full-move number remains 42.
  EXPECT_EQ(GameListFullMoveNumber(), 42u);
  // The time control counts the moves made in this game.
  EXPECT_EQ(g_uMoveNum[WHITE], 3u);
  EXPECT_EQ(g_uMoveNum[BLACK], 3u);
  ASSERT_EQ(GameListUndoMove(), TRUE);
  // Taking back Ra1 leaves white to move in move 42, so the number stays; taking back Kd6 as well
  // returns to black's half of move 41. The half-move counter in the FEN is 6, the 3 of the set-up
  // plus three quiet plies.
  EXPECT_EQ(GameListFullMoveNumber(), 42u);
  EXPECT_EQ(PositionToFenString(GetRootPosition(), GameListFullMoveNumber()), "8/R7/3k4/8/8/8/8/4K3 w - - 6 42");
  ASSERT_EQ(GameListUndoMove(), TRUE);
  EXPECT_EQ(GameListFullMoveNumber(), 41u);
  GameListNewGame(TRUE);
  EXPECT_EQ(GameListFullMoveNumber(), 1u);
}

// The record's SAN carries "+" and "#" however the move was typed.
TEST_F(GameList, RecordedMovesCarryCheckAndMateMarks) {
  // Walks the record afresh at each call and copies the texts, so one lambda serves the three
  // games played below.
  const auto Sans = [] {
    std::vector<std::string> sans;
    for (const GAME_MOVE* p = g_GameData.pFirstMove; p; p = p->pNext) sans.push_back(p->szMoveInSan);
    return sans;
  };
  for (const char* sz : {"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6", "h5f7"}) {
    ASSERT_EQ(GameListAddMove(ParseCoordinateMove(sz, GetRootPosition())), TRUE) << sz;
  }
  EXPECT_EQ(Sans(), (std::vector<std::string>{"e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6", "Qxf7#"}));
  ASSERT_EQ(GameListSetPosition("4k3/8/8/8/8/8/8/R3K2R w K - 0 1"), TRUE);
  Play({"Ra8", "Kd7", "O-O", "Kc7"});
  EXPECT_EQ(Sans(), (std::vector<std::string>{"Ra8+", "Kd7", "O-O", "Kc7"}));
  // With the king on f8, castling puts the rook on the open f-file and gives check. The mark thus
  // depends on the rook's arrival, although the move is recorded as a king's move; with the king
  // on d7 above, the same O-O gets no mark.
  ASSERT_EQ(GameListSetPosition("5k2/8/8/8/8/8/8/R3K2R w KQ - 0 1"), TRUE);
  Play({"O-O"});
  EXPECT_EQ(Sans(), std::vector<std::string>{"O-O+"});
}

// Before the first move, white and black change the game's start, which
// the PGN header then names.
TEST_F(GameList, SideToMoveChangedBeforeTheFirstMoveIsTheStart) {
  // The castling rights and counters of the standard start are kept and only the side changes. The
  // repetition count of 1 shows that the new position has taken the old start's place in the
  // record, and black's first move is numbered 1, so the next full move is 2.
  ASSERT_EQ(GameListSetSideToMove(BLACK), TRUE);
  ASSERT_NE(g_GameData.sHeader.szInitialFen, nullptr);
  EXPECT_STREQ(g_GameData.sHeader.szInitialFen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(GameListCountRepetitions(PositionSig(GetRootPosition())), 1u);
  Play({"e5"});
  EXPECT_EQ(g_GameData.pFirstMove->uNumber, 1u);
  EXPECT_EQ(GameListFullMoveNumber(), 2u);
}

// A game longer than the pool of move records takes the rest from the
// heap; records taken back are reused, and every record keeps its move.
TEST_F(GameList, GamesLongerThanTheRecordPool) {
  const POSITION start = *GetRootPosition();
  const std::vector<std::string> cycle = {"Nf3", "Nf6", "Ng1", "Ng8"};
  // The record itself does not stop at a draw: the moves go on far beyond the third repetition and
  // the hundredth quiet half-move. White has then made 160 moves and its next is number 161.
  for (int i = 0; i < 80; i++) Play(cycle);  // 320 plies
  EXPECT_EQ(g_uMoveNum[WHITE], 161u);
  // The number taken back must be a multiple of the cycle's four plies. After 100 the record
  // stands at ply 220, again at the start of a cycle, so 25 more cycles bring it to 320 and ply n
  // still holds cycle[n % 4].
  for (int i = 0; i < 100; i++) ASSERT_EQ(GameListUndoMove(), TRUE);
  for (int i = 0; i < 25; i++) Play(cycle);
  ULONG uPlies = 0;
  for (const GAME_MOVE* p = g_GameData.pFirstMove; p != nullptr; p = p->pNext, uPlies++) {
    ASSERT_STREQ(p->szMoveInSan, cycle[uPlies % 4].c_str()) << "ply " << uPlies;
  }
  EXPECT_EQ(uPlies, 320u);
  // Undo returns FALSE only when nothing is left, so the loop unwinds all 320 plies, those that
  // were replayed after the take-back included.
  while (GameListUndoMove()) {
  }
  EXPECT_EQ(PositionSig(GetRootPosition()), PositionSig(&start));
}

TEST_F(GameList, IllegalMovesAreRefusedAndChangeNothing) {
  // Three kinds of refusal with white to move from the start: a pawn move of three squares, a move
  // of the side not to play, and the null move.
  EXPECT_EQ(GameListAddMove(MakeMoveValue(E2, E5, WHITE_PAWN)), FALSE);
  EXPECT_EQ(GameListAddMove(MakeMoveValue(E7, E5, BLACK_PAWN, 0, 0, MOVE_FLAG_SPECIAL)), FALSE);
  EXPECT_EQ(GameListAddMove(MOVE{0}), FALSE);
  ASSERT_EQ(GameListSetPosition("4k3/8/8/8/8/8/3r4/4K3 w - - 0 1"), TRUE);
  // Into check along the rook's rank.
  EXPECT_EQ(GameListAddMove(ParseCoordinateMove("e1e2", GetRootPosition())), FALSE);
  // No refused move may leave a record behind. The king move to f1 is then accepted, which shows
  // that the position was still usable after the refusal.
  EXPECT_EQ(g_GameData.pFirstMove, nullptr);
  EXPECT_EQ(GameListAddMove(ParseCoordinateMove("e1f1", GetRootPosition())), TRUE);
}

TEST_F(GameList, UnplayablePositionsAreRefused) {
  // The position is compared after each refusal, because a text that fails late in the checks must
  // not leave a board already half replaced. The last entry cannot be read as a FEN at all; the
  // others can be read but break a rule of play.
  const std::string sBefore = PositionToFenString(GetRootPosition());
  const char* rgszBad[] = {
      "8/8/8/8/8/8/8/8 w - - 0 1",          // no kings
      "4k3/8/8/8/8/8/8/8 w - - 0 1",        // no white king
      "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",     // pawn on the last rank
      "4k3/8/8/8/8/8/8/p3K3 b - - 0 1",     // pawn on the first rank
      "4k3/8/8/8/8/8/8/4K2r b - - 0 1",     // white to be captured
      "4k3/8/8/NNNNNNNN/8/PPPPPPPP/8/4K3 w - - 0 1",  // 17 white men
      "not a position",
  };
  for (const char* szFen : rgszBad) {
    EXPECT_EQ(GameListSetPosition(szFen), FALSE) << szFen;
    EXPECT_EQ(PositionToFenString(GetRootPosition()), sBefore) << szFen;
  }
}

// The header keeps a FEN when the text given is not STARTING_POSITION itself. The comparison is of
// text, not of boards: szDigits describes the standard start too, yet it is stored.
TEST_F(GameList, InitialFenIsKeptOnlyForOtherTexts) {
  ASSERT_EQ(GameListSetPosition(STARTING_POSITION), TRUE);
  EXPECT_EQ(g_GameData.sHeader.szInitialFen, nullptr);
  const char* szDigits = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  ASSERT_EQ(GameListSetPosition(szDigits), TRUE);
  ASSERT_NE(g_GameData.sHeader.szInitialFen, nullptr);
  EXPECT_STREQ(g_GameData.sHeader.szInitialFen, szDigits);
}

// The heading and the closing blank line are printed even when there is no move to list.
TEST_F(GameList, DumpMovesWithoutMoves) {
  EXPECT_EQ(Captured(GameListDumpMoves), "\twhite\tblack\n\t-----\t-----\n\n");
}

// The PGN text that dump pgn writes, read back move by move, is the same game.
TEST_F(GameList, PgnReadsBackToTheSameGame) {
  Play({"d4", "Nf6", "c4", "e6", "Nc3", "Bb4", "e3", "O-O", "Bd3", "d5", "Nf3", "c5", "O-O", "Nc6",
        "a3", "Bxc3", "bxc3", "dxc4", "Bxc4", "Qc7", "Bd3", "e5", "Qc2", "Re8", "Nxe5", "Nxe5",
        "dxe5", "Qxe5", "f3", "Bd7", "e4", "c4", "Be2", "Qc5+", "Kh1", "Rad8", "Bg5", "h6"});
  // The move texts are copied into strings, because the new game started below clears the record
  // they are read from.
  std::vector<std::string> played;
  for (const GAME_MOVE* p = g_GameData.pFirstMove; p; p = p->pNext) played.push_back(p->szMoveInIcs);
  const std::string sPgn = Captured(GameListDumpPgn);
  // The first blank line divides the tags from the moves, and the 2 skips its two newline
  // characters.
  const std::string sMovetext = sPgn.substr(sPgn.find("\n\n") + 2);

  GameListNewGame(TRUE);
  std::istringstream in(sMovetext);
  std::string sToken;
  while (in >> sToken) {
    if (sToken == "*") break;
    if (sToken.back() == '.') continue;  // move number
    // A SAN token has a meaning only in the position it was written for, so each move is added to
    // the record before the next token is parsed. A dump that lost or misnamed a move would fail
    // here at the first token that no longer fits.
    const MOVE mv = ParseSanMove(sToken.c_str(), GetRootPosition());
    ASSERT_FALSE(mv.IsNull()) << sToken;
    ASSERT_EQ(GameListAddMove(mv), TRUE) << sToken;
  }
  std::vector<std::string> replayed;
  for (const GAME_MOVE* p = g_GameData.pFirstMove; p; p = p->pNext) replayed.push_back(p->szMoveInIcs);
  EXPECT_EQ(replayed, played);
}

// A position with the result and the exact description expected for it; a game still in progress
// has an empty description.
struct RESULT_CASE {
  const char* szFen;
  INT eResult;
  const char* szDescription;
};

// Material draws depend on the colour of the bishops' squares as well as on the number of pieces:
// bishops on a1 and c1 both stand on dark squares and cannot mate, while b1 and c1 cover both
// colours and play goes on. Two knights are not counted as a draw.
TEST_F(GameList, PositionResults) {
  const RESULT_CASE cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", RESULT_DRAW, "insufficient material"},
      {"4k3/8/8/8/8/8/8/3NK3 w - - 0 1", RESULT_DRAW, "insufficient material"},
      {"4k3/8/8/8/8/8/8/3BK3 b - - 0 1", RESULT_DRAW, "insufficient material"},
      {"4k3/8/8/8/8/8/8/2NNK3 w - - 0 1", RESULT_IN_PROGRESS, ""},
      {"3bk3/8/8/8/8/8/8/2B1K3 w - - 0 1", RESULT_DRAW, "insufficient material"},   // both dark squares
      {"2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", RESULT_IN_PROGRESS, ""},               // opposite colours
      {"4k3/8/8/8/8/8/8/B1B1K3 w - - 0 1", RESULT_DRAW, "insufficient material"},   // two bishops, one colour
      {"4k3/8/8/8/8/8/8/1BB1K3 w - - 0 1", RESULT_IN_PROGRESS, ""},
      {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", RESULT_IN_PROGRESS, ""},                   // any pawn
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", RESULT_IN_PROGRESS, ""},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", RESULT_DRAW, "white stalemated black"},
      {"8/8/8/8/8/6k1/5q2/7K w - - 0 1", RESULT_DRAW, "black stalemated white"},
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", RESULT_BLACK_WON, "black checkmated white"},
      {"R6k/6pp/8/8/8/8/8/K7 b - - 0 1", RESULT_WHITE_WON, "white checkmated black"},
  };
  for (const RESULT_CASE& c : cases) {
    const POSITION pos = PositionFromFen(c.szFen);
    auto ctx = ContextFor(pos);
    const FLAG fInCheck = InCheck(&pos, pos.uToMove);
    // Mate and stalemate are judged from the generated moves, so generation has to come first. A
    // side in check gets the escapes only, and the same flag then tells GetPositionResult whether
    // having no legal move means mate or stalemate.
    GenerateMoves(ctx.get(), MOVE{0}, fInCheck ? GENERATE_ESCAPES : GENERATE_ALL_MOVES);
    const GAME_RESULT result = GetPositionResult(ctx.get(), fInCheck);
    EXPECT_EQ(result.eResult, c.eResult) << c.szFen;
    EXPECT_STREQ(result.szDescription, c.szDescription) << c.szFen;
  }
}

TEST_F(GameList, OnlyLegalMoveIsReported) {
  // The rook on b1 closes the b-file, so of the king's squares a7, b7 and b8 only a7 is left. The
  // king is not in check, hence the full generation and the FALSE below.
  const POSITION pos = PositionFromFen("k7/8/8/8/8/8/8/1R5K b - - 0 1");
  auto ctx = ContextFor(pos);
  GenerateMoves(ctx.get(), MOVE{0}, GENERATE_ALL_MOVES);
  MOVE mvOnly{0};
  EXPECT_EQ(GetPositionResult(ctx.get(), FALSE, &mvOnly).eResult, RESULT_IN_PROGRESS);
  ASSERT_FALSE(mvOnly.IsNull());
  EXPECT_STREQ(MoveToCoordinate(mvOnly).sz, "a8a7");
}

// Mate and stalemate come before the fifty-move rule: a mate given on the
// hundredth half-move wins.
TEST_F(GameList, MateOnTheHundredthHalfMoveIsAMate) {
  const struct {
    const char* szFen;
    INT eResult;
    const char* szDescription;
  } cases[] = {
      {"R6k/6pp/8/8/8/8/8/K7 b - - 100 80", RESULT_WHITE_WON, "white checkmated black"},
      {"R6k/6pp/8/8/8/8/8/K7 b - - 130 80", RESULT_WHITE_WON, "white checkmated black"},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 100 80", RESULT_DRAW, "white stalemated black"},
      {"7k/6pp/8/8/8/8/8/R5K1 b - - 100 80", RESULT_DRAW, "fifty moves without progress"},
  };
  // The mates are checked with the count at 100 and at 130, so passing the limit does not matter
  // either. In the last position black still has moves, and only there does the fifty-move rule
  // decide.
  for (const auto& c : cases) {
    auto ctx = ContextFor(PositionFromFen(c.szFen));
    const GAME_RESULT result = CheckGameOver(ctx.get());
    EXPECT_EQ(result.eResult, c.eResult) << c.szFen;
    EXPECT_STREQ(result.szDescription, c.szDescription) << c.szFen;
  }
}

TEST_F(GameList, GameOverByFiftyMovesAndRepetition) {
  const POSITION fifty = PositionFromFen("4k3/8/8/8/8/8/8/R3K3 w - - 99 1");
  auto ctx = ContextFor(fifty);
  EXPECT_EQ(CheckGameOver(ctx.get()).eResult, RESULT_IN_PROGRESS);
  // The rule counts half-moves: 99 is not enough and 100, fifty moves by each side, is a draw. The
  // count is raised in the context alone, with nothing else about the position changed.
  ctx->sPosition.uFifty = 100;
  GAME_RESULT result = CheckGameOver(ctx.get());
  EXPECT_EQ(result.eResult, RESULT_DRAW);
  EXPECT_STREQ(result.szDescription, "fifty moves without progress");

  // The starting position stands there for the third time after eight
  // plies of knight moves.
  Play({"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"});
  // After seven plies the position on the board has arisen only twice, after plies 3 and 7. The
  // context is built again after the eighth ply because the first one still holds the position
  // before it.
  auto root = ContextFor(*GetRootPosition());
  EXPECT_EQ(CheckGameOver(root.get()).eResult, RESULT_IN_PROGRESS);
  Play({"Ng8"});
  root = ContextFor(*GetRootPosition());
  result = CheckGameOver(root.get());
  EXPECT_EQ(result.eResult, RESULT_DRAW);
  EXPECT_STREQ(result.szDescription, "third repetition of position");
}

TEST_F(GameList, PlayersFollowTheEngineColour) {
  const GAME_PLAYER& black = g_GameData.sHeader.sPlayer[BLACK];
  ASSERT_NE(black.szName, nullptr);
  EXPECT_STREQ(black.szName, "brenvik");
  EXPECT_EQ(black.fIsComputer, TRUE);
  EXPECT_EQ(g_GameData.sHeader.sPlayer[WHITE].szName, nullptr);
  // Changing the engine's colour must move the name, not copy it: white's record gets it and
  // black's is left without one.
  SetComputerColor(WHITE);
  ASSERT_NE(g_GameData.sHeader.sPlayer[WHITE].szName, nullptr);
  EXPECT_STREQ(g_GameData.sHeader.sPlayer[WHITE].szName, "brenvik");
  EXPECT_EQ(g_GameData.sHeader.sPlayer[BLACK].szName, nullptr);
}

}  // namespace
