// Shared value types of the engine: colours, piece codes, 0x88 squares, the
// move value, the position record and the small records that the attack
// queries and the exchange evaluator share.  Nothing here owns memory or
// state; every subsystem includes it.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint64_t UINT64;
typedef uint32_t FLAG;   // 0 or 1
typedef uint32_t COOR;   // a 0x88 square index
typedef uint32_t PIECE;  // a piece code, type * 2 + colour
typedef uint32_t BITV;   // a bit vector
typedef int32_t SCORE;   // centipawns from the side to move's view

constexpr FLAG TRUE = 1;
constexpr FLAG FALSE = 0;

// ---------------------------------------------------------------- colours

constexpr ULONG BLACK = 0;
constexpr ULONG WHITE = 1;
constexpr ULONG FlipColor(ULONG uColor) { return uColor ^ 1; }

// ------------------------------------------------------ piece types, codes

constexpr PIECE EMPTY = 0;
constexpr PIECE PAWN = 1;
constexpr PIECE KNIGHT = 2;
constexpr PIECE BISHOP = 3;
constexpr PIECE ROOK = 4;
constexpr PIECE QUEEN = 5;
constexpr PIECE KING = 6;

constexpr PIECE BLACK_PAWN = 2, WHITE_PAWN = 3;
constexpr PIECE BLACK_KNIGHT = 4, WHITE_KNIGHT = 5;
constexpr PIECE BLACK_BISHOP = 6, WHITE_BISHOP = 7;
constexpr PIECE BLACK_ROOK = 8, WHITE_ROOK = 9;
constexpr PIECE BLACK_QUEEN = 10, WHITE_QUEEN = 11;
constexpr PIECE BLACK_KING = 12, WHITE_KING = 13;

constexpr PIECE PieceType(PIECE p) { return p >> 1; }
constexpr ULONG PieceColor(PIECE p) { return p & 1; }
constexpr PIECE MakePiece(PIECE uType, ULONG uColor) { return (uType << 1) | uColor; }
constexpr bool IsPawn(PIECE p) { return (p & 0xE) == 2; }
constexpr bool IsKnight(PIECE p) { return (p & 0xE) == 4; }
constexpr bool IsBishop(PIECE p) { return (p & 0xE) == 6; }
constexpr bool IsRook(PIECE p) { return (p & 0xE) == 8; }
constexpr bool IsQueen(PIECE p) { return (p & 0xE) == 10; }
constexpr bool IsKing(PIECE p) { return (p & 0xE) == 12; }
// Knights and kings move one step; (p & 6) == 4 holds for both codes of each.
constexpr bool IsKnightOrKing(PIECE p) { return (p & 6) == 4; }

// Character tables of the notation and display code.
inline constexpr char g_szPieceLetters[] = "_pnbrqkPNBRQK";  // [type] lower, [6+type] upper
inline constexpr char g_szFenPieces[] = "pPnNbBrRqQkK";      // index + 2 = piece code
inline constexpr char g_szDisplayPieces[] = "-pnbrqk";       // [type]
inline constexpr char g_szSanPieces[] = "PNBRQK";            // SAN piece letters

// ------------------------------------------------------------------ squares
// 0x88 layout: row = sq >> 4 with row 0 = rank 8, file = sq & 0xF with 0 = a.

constexpr COOR ILLEGAL_COORD = 0x88;
constexpr bool IsOnBoard(COOR c) { return (c & 0x88) == 0; }
constexpr ULONG RowOf(COOR c) { return c >> 4; }      // 0 = rank 8
constexpr ULONG FileOf(COOR c) { return c & 0x0F; }   // 0 = file a
constexpr ULONG RankOf(COOR c) { return 8 - (c >> 4); }  // 1..8
constexpr COOR MakeSquare(ULONG uRow, ULONG uFile) { return (uRow << 4) | uFile; }

// The bit of an on-board square in a 64-bit set of squares (a8 = bit 0,
// h1 = bit 63).
constexpr UINT64 SquareBit(COOR c) { return UINT64{1} << ((c + (c & 7)) >> 1); }

// One row forward for a pawn of this colour: white pawns advance toward
// rank 8, which is row 0.
constexpr int PawnForward(ULONG uColor) { return uColor == WHITE ? -16 : 16; }
// The pawn that an en-passant capture onto cTo takes stands one row behind
// cTo as the capturer sees it: on the square the enemy pawn's double push
// ended on.
constexpr COOR EnPassantVictim(COOR cTo, ULONG uCapturer) { return cTo - PawnForward(uCapturer); }

// clang-format off
enum : COOR {
  A8 = 0x00, B8, C8, D8, E8, F8, G8, H8,
  A7 = 0x10, B7, C7, D7, E7, F7, G7, H7,
  A6 = 0x20, B6, C6, D6, E6, F6, G6, H6,
  A5 = 0x30, B5, C5, D5, E5, F5, G5, H5,
  A4 = 0x40, B4, C4, D4, E4, F4, G4, H4,
  A3 = 0x50, B3, C3, D3, E3, F3, G3, H3,
  A2 = 0x60, B2, C2, D2, E2, F2, G2, H2,
  A1 = 0x70, B1, C1, D1, E1, F1, G1, H1,
};
// clang-format on

