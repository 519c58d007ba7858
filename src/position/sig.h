// Zobrist signatures.  u64NonPawnSig covers the non-pawn pieces, castling
// rights, the en-passant file and (in bit 0) the side to move; u64PawnSig
// covers the pawns.  The full signature is their XOR.  Keys come from a
// fixed-seed MT19937 so they are the same in every run: opening-book files
// store signatures.
#pragma once

#include "chess.h"

// The key tables are filled by the main thread at start-up, before any other
// thread runs, and read-only afterwards.
extern UINT64 g_PieceKey[128][14];  // [square][piece code]
extern UINT64 g_PawnKey[128][2];    // [square][colour]
extern UINT64 g_CastleKey[16];      // [bvCastleInfo]
extern UINT64 g_EpKey[9];           // [cEpSquare & 0xF]; 8 = no en-passant square

// XOR of the 4146 raw draws made while filling the key tables.
constexpr ULONG SIGNATURE_SELF_CHECK = 0xAC19AB2B;

// Fills the key tables; a failed self-check is a panic (kind 7).  Returns
// the computed self-check value (for tests).
ULONG InitializeSignatures();

// The engine's one MT19937 generator.  It has no lock: only the main thread
// draws from it or seeds it.
ULONG RandomNumber32();
void SeedRandom(ULONG uSeed);

UINT64 ComputeSig(const POSITION* pos);      // u64NonPawnSig from scratch
UINT64 ComputePawnSig(const POSITION* pos);  // u64PawnSig from scratch
void ComputeSigs(const POSITION* pos, UINT64* pu64NonPawnSig, UINT64* pu64PawnSig);  // both, in one pass

inline UINT64 PositionSig(const POSITION* pos) { return pos->u64NonPawnSig ^ pos->u64PawnSig; }
