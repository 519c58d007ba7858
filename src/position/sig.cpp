// Signature keys and the from-scratch signature computations.
#include <cstring>
#include <initializer_list>

#include "position/sig.h"

#include "base/panic.h"

UINT64 g_PieceKey[128][14];
UINT64 g_PawnKey[128][2];
UINT64 g_CastleKey[16];
UINT64 g_EpKey[9];

namespace {

constexpr ULONG SIGNATURE_SEED = 2223;  // odd, so SeedRandom keeps it as it is

// One key from two draws: the first gives the high half, the second the low
// half with bit 0 cleared (bit 0 of the signature is the side to move).
// Every raw draw is folded into the running self-check value.
UINT64 DrawKey(ULONG* puCheck) {
  const ULONG uHigh = RandomNumber32();
  const ULONG uLow = RandomNumber32();
  *puCheck ^= uHigh ^ uLow;
  return (static_cast<UINT64>(uHigh) << 32) | (uLow & ~1u);
}

}  // namespace

ULONG InitializeSignatures() {
  memset(g_PieceKey, 0, sizeof(g_PieceKey));
  memset(g_PawnKey, 0, sizeof(g_PawnKey));
  memset(g_CastleKey, 0, sizeof(g_CastleKey));
  memset(g_EpKey, 0, sizeof(g_EpKey));
  SeedRandom(SIGNATURE_SEED);

  // The drawing order is part of the book file format: book entries store
  // signatures made from these keys.  Keys for off-board squares and for
  // codes 0..3 are drawn (and never used) to keep that order.
  ULONG uCheck = 0;
  for (UINT64& u64Key : g_EpKey) u64Key = DrawKey(&uCheck);
  for (COOR c = 0; c < 128; c++) {
    for (ULONG uColor : {BLACK, WHITE}) {
      g_PawnKey[c][uColor] = DrawKey(&uCheck);
      for (PIECE uType = 0; uType <= KING; uType++) {
        g_PieceKey[c][MakePiece(uType, uColor)] = DrawKey(&uCheck);
      }
    }
  }
  for (UINT64& u64Key : g_CastleKey) u64Key = DrawKey(&uCheck);

  if (uCheck != SIGNATURE_SELF_CHECK) {
    PanicAt(SITE_SIGNATURE_KEYS, nullptr, "signature system", uCheck, SIGNATURE_SELF_CHECK);
  }
  return uCheck;
}

// The consistency check runs these on records that may be damaged, so an
// impossible piece code or en-passant file is kept inside the key tables
// (the result then simply fails to match the stored signature).
void ComputeSigs(const POSITION* pos, UINT64* pu64NonPawnSig, UINT64* pu64PawnSig) {
  UINT64 u64Sig = 0;
  UINT64 u64PawnSig = 0;
  for (COOR cRow = 0; cRow < 128; cRow += 16) {
    for (COOR c = cRow; c < cRow + 8; c++) {
      const PIECE p = pos->rgSquare[c].pPiece;
      if (p == EMPTY) continue;
      if (IsPawn(p)) {
        u64PawnSig ^= g_PawnKey[c][PieceColor(p)];
      } else if (p <= WHITE_KING) {
        u64Sig ^= g_PieceKey[c][p];
      }
    }
  }
  u64Sig ^= g_CastleKey[pos->bvCastleInfo & 15];
  const ULONG uEpFile = pos->cEpSquare & 0xF;
  u64Sig ^= g_EpKey[uEpFile <= 8 ? uEpFile : 8];
  // Bit 0 of every key is clear, so bit 0 carries only the side to move.
  *pu64NonPawnSig = pos->uToMove == WHITE ? (u64Sig | 1) : (u64Sig & ~UINT64{1});
  *pu64PawnSig = u64PawnSig;
}

UINT64 ComputeSig(const POSITION* pos) {
  UINT64 u64Sig, u64PawnSig;
  ComputeSigs(pos, &u64Sig, &u64PawnSig);
  return u64Sig;
}

UINT64 ComputePawnSig(const POSITION* pos) {
  UINT64 u64Sig, u64PawnSig;
  ComputeSigs(pos, &u64Sig, &u64PawnSig);
  return u64PawnSig;
}
