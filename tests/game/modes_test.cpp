// The engine's modes and the commands that change them or restart the
// game, served through the dispatcher as the interface sends them.
#include "game/modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/options.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "game/gamelist.h"
#include "position/fen.h"
#include "position/sig.h"
#include "support/dispatcher_fixture.h"
#include "support/position_helpers.h"
#include "support/trace_capture.h"

namespace {

// Adds readers of the game's state to the dispatcher fixture. ServeLines takes commands separated
// by semicolons and returns what they printed; mode and game carry over from one call to the next
// within a test.
class Modes : public DISPATCHER_TEST {
 protected:
  // The board, the side to move, the castling rights and the en-passant
  // square of the game position (the counters are another matter).
  static std::string GameFen() {
    const std::string sFen = PositionToFenString(GetRootPosition());
    size_t uEnd = 0;
    // Looks for the fourth space, so "... w KQkq - 0 1" is cut to "... w KQkq -". The loop stops
    // at npos because adding 1 to it would wrap to 0 and start the search again from the front;
    // substr then keeps the whole text.
    for (int i = 0; i < 4 && uEnd != std::string::npos; i++) uEnd = sFen.find(' ', uEnd + 1);
    return sFen.substr(0, uEnd);
  }
  // Counts plies, not full moves: e4 e5 gives 2.
  static ULONG MovesPlayed() {
    ULONG u = 0;
    for (const GAME_MOVE* p = g_GameData.pFirstMove; p; p = p->pNext) u++;
    return u;
  }
  static std::string PlayerName(ULONG uColor) {
    // A player without a name has a null pointer, from which a std::string must not be built; it
    // reads as empty here.
    const char* sz = g_GameData.sHeader.sPlayer[uColor].szName;
    return sz ? sz : "";
  }
};

TEST_F(Modes, EachCommandLeavesTheEngineInItsModeWithItsRecordOnItsColour) {
  struct Case {
    const char* szLines;  // served after "new"
    ULONG eMode;
    ULONG uEngineColor;
  };
  // The engine takes the side to move on "go" and the other side on "playother", so a single e4
  // before them reverses the colour. "white" and "black" name the side to move, and the engine
  // plays the opposite one. In force and analyze mode the engine's record stands on black. The
  // repeated "analyze" shows that the mode remembered for "exit" is not overwritten by analyze
  // mode itself.
  const Case cases[] = {
      {"", I_PLAY_BLACK, BLACK},
      {"go", I_PLAY_WHITE, WHITE},
      {"e4;go", I_PLAY_BLACK, BLACK},
      {"playother", I_PLAY_BLACK, BLACK},
      {"e4;playother", I_PLAY_WHITE, WHITE},
      {"go;force", FORCE_MODE, BLACK},
      {"go;new", I_PLAY_BLACK, BLACK},
      {"e4;white", I_PLAY_BLACK, BLACK},
      {"black", I_PLAY_WHITE, WHITE},
      {"go;analyze", ANALYZE_MODE, BLACK},
      {"go;analyze;analyze;exit", I_PLAY_WHITE, WHITE},
      {"force;exit", FORCE_MODE, BLACK},
      {"go;result 1-0", FORCE_MODE, BLACK},
      {"go;setboard 4k3/8/8/8/8/8/8/4K2R b K - 0 1", FORCE_MODE, BLACK},
  };
  for (const Case& c : cases) {
    // "new" does not leave analyze mode, so the row after "go;analyze" does not begin in
    // I_PLAY_BLACK like the others and relies on its own "go". Keep that in mind when adding or
    // reordering rows.
    ServeLines(std::string("new;") + c.szLines);
    EXPECT_EQ(g_Options.eGameMode, c.eMode) << c.szLines;
    EXPECT_EQ(GetComputerColor(), c.uEngineColor) << c.szLines;
    EXPECT_EQ(PlayerName(c.uEngineColor), "brenvik") << c.szLines;
    EXPECT_EQ(PlayerName(FlipColor(c.uEngineColor)), "") << c.szLines;
  }
}

TEST_F(Modes, NewStartsAFreshGameAndLiftsTheDepthLimit) {
  // Force mode lets both sides' moves be entered by hand, and each setting made here is one that
  // "new" has to undo.
  ServeLines("force;e4;e5;sd 5;name Opponent;rating 2400 2100");
  ASSERT_EQ(MovesPlayed(), 2u);
  EXPECT_EQ(ServeLines("new"), "tellics -alias whisp*\n");
  EXPECT_EQ(MovesPlayed(), 0u);
  EXPECT_EQ(GameFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EXPECT_EQ(g_Options.SearchDepthLimit, 63u);
  EXPECT_EQ(g_GameData.sHeader.sPlayer[WHITE].szName, nullptr);
  EXPECT_EQ(g_GameData.sHeader.sPlayer[WHITE].uRating, 0u);
  EXPECT_EQ(g_GameData.sHeader.sPlayer[BLACK].uRating, 0u);
  EXPECT_EQ(g_GameData.sHeader.szInitialFen, nullptr);
}

TEST_F(Modes, WhiteAndBlackChangeOnlyTheSideToMove) {
  ServeLines("force;e4;a6;e5;d5");
  ASSERT_EQ(GameFen(), "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6");
  EXPECT_EQ(ServeLines("black"), "");
  EXPECT_EQ(GameFen(), "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq -")
      << "the en-passant square goes with the move";
  // The side to move and the en-passant square have changed without a move being made, so the
  // signature kept in the position is compared with one computed anew.
  EXPECT_EQ(GetRootPosition()->u64NonPawnSig, ComputeSig(GetRootPosition()));
  EXPECT_EQ(GetGameColorToMove(), static_cast<ULONG>(BLACK));
  EXPECT_EQ(MovesPlayed(), 4u);
  EXPECT_EQ(g_Options.eGameMode, I_PLAY_WHITE);
  // Black's next move is its third.
  ServeLines("Nc6");
  ASSERT_EQ(MovesPlayed(), 5u);
  EXPECT_EQ(g_GameData.pLastMove->uNumber, 3u);
  EXPECT_EQ(ServeLines("black"), "") << "already black to move: only the mode";
  EXPECT_EQ(ServeLines("white"), "");
  EXPECT_EQ(GetRootPosition()->uToMove, static_cast<ULONG>(WHITE));
  EXPECT_EQ(g_Options.eGameMode, I_PLAY_BLACK);
  // The command sets the side to move and does not toggle it, so repeating it leaves white to
  // move.
  EXPECT_EQ(ServeLines("white"), "");
  EXPECT_EQ(GetRootPosition()->uToMove, static_cast<ULONG>(WHITE));
}

TEST_F(Modes, WhiteIsRefusedWhenItWouldLeaveBlackInCheck) {
  // The rook on e1 checks the king on e8, which is legal only while black is to move. Had "white"
  // been accepted, the mode would have become I_PLAY_BLACK, so force mode below shows that the
  // refusal came before any change.
  ServeLines("setboard 4k3/8/8/8/8/8/8/4RK2 b - - 0 1");
  const std::string sBefore = GameFen();
  EXPECT_EQ(ServeLines("white"), "Error (the side not to move would be in check): white\n");
  EXPECT_EQ(GameFen(), sBefore);
  EXPECT_EQ(g_Options.eGameMode, FORCE_MODE) << "a refused command changes nothing";
}

TEST_F(Modes, AnalyzeModeSurvivesNewAndSetboardAndExitReturns) {
  ServeLines("new;e4;analyze");
  ASSERT_EQ(g_Options.eGameMode, ANALYZE_MODE);
  EXPECT_EQ(ModeBeforeAnalyze(), I_PLAY_BLACK);
  ServeLines("setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  EXPECT_EQ(g_Options.eGameMode, ANALYZE_MODE);
  EXPECT_EQ(GameFen(), "4k3/8/8/8/8/8/8/4K2R w K -");
  ServeLines("exit");
  EXPECT_EQ(g_Options.eGameMode, FORCE_MODE) << "setboard made the mode to return to force";
  // "new" keeps analyze mode but makes I_PLAY_BLACK the mode to return to. The first "exit" goes
  // there, and the second finds no analyze mode to leave and changes nothing.
  ServeLines("analyze;new");
  EXPECT_EQ(g_Options.eGameMode, ANALYZE_MODE);
  EXPECT_EQ(MovesPlayed(), 0u);
  ServeLines("exit;exit");
  EXPECT_EQ(g_Options.eGameMode, I_PLAY_BLACK);
}

TEST_F(Modes, SetboardLoadsANewGameInForceMode) {
  ServeLines("new;e4;name Someone");
  // The extra spaces before the FEN are not part of it: the header's copy below starts with the
  // board.
  EXPECT_EQ(ServeLines("setboard   r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 20"), "");
  EXPECT_EQ(GameFen(), "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -");
  EXPECT_EQ(MovesPlayed(), 0u);
  EXPECT_EQ(g_Options.eGameMode, FORCE_MODE);
  ASSERT_NE(g_GameData.sHeader.szInitialFen, nullptr);
  EXPECT_STREQ(g_GameData.sHeader.szInitialFen, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 20");
  EXPECT_EQ(PlayerName(BLACK), "brenvik");
  EXPECT_EQ(PlayerName(WHITE), "") << "the opponent's name went with the old game";
  // Without an argument: the game position with the game's counters.
  EXPECT_EQ(ServeLines("setboard"), "Current board FEN is: r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 20\n");
  // Black castles in move 20 and white in move 21, two quiet plies that take the counters from 3
  // 20 to 5 21. Undoing white's move gives back its castling rights and the count of 4, still in
  // move 21.
  ServeLines("O-O-O;O-O");
  EXPECT_EQ(ServeLines("setboard"), "Current board FEN is: 2kr3r/8/8/8/8/8/8/R4RK1 b - - 5 21\n");
  ServeLines("undo");
  EXPECT_EQ(ServeLines("setboard"), "Current board FEN is: 2kr3r/8/8/8/8/8/8/R3K2R w KQ - 4 21\n");
}

// The FEN the engine prints reads back, in setboard, to the same position
// and the same counters, so another tool given it sees the same game.
TEST_F(Modes, PrintedFenReadsBackTheSame) {
  // The three texts cover castling rights, an en-passant square that the pawn on d4 can use, and a
  // half-move count already past 100, which has to be printed as it is and not cut off.
  for (const char* szFen : {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 20", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 57",
                            "8/8/4k3/8/8/3K4/8/8 w - - 123 99"}) {
    ServeLines(std::string("setboard ") + szFen);
    const std::string sPrinted = ServeLines("setboard");
    EXPECT_EQ(sPrinted, std::string("Current board FEN is: ") + szFen + "\n");
    const POSITION before = *GetRootPosition();
    // Only the text after the label is sent back, and the whole position is compared with the copy
    // taken before, so a field lost in printing or reading shows up.
    ServeLines("setboard " + sPrinted.substr(sPrinted.find(": ") + 2));
    EXPECT_TRUE(SamePosition(*GetRootPosition(), before)) << szFen;
    EXPECT_EQ(ServeLines("setboard"), sPrinted);
  }
}

TEST_F(Modes, BadSetboardChangesNothing) {
  ServeLines("new;e4;e5");
  const std::string sBefore = GameFen();
  const char* const fens[] = {
      "nonsense",
      "8/8/8/8/8/8/8/8 w - - 0 1",        // no kings
      "4k3/8/8/8/8/8/8/4K2r b - - 0 1",   // the side not to move in check
      "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",   // a pawn on the last rank
  };
  // A setboard that succeeds would clear the two moves and enter force mode, so the move count and
  // the mode show, beside the board, that a bad one stopped before touching the game.
  for (const char* szFen : fens) {
    const std::string sOut = ServeLines(std::string("setboard ") + szFen);
    EXPECT_NE(sOut.find(std::string("Error (malformed FEN): ") + szFen + "\n"), std::string::npos) << sOut;
    EXPECT_EQ(sOut.find("tellusererror"), std::string::npos) << "only for an interface";
    EXPECT_EQ(GameFen(), sBefore) << szFen;
    EXPECT_EQ(MovesPlayed(), 2u) << szFen;
    EXPECT_EQ(g_Options.eGameMode, I_PLAY_BLACK) << szFen;
  }
  // The line for the user appears only with this option on, so it is set after the loop, which
  // expects that line to be absent.
  g_Options.Xboard = TRUE;
  const std::string sOut = ServeLines("setboard nonsense");
  EXPECT_NE(sOut.find("Error (malformed FEN): nonsense\ntellusererror Illegal position\n"), std::string::npos)
      << sOut;
}

TEST_F(Modes, ResultIsStoredAndEndsTheGameUnlessInForceMode) {
  struct Case {
    const char* szWord;
    INT eResult;
  };
  // A word that is not one of the known results, such as "1-", is stored as RESULT_OTHER, just
  // like "*", and outside force mode it still ends the game.
  const Case cases[] = {
      {"1-0", RESULT_WHITE_WON}, {"0-1", RESULT_BLACK_WON}, {"1/2-1/2", RESULT_DRAW},
      {"=", RESULT_DRAW},        {"*", RESULT_OTHER},       {"1-", RESULT_OTHER},
  };
  for (const Case& c : cases) {
    // In force mode the result is only stored.
    ServeLines("new;force;e4");
    EXPECT_EQ(ServeLines(std::string("result ") + c.szWord + " {White mates}"), "") << c.szWord;
    EXPECT_EQ(g_GameData.sHeader.result.eResult, c.eResult) << c.szWord;
    EXPECT_STREQ(g_GameData.sHeader.result.szDescription, "") << "the comment is not kept";

    // Otherwise the game is printed and the engine enters force mode.
    ServeLines("new;e4");
    const std::string sOut = ServeLines(std::string("result ") + c.szWord);
    // Searching backwards from position 0 can match only at the very start, so this requires the
    // output to begin with the Event tag.
    EXPECT_EQ(sOut.rfind("[Event \"Computer Chess Game\"]\n", 0), 0u) << sOut;
    EXPECT_NE(sOut.find(" 1. e4 "), std::string::npos) << sOut;
    EXPECT_EQ(g_GameData.sHeader.result.eResult, c.eResult) << c.szWord;
    EXPECT_EQ(g_Options.eGameMode, FORCE_MODE) << c.szWord;
    EXPECT_EQ(GetComputerColor(), static_cast<ULONG>(BLACK));
  }
  EXPECT_EQ(ServeLines("result"), "Argc was 1\nUsage: result <result> [optional comment]\n");
}

TEST_F(Modes, EndOfAGameKeepsThePlayersWhereTheyPlayed) {
  ServeLines("new;go");
  ASSERT_EQ(GetComputerColor(), static_cast<ULONG>(WHITE));
  GAME_RESULT outcome{RESULT_WHITE_WON, "white checkmated black"};
  TRACE_CAPTURE capture;
  // Called directly and not through a command, so the printed game goes to the capture above. The
  // engine played white, and the PGN must name it there; moving the records to black before
  // printing would put its name on the wrong side.
  EndGameWithResult(outcome);
  EXPECT_NE(capture.Out().find("[White \"brenvik\"]\n"), std::string::npos) << capture.Out();
  EXPECT_NE(capture.Out().find("{white checkmated black} 1-0\n\n"), std::string::npos) << capture.Out();
  EXPECT_EQ(g_Options.eGameMode, FORCE_MODE);
  EXPECT_EQ(GetComputerColor(), static_cast<ULONG>(WHITE)) << "the records are not moved";
  // The next mode change moves the records from where they really are.
  ServeLines("go");
  EXPECT_EQ(GetComputerColor(), static_cast<ULONG>(WHITE));
  EXPECT_EQ(PlayerName(WHITE), "brenvik");
  // Unlike the end of a game, the force command does move the engine's record back to black.
  ServeLines("force");
  EXPECT_EQ(PlayerName(BLACK), "brenvik");
}

}  // namespace
