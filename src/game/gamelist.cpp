#include "game/gamelist.h"

#include <cstring>

#include "base/options.h"
#include "base/platform.h"
#include "base/trace.h"
#include "movegen/generate.h"
#include "movegen/san.h"
#include "position/data.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/sig.h"
#include "position/verify.h"
#include "search/hash.h"
#include "search/history.h"

GAME_DATA g_GameData;
ULONG g_uMoveNum[2] = {1, 1};
ULONG g_uBookProbeFailures = 0;

namespace {

POSITION g_GamePosition;
ULONG g_uGameToMove = WHITE;
// The full-move number of the starting position.
ULONG g_uStartFullMove = 1;
// Where the engine's own player record sits.  Tracked here rather than
// inferred from the mode: the end of a game enters force mode without
// moving the records, so the mode no longer tells.
ULONG g_uComputerColor = BLACK;

// Move records come from this pool while it has a free one, otherwise from
// the heap.  The search for a free record starts after the one taken last,
// so a game that only adds moves takes the records in order.
constexpr ULONG GAME_MOVE_POOL_SIZE = 256;
GAME_MOVE g_MovePool[GAME_MOVE_POOL_SIZE];
ULONG g_uPoolCursor = 0;

bool IsPoolRecord(const GAME_MOVE* p) { return p >= g_MovePool && p < g_MovePool + GAME_MOVE_POOL_SIZE; }

GAME_MOVE* TakeMoveRecord() {
  for (ULONG k = 0; k < GAME_MOVE_POOL_SIZE; k++) {
    const ULONG i = (g_uPoolCursor + k) % GAME_MOVE_POOL_SIZE;
    // A free pool record is all zero: releasing one clears it.
    if (g_MovePool[i].fInUse == 0) {
      g_MovePool[i].fInUse = 1;
      g_uPoolCursor = i + 1;
      return &g_MovePool[i];
    }
  }
  return static_cast<GAME_MOVE*>(SystemAllocMemory(sizeof(GAME_MOVE)));
}

void ReleaseMoveRecord(GAME_MOVE* p) {
  SystemFreeMemory(p->szMoveInSan);
  SystemFreeMemory(p->szMoveInIcs);
  if (IsPoolRecord(p)) {
    memset(static_cast<void*>(p), 0, sizeof(*p));
  } else {
    SystemFreeMemory(p);
  }
}

void ReplaceText(char** pszField, const char* szText) {
  SystemFreeMemory(*pszField);
  *pszField = SystemCopyText(szText);
}

// The context the game record tests and plays moves in.  The notation
// routines use the thread's scratch context, so the record keeps its own.
SEARCHER_THREAD_CONTEXT* GameContext() {
  static const SEARCHER_CONTEXT_PTR s_pContext = NewSearcherContext();
  return s_pContext.get();
}

// Why a position that reads as FEN still cannot be played, or nullptr.
// The move generator and the attack tests rely on one king per colour (the
// FEN reader already refuses pawns on the first and last ranks); the piece
// lists and the attacker lists hold the sixteen men of a side, which
// promotions must not exceed; and a king that could be captured would be
// taken off its list.
const char* UnplayableReason(const POSITION* pos) {
  for (ULONG c = BLACK; c <= WHITE; c++) {
    if (pos->uNonPawnCount[c][KING] != 1) return "each side needs exactly one king";
    if (pos->uPawnCount[c] + pos->uNonPawnCount[c][0] > 16) return "a side has more than sixteen men";
  }
  if (InCheck(pos, FlipColor(pos->uToMove))) return "the side not to move is in check";
  return nullptr;
}

constexpr const char* ENGINE_NAME = "brenvik";
constexpr const char* ENGINE_DESCRIPTION = "Ver: 1.00 Build Time: 11:47:02 Jan 19 2013";

}  // namespace

POSITION* GetRootPosition() { return &g_GamePosition; }
ULONG GetGameColorToMove() { return g_uGameToMove; }

ULONG GameListFullMoveNumber() {
  const GAME_MOVE* pLast = g_GameData.pLastMove;
  if (pLast == nullptr) return g_uStartFullMove;
  return pLast->uNumber + (PieceColor(pLast->mv.pMoved()) == BLACK ? 1 : 0);
}

