/*
 * Keeps the root moves to be left out in the shared g_RootMoveChoice, tagged with the signature of
 * the position they were chosen in. Both commands go through ExcludeOrInclude, which first gets
 * the list for the present position and then takes the next word as "all" or as one move.
 */
#include "frame/exclude.h"

#include <algorithm>

#include "base/text.h"
#include "base/trace.h"
#include "game/gamelist.h"
#include "movegen/generate.h"
#include "movegen/san.h"
#include "position/data.h"
#include "position/move.h"
#include "position/sig.h"
#include "search/rootlines.h"

namespace {

// The list of the game position: a list made for another position is
// dropped first.
ROOT_MOVE_CHOICE* ChoiceOfGamePosition() {
  const UINT64 u64Sig = PositionSig(GetRootPosition());
  // While the signature still matches, earlier exclusions stay and further commands build on them.
  if (g_RootMoveChoice.u64Sig != u64Sig) {
    ClearRootMoveLists();
    g_RootMoveChoice.u64Sig = u64Sig;
  }
  return &g_RootMoveChoice;
}

// The legal move the word names in the game position, or 0.
MOVE ReadLegalMove(const char* szWord) {
  MOVE mv{0};
  switch (LooksLikeMove(szWord)) {
    case MOVE_TEXT_COORDINATE:
      mv = ParseCoordinateMove(szWord, GetRootPosition());
      break;
    case MOVE_TEXT_SAN:
      mv = ParseSanMove(szWord, GetRootPosition());
      break;
    default:
      break;
  }
  // A parsed move must also be legal in the game. Text of neither form leaves mv null and ends the
  // same way.
  return !mv.IsNull() && GameListIsLegalMove(mv) ? mv : MOVE{0};
}

// Calls visit(mv) for every legal move of the game position.
template <typename VISIT>
void ForEachLegalGameMove(VISIT visit) {
  SEARCHER_THREAD_CONTEXT* ctx = LineScratchContext(GetRootPosition());
  const POSITION* pos = &ctx->sPosition;
  GenerateMoves(ctx, MOVE{0}, InCheck(pos, pos->uToMove) ? GENERATE_ESCAPES : GENERATE_ALL_MOVES);
  VisitLegalMoves(ctx, [&](const MOVE_STACK_MOVE_VALUE_FLAGS& entry) {
    visit(entry.mv);
    return true;
  });
}

void AddExcluded(ROOT_MOVE_CHOICE* pChoice, MOVE mv) {
  // A full list or a move already in it changes nothing, so excluding a move twice takes one slot.
  if (pChoice->uExcluded < MAX_MOVES_PER_PLY && !IsMoveInList(pChoice->rgmvExcluded, pChoice->uExcluded, mv)) {
    pChoice->rgmvExcluded[pChoice->uExcluded++] = mv;
  }
}

void RemoveExcluded(ROOT_MOVE_CHOICE* pChoice, MOVE mv) {
  MOVE* pEnd = pChoice->rgmvExcluded + pChoice->uExcluded;
  // The kept moves close up at the front and the distance to the new end is the count: three moves
  // with one match leave 2. A move not listed changes nothing.
  MOVE* pNewEnd = std::remove_if(pChoice->rgmvExcluded, pEnd, [&](MOVE m) { return m.SameAs(mv); });
  pChoice->uExcluded = static_cast<ULONG>(pNewEnd - pChoice->rgmvExcluded);
}

void ExcludeOrInclude(ULONG argc, char* argv[], bool fExclude) {
  if (argc < 2) {
    Trace("Error (missing move): %s\n", argv[0]);
    return;
  }
  ROOT_MOVE_CHOICE* pChoice = ChoiceOfGamePosition();
  if (EqualsNoCase(argv[1], "all")) {
    // Emptying the list completes "include all"; "exclude all" then refills it with the legal
    // moves.
    pChoice->uExcluded = 0;
    if (fExclude) {
      ForEachLegalGameMove([&](MOVE mv) { AddExcluded(pChoice, mv); });
    }
    return;
  }
  const MOVE mv = ReadLegalMove(argv[1]);
  if (mv.IsNull()) {
    Trace("Illegal move: %s\n", argv[1]);
    return;
  }
  if (fExclude) {
    AddExcluded(pChoice, mv);
  } else {
    RemoveExcluded(pChoice, mv);
  }
}

}  // namespace

void ExcludeCommand(const char*, ULONG argc, char* argv[], POSITION*) { ExcludeOrInclude(argc, argv, true); }
void IncludeCommand(const char*, ULONG argc, char* argv[], POSITION*) { ExcludeOrInclude(argc, argv, false); }
