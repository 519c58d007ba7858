/*
 * Sets up searcher contexts, lists and looks up legal moves, and mirrors positions and moves
 * between the colours. FindLegalMove compares its text with the moves of LegalMoves, so the move
 * it returns carries the generator's own flags. MirrorPosition and MirrorMove share the same
 * square and piece mappings, so a mirrored move fits the mirrored position.
 */
#include "support/positions.h"

#include <gtest/gtest.h>


#include "movegen/generate.h"
#include "base/text.h"
#include "position/data.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/sig.h"
#include "support/engine_tables.h"
#include "support/epd.h"

SEARCHER_CONTEXT_PTR ContextFor(const POSITION& pos) {
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(&pos, ctx.get());
  return ctx;
}

std::vector<MOVE> LegalMoves(SEARCHER_THREAD_CONTEXT* ctx) {
  GenerateMoves(ctx, MOVE{0}, GENERATE_FOR_PERFT);
  std::vector<MOVE> moves;
  VisitLegalMoves(ctx, [&](const MOVE_STACK_MOVE_VALUE_FLAGS& entry) {
    moves.push_back(entry.mv);
    return true;
  });
  return moves;
}

MOVE FindLegalMove(SEARCHER_THREAD_CONTEXT* ctx, const std::string& sMove) {
  // The promotion letter in either case: "e7e8q" as the engine writes it,
  // "e7e8Q" as some tests name it.
  for (MOVE mv : LegalMoves(ctx)) {
    if (EqualsNoCase(sMove, MoveToCoordinate(mv).sz)) return mv;
  }
  // This does not end the test, so callers must be ready for the null move.
  ADD_FAILURE() << "no legal move " << sMove;
  return MOVE{0};
}

namespace {
// Flips the row in the high digit and keeps the file in the low one: 0x14 becomes 0x64, and a
// second flip gives 0x14 again.
constexpr COOR Mirror(COOR c) { return c ^ 0x70; }
// EMPTY is kept apart because flipping its low bit would make it a different code.
constexpr PIECE OtherColour(PIECE p) { return p == EMPTY ? EMPTY : p ^ 1; }
}  // namespace

POSITION MirrorPosition(const POSITION& pos) {
  POSITION m{};
  for (COOR c = 0; c < 128; c++) {
    if (!IsOnBoard(c) || pos.rgSquare[c].pPiece == EMPTY) continue;
    m.rgSquare[Mirror(c)] = {OtherColour(pos.rgSquare[c].pPiece), pos.rgSquare[c].uIndex};
  }
  for (ULONG c = BLACK; c <= WHITE; c++) {
    const ULONG o = FlipColor(c);
    for (ULONG i = 0; i < 8; i++) {
      // Slots past the count hold ILLEGAL_COORD, not the zero of the fresh record, which is itself
      // a square.
      m.cPawns[o][i] = i < pos.uPawnCount[c] ? Mirror(pos.cPawns[c][i]) : ILLEGAL_COORD;
    }
    for (ULONG i = 0; i < 16; i++) {
      m.cNonPawns[o][i] = i < pos.uNonPawnCount[c][0] ? Mirror(pos.cNonPawns[c][i]) : ILLEGAL_COORD;
    }
    m.uPawnMaterial[o] = pos.uPawnMaterial[c];
    m.uPawnCount[o] = pos.uPawnCount[c];
    m.uNonPawnMaterial[o] = pos.uNonPawnMaterial[c];
    for (ULONG t = 0; t < 8; t++) m.uNonPawnCount[o][t] = pos.uNonPawnCount[c][t];
    // Turning the board over turns light squares dark.
    m.uWhiteSqBishopCount[o] = pos.uNonPawnCount[c][BISHOP] - pos.uWhiteSqBishopCount[c];
    m.iMaterialBalance[o] = pos.iMaterialBalance[c];
    m.fCastled[o] = pos.fCastled[c];
  }
  m.uToMove = FlipColor(pos.uToMove);
  m.uFifty = pos.uFifty;
  // Each colour's rights move two bits, up for White and down for Black, onto the other colour's
  // bits.
  m.bvCastleInfo = ((pos.bvCastleInfo & CASTLE_WHITE_ANY) << 2) | ((pos.bvCastleInfo & CASTLE_BLACK_ANY) >> 2);
  m.cEpSquare = pos.cEpSquare == ILLEGAL_COORD ? ILLEGAL_COORD : Mirror(pos.cEpSquare);
  // The signatures come last because they are computed from the finished record.
  m.u64NonPawnSig = ComputeSig(&m);
  m.u64PawnSig = ComputePawnSig(&m);
  return m;
}

MOVE MirrorMove(MOVE mv) {
  return MakeMoveValue(Mirror(mv.cFrom()), Mirror(mv.cTo()), OtherColour(mv.pMoved()),
                       OtherColour(mv.pCaptured()), OtherColour(mv.pPromoted()), mv.uMove & MOVE_FLAGS_MASK);
}

std::vector<std::string> SuiteFens() {
  std::vector<std::string> fens = ReadTestPositions("perft.epd");
  const std::vector<std::string> wac = ReadTestPositions("wac.epd");
  fens.insert(fens.end(), wac.begin(), wac.end());
  return fens;
}