void GameListReset() {
  for (GAME_MOVE* p = g_GameData.pFirstMove; p != nullptr;) {
    GAME_MOVE* pNext = p->pNext;
    ReleaseMoveRecord(p);
    p = pNext;
  }
  GAME_HEADER* h = &g_GameData.sHeader;
  SystemFreeMemory(h->szGameDescription);
  SystemFreeMemory(h->szLocation);
  for (GAME_PLAYER& player : h->sPlayer) {
    SystemFreeMemory(player.szName);
    SystemFreeMemory(player.szDescription);
  }
  SystemFreeMemory(h->szInitialFen);
  memset(static_cast<void*>(&g_GameData), 0, sizeof(g_GameData));
  // Every record taken was in the list and has been cleared on release, so
  // the pool is all free again without clearing its 256 positions.
  g_uPoolCursor = 0;
  g_uMoveNum[BLACK] = g_uMoveNum[WHITE] = 1;
  g_uGameToMove = WHITE;
  g_uStartFullMove = 1;
  g_GameData.sHeader.result.eResult = RESULT_IN_PROGRESS;
}

FLAG g_fBoardRefused = FALSE;

FLAG GameListSetPosition(const char* szFen) {
  POSITION pos;
  ULONG uFullMove = 1;
  if (!FenToPosition(&pos, szFen, &uFullMove)) return FALSE;
  if (const char* szReason = UnplayableReason(&pos)) {
    Trace("GameListSetPosition: can't play this position: %s.\n", szReason);
    return FALSE;
  }
  g_GamePosition = pos;
  g_fBoardRefused = FALSE;
  VerifyPosition(&g_GamePosition, FALSE);
  GameListReset();
  g_uGameToMove = pos.uToMove;
  g_uStartFullMove = uFullMove;
  SetComputerColor(FlipColor(pos.uToMove));
  // Written from the position, not copied from the text: the PGN header
  // must hold a FEN that other tools read, whatever the line held besides.
  if (strcmp(szFen, STARTING_POSITION) != 0) g_GameData.sHeader.szInitialFen = PositionToFen(&pos, uFullMove);
  if (g_Options.PostLines) DumpPosition(&g_GamePosition, g_Options.Xboard, uFullMove);
  return TRUE;
}

void GameListNewGame(FLAG fLoadStart) {
  if (fLoadStart) GameListSetPosition(STARTING_POSITION);
  SetComputerColor(g_Options.eGameMode == I_PLAY_WHITE ? WHITE : BLACK);
  GAME_PLAYER* pEngine = &g_GameData.sHeader.sPlayer[g_uComputerColor];
  ReplaceText(&pEngine->szName, ENGINE_NAME);
  ReplaceText(&pEngine->szDescription, ENGINE_DESCRIPTION);
  pEngine->fIsComputer = TRUE;
  ClearDynamicMoveOrdering();
  ClearHashTable();
  g_uBookProbeFailures = 0;
}

void SetComputerColor(ULONG uColor) {
  if (g_uComputerColor == uColor) return;
  GAME_PLAYER swap = g_GameData.sHeader.sPlayer[WHITE];
  g_GameData.sHeader.sPlayer[WHITE] = g_GameData.sHeader.sPlayer[BLACK];
  g_GameData.sHeader.sPlayer[BLACK] = swap;
  g_uComputerColor = uColor;
}

ULONG GetComputerColor() { return g_uComputerColor; }

FLAG GameListSetSideToMove(ULONG uColor) {
  if (g_GamePosition.uToMove == uColor) return TRUE;
  POSITION pos = g_GamePosition;
  pos.uToMove = uColor;
  // An en-passant square belongs to the side that was to move.
  pos.cEpSquare = ILLEGAL_COORD;
  pos.u64NonPawnSig = ComputeSig(&pos);
  if (InCheck(&pos, FlipColor(uColor))) return FALSE;
  g_GamePosition = pos;
  g_uGameToMove = uColor;
  VerifyPosition(&g_GamePosition, FALSE);
  // Before the first move the changed position is where the game starts.
  if (g_GameData.pFirstMove == nullptr) {
    SystemFreeMemory(g_GameData.sHeader.szInitialFen);
    g_GameData.sHeader.szInitialFen = PositionToFen(&g_GamePosition, g_uStartFullMove);
  }
  return TRUE;
}

namespace {
// The game context holding the game position after mv, or nullptr when mv
// is not one of its legal moves.
SEARCHER_THREAD_CONTEXT* GameContextAfter(MOVE mv) {
  SEARCHER_THREAD_CONTEXT* ctx = GameContext();
  InitializeLightweightSearcherContext(&g_GamePosition, ctx);
  return MakeGeneratedMove(ctx, mv).IsNull() ? nullptr : ctx;
}
}  // namespace

FLAG GameListIsLegalMove(MOVE mv) { return GameContextAfter(mv) != nullptr; }

