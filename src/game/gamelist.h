// The game record: the header (players, ratings, result, starting position)
// and the moves played so far, with what each move needs to be taken back
// and to recognise repeated positions.  The game position always equals
// the starting position with the listed moves played.
//
// Owned by the main thread: the dispatcher and the main loop change it;
// handlers that may run during a search never touch it.
#pragma once

#include "chess.h"
#include "context.h"

constexpr INT RESULT_BLACK_WON = -1;
constexpr INT RESULT_DRAW = 0;
constexpr INT RESULT_WHITE_WON = 1;
constexpr INT RESULT_IN_PROGRESS = 2;
constexpr INT RESULT_OTHER = 4;

struct GAME_PLAYER {
  char* szName;         // owned text or nullptr
  char* szDescription;  // owned text or nullptr
  FLAG fIsComputer;
  ULONG uRating;        // 0 = not given
};

struct GAME_RESULT {
  INT eResult;
  char szDescription[256];
};

struct GAME_HEADER {
  char* szGameDescription;
  char* szLocation;        // written as the PGN Site tag
  GAME_PLAYER sPlayer[2];  // by colour
  FLAG fGameIsRated;
  GAME_RESULT result;
  char* szInitialFen;      // FEN of the starting position when the game was set up from another text
};

struct GAME_MOVE {
  GAME_MOVE* pNext;
  GAME_MOVE* pPrev;
  // The number printed with the move: the full-move number of the position
  // it was played in (a game set up at move 40 numbers its first move 40;
  // after a first move by black, white's next move has the next number).
  ULONG uNumber;
  MOVE mv;
  char* szMoveInSan;  // with "+" or "#" when the move checks or mates
  char* szMoveInIcs;
  // The whole position before the move, which a take-back restores as it
  // was (the fifty-move count, the castled flags and the piece-list order
  // included: a FEN text holds neither of the last two).
  POSITION sPositionBefore;
  UINT64 u64PositionSigAfterMove;
  UINT64 u64PositionSigBeforeMove;
  ULONG fInUse;  // pool records: 1 while taken
};

struct GAME_DATA {
  GAME_HEADER sHeader;
  GAME_MOVE* pFirstMove;
  GAME_MOVE* pLastMove;
};

// Both belong to the main thread, like the rest of the record.
extern GAME_DATA g_GameData;
// How many moves each colour has made in this game, plus one: the number of
// its next move counted from the start of the game (the time control
// counts so), whatever full-move number a set-up position had.
extern ULONG g_uMoveNum[2];
// Searches of this game in a row that found no book move; the engine stops
// asking the book once it exceeds 2.  Kept with the game so that a new game
// clears it; the opening book, a layer above, counts it.  Main thread only.
extern ULONG g_uBookProbeFailures;

// The position of the game, handed to every command handler.
POSITION* GetRootPosition();
// The colour to move in the game record.
ULONG GetGameColorToMove();
// The full-move number of the game position: the starting position's (from
// its FEN, 1 for the standard start), advanced by every move of black.
ULONG GameListFullMoveNumber();

// Empties the record: moves released, header texts freed, result in progress.
void GameListReset();

// Makes the FEN text the game's starting position.  Returns 0, with the game
// unchanged, when the text does not read or names a position that cannot
// be played (a colour without exactly one king, a pawn on the first or last
// rank, the side not to move in check).  A text other than the engine's
// own starting text is kept as the game's initial FEN, written from the
// position as read (after the reader's repairs) with its move counters.
FLAG GameListSetPosition(const char* szFen);

// Set when the interface's setboard was refused: its board and the
// engine's differ, so moves are refused too until a position is taken
// (GameListSetPosition clears it).  Main thread only.
extern FLAG g_fBoardRefused;

// Starts a new game, from the standard position when fLoadStart is set,
// and clears the count of failed book probes.
void GameListNewGame(FLAG fLoadStart);

// Plays mv in the game if it is one of the legal moves of the game
// position (compared on the low 28 bits).  Returns 0, with the game
// unchanged, otherwise.
FLAG GameListAddMove(MOVE mv);
// Whether GameListAddMove would play mv; the game is not changed.
FLAG GameListIsLegalMove(MOVE mv);

// Takes the last move back, restoring the whole position before it; 0 when
// there is none.
FLAG GameListUndoMove();

// How often the position with this full signature has stood on the board in
// the game: after each move, walking back to the last capture or pawn move
// (which is still counted), and the starting position too when the walk
// reaches it.
ULONG GameListCountRepetitions(UINT64 u64Sig);
// Whether that position has stood on the board at all: the search's view
// of the game before its root (installed with SetGameRepetitionLookup).
FLAG GameListHasOccurred(UINT64 u64Sig);

// Moves the engine's own player record to the given colour (the two
// records are swapped when it sits at the other one).
void SetComputerColor(ULONG uColor);
// The colour whose player record is the engine's.
ULONG GetComputerColor();

// Gives the move to uColor in the game position (and the game record),
// with the signature computed again and no en-passant square; the moves
// played stay as they are.  Before the first move the changed position is
// the game's start, and its initial FEN says so.  Returns 0, changing
// nothing, when that would leave the other side's king in check.
FLAG GameListSetSideToMove(ULONG uColor);

// A result with its description (cut to fit).
GAME_RESULT MakeResult(INT eResult, const char* szDescription);

// The result of ctx's position at its current ply, whose moves have been
// generated (all moves, or evasions when fInCheck): insufficient material,
// checkmate, stalemate or in progress.  With exactly one legal move,
// *pmvOnly receives it (otherwise 0).
GAME_RESULT GetPositionResult(SEARCHER_THREAD_CONTEXT* ctx, FLAG fInCheck, MOVE* pmvOnly = nullptr);
// GetPositionResult after generating the moves of ctx's position at its
// current ply (evasions when the side to move is in check).
GAME_RESULT GeneratePositionResult(SEARCHER_THREAD_CONTEXT* ctx);

// The result of ctx's position (the one the engine just moved from, at ply
// 0) after the game has been brought up to date: GetPositionResult first
// (a mate on the hundredth half-move is a mate), then the fifty-move rule
// and the third repetition of the game position.
GAME_RESULT CheckGameOver(SEARCHER_THREAD_CONTEXT* ctx);

void GameListDumpMoves();
// The game as PGN that other tools read: the Seven Tag Roster (tag values
// escaped as PGN requires), the ratings, SetUp and FEN for a set-up start,
// the time; the moves numbered from the start's full-move number ("12..."
// before a first move of black); the result's text as a comment before the
// result token.
void GameListDumpPgn();

// The whole game record set aside while a tool replays other games into
// it (a PGN collection, say), and put back afterwards exactly as it was:
// moves, header, position, colours and the count of failed book probes.
struct SAVED_GAME_LIST {
  GAME_DATA data;
  POSITION sPosition;
  ULONG uToMove;
  ULONG uStartFullMove;
  ULONG uMoveNum[2];
  ULONG uComputerColor;
  ULONG uBookProbeFailures;
  FLAG fSaved;
};
// Moves the record into *pSaved and leaves an empty game in its place
// (the position stays, with no moves and an empty header).
void GameListSave(SAVED_GAME_LIST* pSaved);
// Frees the game replayed meanwhile and puts the saved record back.
void GameListRestore(SAVED_GAME_LIST* pSaved);

// Command handlers "undo" and "remove".
void UndoCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void RemoveCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