// -------------------------------------------------------------------- moves
// One 32-bit value: cFrom (bits 0-7), cTo (8-15), pMoved (16-19),
// pCaptured (20-23), pPromoted (24-27), bvFlags (28-31).  Two moves are the
// same move when their low 28 bits agree; the flags are advisory.

constexpr ULONG MOVE_FLAG_SPECIAL = 0x10000000;     // castle, ep, promotion, double push
constexpr ULONG MOVE_FLAG_MATE_KILLER = 0x20000000;
constexpr ULONG MOVE_FLAG_ESCAPE = 0x40000000;      // made while the mover is in check
constexpr ULONG MOVE_FLAG_CHECKING = 0x80000000;    // gives check
constexpr ULONG MOVE_FLAGS_MASK = 0xF0000000;
constexpr ULONG MOVE_IDENTITY_MASK = 0x0FFFFFFF;

struct MOVE {
  ULONG uMove = 0;

  constexpr COOR cFrom() const { return uMove & 0xFF; }
  constexpr COOR cTo() const { return (uMove >> 8) & 0xFF; }
  constexpr PIECE pMoved() const { return (uMove >> 16) & 0xF; }
  constexpr PIECE pCaptured() const { return (uMove >> 20) & 0xF; }
  constexpr PIECE pPromoted() const { return (uMove >> 24) & 0xF; }
  constexpr ULONG bvFlags() const { return uMove >> 28; }

  constexpr bool IsNull() const { return uMove == 0; }
  constexpr bool IsSpecial() const { return (uMove & MOVE_FLAG_SPECIAL) != 0; }
  constexpr bool IsEscape() const { return (uMove & MOVE_FLAG_ESCAPE) != 0; }
  constexpr bool IsChecking() const { return (uMove & MOVE_FLAG_CHECKING) != 0; }
  constexpr bool IsMateKiller() const { return (uMove & MOVE_FLAG_MATE_KILLER) != 0; }
  constexpr bool IsCapture() const { return pCaptured() != 0; }
  constexpr bool IsPromotion() const { return pPromoted() != 0; }
  constexpr bool IsCaptureOrPromotion() const { return (uMove & 0x0FF00000) != 0; }
  constexpr bool IsCastle() const { return IsSpecial() && IsKing(pMoved()); }
  constexpr bool IsEnPassant() const {
    return IsSpecial() && IsPawn(pMoved()) && pCaptured() != 0 && pPromoted() == 0;
  }

  constexpr bool SameAs(MOVE other) const {
    return ((uMove ^ other.uMove) & MOVE_IDENTITY_MASK) == 0;
  }
  constexpr bool operator==(const MOVE&) const = default;
};

constexpr MOVE MakeMoveValue(COOR cFrom, COOR cTo, PIECE pMoved, PIECE pCaptured = 0,
                             PIECE pPromoted = 0, ULONG uFlags = 0) {
  return MOVE{cFrom | (cTo << 8) | (pMoved << 16) | (pCaptured << 20) | (pPromoted << 24) |
              uFlags};
}

// The four castling moves are fixed values.
constexpr MOVE MOVE_WHITE_OO{0x100D7674};
constexpr MOVE MOVE_WHITE_OOO{0x100D7274};
constexpr MOVE MOVE_BLACK_OO{0x100C0604};
constexpr MOVE MOVE_BLACK_OOO{0x100C0204};

// ------------------------------------------------------------ castling bits

constexpr BITV CASTLE_WHITE_SHORT = 1;
constexpr BITV CASTLE_WHITE_LONG = 2;
constexpr BITV CASTLE_BLACK_SHORT = 4;
constexpr BITV CASTLE_BLACK_LONG = 8;
constexpr BITV CASTLE_WHITE_ANY = 3;
constexpr BITV CASTLE_BLACK_ANY = 12;

// ------------------------------------------------------------------- scores

constexpr SCORE INFINITY_SCORE = 32767;   // "INFINITY" is taken by <cmath>
constexpr SCORE INVALID_SCORE = 32768;
constexpr SCORE NMATE = 32566;            // beyond +/-NMATE lies the mate range
constexpr ULONG ONE_PLY = 64;
constexpr ULONG MAX_PLY_PER_SEARCH = 64;

// ---------------------------------------------------------- piece constants

struct PIECE_DATA {
  ULONG uValue;
  ULONG uValueInPawns;
  ULONG uInvValue;
  const char* szName;
};

inline constexpr PIECE_DATA g_PieceData[8] = {
    {0, 0, 0, "NONE"},          {100, 1, 900, "PAWN"},    {300, 3, 300, "KNIGHT"},
    {300, 3, 300, "BISHOP"},    {500, 5, 180, "ROOK"},    {975, 9, 100, "QUEEN"},
    {32767, 100, 1, "KING"},    {0, 0, 0, "NONE"},
};

