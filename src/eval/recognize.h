// Interior-node recognizers: small rules that know the result of endings
// with very little material better than the evaluation does (a lone minor
// piece cannot win, bishops of one colour cannot mate, a rook pawn with the
// wrong bishop is a draw, king-and-pawn endings by key squares and the
// rule of the square).
//
// The search asks at its interior and quiescence nodes when each side has
// at most two pieces besides its king.  A recognizer either declines or
// gives a score with its kind, from the side to move's point of view.  The
// tables are filled once at start-up and read-only afterwards; recognizers
// keep no state, so any searcher thread may call them on its own context.
#pragma once

#include "chess.h"
#include "context.h"

// Result kinds.
constexpr ULONG RECOGN_NONE = 0;
constexpr ULONG RECOGN_EXACT = 1;
constexpr ULONG RECOGN_UPPER = 2;  // the true score is at most the score given
constexpr ULONG RECOGN_LOWER = 3;  // the true score is at least the score given

// Every recognizer takes the context, writes *piScore when it answers and
// returns the kind.
typedef ULONG (*RECOGNIZER)(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore);

// Material mask of a colour: bit 0 pawns, bit 1 knights, bit 2 bishops,
// bit 3 rooks, bit 4 queens, each set when the colour has such a piece.
constexpr ULONG MATERIAL_MASKS = 32;
ULONG MaterialMask(const POSITION* pos, ULONG uColor);

// With W and B the masks of white and black, the material class is W | B,
// plus 32 when both are non-zero.  g_RecognizerTable holds the recognizer
// of a class (or nullptr); g_RecognizerMask[W] has bit B set when that
// recognizer may be used for these two masks.
constexpr ULONG RECOGNIZER_CLASSES = 64;
constexpr ULONG MaterialClass(ULONG uWhiteMask, ULONG uBlackMask) {
  return (uWhiteMask | uBlackMask) + ((uWhiteMask != 0 && uBlackMask != 0) ? 32 : 0);
}
extern RECOGNIZER g_RecognizerTable[RECOGNIZER_CLASSES];
extern ULONG g_RecognizerMask[MATERIAL_MASKS];

// Clears both tables and fills the recognized classes (start-up).
void InitializeRecognizers();

// The dispatch: when both sides have at most three pieces counting the
// king (pawns aside) and a recognizer serves the material, its answer;
// RECOGN_NONE otherwise.
ULONG ProbeRecognizers(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore);

// The recognizers, by material class (the dispatch calls them only for
// their classes):
ULONG RecognizeKK(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore);    // 0: bare kings
ULONG RecognizeKP(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore);    // 1, 33: pawns only
ULONG RecognizeKN(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore);    // 2, 34: knights only
ULONG RecognizeKB(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore);    // 4, 36: bishops only
ULONG RecognizeKBP(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore);   // 5, 37: bishops and pawns
ULONG RecognizeKBN(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore);   // 6, 38: bishops and knights
ULONG RecognizeKNKP(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore);  // 35: knights against pawns

// King distance from c to the nearest corner: 0 exactly in the corners.
constexpr ULONG CornerDistance(COOR c) {
  const ULONG uRow = RowOf(c) < 7 - RowOf(c) ? RowOf(c) : 7 - RowOf(c);
  const ULONG uFile = FileOf(c) < 7 - FileOf(c) ? FileOf(c) : 7 - FileOf(c);
  return uRow > uFile ? uRow : uFile;
}

// The key square of a pawn of colour c on square p: a king of the pawn's
// side that stands on it (or beside it, off the rook files) wins the
// pawn's promotion.  ILLEGAL_COORD where no pawn can stand.
COOR KeySquare(ULONG uColor, COOR cPawn);