FLAG GameListAddMove(MOVE mv) {
  const UINT64 u64SigBefore = PositionSig(&g_GamePosition);
  SEARCHER_THREAD_CONTEXT* ctx = GameContextAfter(mv);
  if (ctx == nullptr) return FALSE;

  GAME_MOVE* pRecord = TakeMoveRecord();
  pRecord->mv = mv;
  pRecord->uNumber = GameListFullMoveNumber();
  g_uMoveNum[g_uGameToMove]++;
  pRecord->szMoveInSan = SystemCopyText(MoveToSanWithCheckMark(mv, &g_GamePosition).sz);
  pRecord->szMoveInIcs = SystemCopyText(MoveToCoordinate(mv).sz);
  pRecord->sPositionBefore = g_GamePosition;
  pRecord->u64PositionSigAfterMove = PositionSig(&ctx->sPosition);
  pRecord->u64PositionSigBeforeMove = u64SigBefore;

  pRecord->pPrev = g_GameData.pLastMove;
  if (g_GameData.pLastMove) {
    g_GameData.pLastMove->pNext = pRecord;
  } else {
    g_GameData.pFirstMove = pRecord;
  }
  g_GameData.pLastMove = pRecord;
  g_GamePosition = ctx->sPosition;
  g_uGameToMove = FlipColor(g_uGameToMove);
  VerifyPosition(&g_GamePosition, FALSE);
  return TRUE;
}

FLAG GameListUndoMove() {
  GAME_MOVE* pRecord = g_GameData.pLastMove;
  if (pRecord == nullptr) return FALSE;
  g_GameData.pLastMove = pRecord->pPrev;
  if (g_GameData.pLastMove) {
    g_GameData.pLastMove->pNext = nullptr;
  } else {
    g_GameData.pFirstMove = nullptr;
  }
  g_GamePosition = pRecord->sPositionBefore;
  ReleaseMoveRecord(pRecord);
  VerifyPosition(&g_GamePosition, FALSE);
  g_uGameToMove = FlipColor(g_uGameToMove);
  g_uMoveNum[g_uGameToMove]--;
  return TRUE;
}

void GameListSave(SAVED_GAME_LIST* pSaved) {
  pSaved->data = g_GameData;
  pSaved->sPosition = g_GamePosition;
  pSaved->uToMove = g_uGameToMove;
  pSaved->uStartFullMove = g_uStartFullMove;
  pSaved->uMoveNum[BLACK] = g_uMoveNum[BLACK];
  pSaved->uMoveNum[WHITE] = g_uMoveNum[WHITE];
  pSaved->uComputerColor = g_uComputerColor;
  pSaved->uBookProbeFailures = g_uBookProbeFailures;
  pSaved->fSaved = TRUE;
  // The saved record keeps its move records and texts: the empty game in
  // its place owns none of them.  Its pool records stay taken, so the
  // games replayed meanwhile take others.
  memset(static_cast<void*>(&g_GameData), 0, sizeof(g_GameData));
  g_GameData.sHeader.result.eResult = RESULT_IN_PROGRESS;
  g_uMoveNum[BLACK] = g_uMoveNum[WHITE] = 1;
}

void GameListRestore(SAVED_GAME_LIST* pSaved) {
  if (!pSaved->fSaved) return;
  GameListReset();
  g_GameData = pSaved->data;
  g_GamePosition = pSaved->sPosition;
  g_uGameToMove = pSaved->uToMove;
  g_uStartFullMove = pSaved->uStartFullMove;
  g_uMoveNum[BLACK] = pSaved->uMoveNum[BLACK];
  g_uMoveNum[WHITE] = pSaved->uMoveNum[WHITE];
  g_uComputerColor = pSaved->uComputerColor;
  g_uBookProbeFailures = pSaved->uBookProbeFailures;
  pSaved->fSaved = FALSE;
  VerifyPosition(&g_GamePosition, FALSE);
}

ULONG GameListCountRepetitions(UINT64 u64Sig) {
  ULONG uCount = 0;
  for (const GAME_MOVE* p = g_GameData.pLastMove; p != nullptr; p = p->pPrev) {
    if (p->u64PositionSigAfterMove == u64Sig) uCount++;
    // Nothing before a capture or a pawn move can recur.
    if (p->mv.IsCapture() || IsPawn(p->mv.pMoved())) return uCount;
  }
  // Back at the start, which stood on the board like every later position.
  const GAME_MOVE* pFirst = g_GameData.pFirstMove;
  const UINT64 u64Start = pFirst ? pFirst->u64PositionSigBeforeMove : PositionSig(&g_GamePosition);
  return uCount + (u64Start == u64Sig ? 1 : 0);
}

FLAG GameListHasOccurred(UINT64 u64Sig) { return GameListCountRepetitions(u64Sig) != 0 ? TRUE : FALSE; }

void UndoCommand(const char*, ULONG, char* argv[], POSITION*) {
  if (!GameListUndoMove()) Trace("Error (can't undo): %s\n", argv[0]);
}

void RemoveCommand(const char*, ULONG, char*[], POSITION*) {
  if (!GameListUndoMove() || !GameListUndoMove()) Trace("Error (unable to takeback move)\n");
}