constexpr ULONG VALUE_PAWN = 100;
constexpr ULONG VALUE_KNIGHT = 300;
constexpr ULONG VALUE_BISHOP = 300;
constexpr ULONG VALUE_ROOK = 500;
constexpr ULONG VALUE_QUEEN = 975;
constexpr ULONG VALUE_KING = 32767;

constexpr ULONG PieceValue(PIECE p) { return g_PieceData[(p >> 1) & 7].uValue; }
constexpr ULONG PieceValueInPawns(PIECE p) { return g_PieceData[(p >> 1) & 7].uValueInPawns; }
constexpr ULONG PieceInvValue(PIECE p) { return g_PieceData[(p >> 1) & 7].uInvValue; }

// -------------------------------------------------------------- the position

struct SQUARE {
  PIECE pPiece;  // code standing here, 0 when empty
  ULONG uIndex;  // slot in its colour's pawn or non-pawn list; stale when empty
};

struct POSITION {
  SQUARE rgSquare[128];
  UINT64 u64NonPawnSig;
  UINT64 u64PawnSig;
  ULONG uToMove;
  ULONG uFifty;
  FLAG fCastled[2];
  BITV bvCastleInfo;
  COOR cEpSquare;

  COOR cPawns[2][8];
  ULONG uPawnMaterial[2];
  ULONG uPawnCount[2];

  COOR cNonPawns[2][16];  // slot 0 is always the king
  ULONG uNonPawnMaterial[2];
  ULONG uNonPawnCount[2][8];  // [c][0] = entries in cNonPawns, [c][type] per type

  ULONG uWhiteSqBishopCount[2];
  INT iMaterialBalance[2];

  // Working fields of the evaluation: written and read only by it, they
  // describe the position of the last full evaluation.  Cleared when the
  // position is read from FEN, copied with it, never touched by make and
  // unmake.
  COOR cTrapped[2];               // a piece of that colour left without moves, else ILLEGAL_COORD
  ULONG uNonPawnMatInPawns[2];    // piece material without the king, whole pawns, at most 31
  ULONG uClosedness;              // pawns + rams - unmoved pawns, 0..24
  INT iScore[2];                  // running score of each colour
  INT iTropism[2];                // minor pieces' tropism and outpost terms, scaled at the end
  INT iLastKingSafety;            // king-safety score of the king evaluated last
  ULONG uMinMobility[2];          // lowest piece mobility seen, 100 when none
  COOR cCurrentPiece;             // rook or queen whose moves are being traced
  ULONG uUndevelopedMinors[2];    // knights and bishops on their initial squares
  ULONG uPadding;                 // keeps the record free of hidden padding bytes
  UINT64 u64BishopPawnMask;       // squares of the current bishop's colour without weak pawns
  ULONG uKingZoneAttackers[2];    // enemy pieces aimed at that colour's king zone, last count
};

// The part of a position that make saves before a move and unmake puts back
// as one block: the fields of POSITION from u64NonPawnSig to cEpSquare,
// which lie together there in this order (everything else unmake recomputes
// from the move).
struct POSITION_STATE {
  UINT64 u64NonPawnSig;
  UINT64 u64PawnSig;
  ULONG uToMove;
  ULONG uFifty;
  FLAG fCastled[2];
  BITV bvCastleInfo;
  COOR cEpSquare;
};
static_assert(offsetof(POSITION, u64PawnSig) - offsetof(POSITION, u64NonPawnSig) == offsetof(POSITION_STATE, u64PawnSig));
static_assert(offsetof(POSITION, uToMove) - offsetof(POSITION, u64NonPawnSig) == offsetof(POSITION_STATE, uToMove));
static_assert(offsetof(POSITION, uFifty) - offsetof(POSITION, u64NonPawnSig) == offsetof(POSITION_STATE, uFifty));
static_assert(offsetof(POSITION, fCastled) - offsetof(POSITION, u64NonPawnSig) == offsetof(POSITION_STATE, fCastled));
static_assert(offsetof(POSITION, bvCastleInfo) - offsetof(POSITION, u64NonPawnSig) ==
              offsetof(POSITION_STATE, bvCastleInfo));
static_assert(offsetof(POSITION, cEpSquare) - offsetof(POSITION, u64NonPawnSig) == offsetof(POSITION_STATE, cEpSquare));
static_assert(offsetof(POSITION, cPawns) - offsetof(POSITION, u64NonPawnSig) == sizeof(POSITION_STATE));

// ------------------------------------------------------- square relations

struct VECTOR_DELTA {
  uint8_t iVector[2];  // by colour: bit (1 << type) when that piece attacks along the difference
  int8_t iDelta;       // step from the attacking square toward the target, 0 if no line
  int8_t iNegDelta;    // step from the target back toward the attacker
};

struct SEE_ENTRY {
  PIECE pPiece;
  COOR cLoc;
  INT iValue;
};

struct SEE_LIST {
  ULONG uCount;
  SEE_ENTRY rgEntry[16];
};
