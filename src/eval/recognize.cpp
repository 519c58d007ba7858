// The recognizer tables and their dispatch.
#include "eval/recognize.h"

#include "eval/recognize_internal.h"

RECOGNIZER g_RecognizerTable[RECOGNIZER_CLASSES];
ULONG g_RecognizerMask[MATERIAL_MASKS];

ULONG MaterialMask(const POSITION* pos, ULONG uColor) {
  const ULONG* pCount = pos->uNonPawnCount[uColor];
  return (pos->uPawnCount[uColor] != 0 ? 1u : 0u) | (pCount[KNIGHT] != 0 ? 2u : 0u) |
         (pCount[BISHOP] != 0 ? 4u : 0u) | (pCount[ROOK] != 0 ? 8u : 0u) | (pCount[QUEEN] != 0 ? 16u : 0u);
}

void InitializeRecognizers() {
  for (RECOGNIZER& pfn : g_RecognizerTable) pfn = nullptr;
  for (ULONG& uMask : g_RecognizerMask) uMask = 0;

  constexpr ULONG P = 1, N = 2, B = 4;
  g_RecognizerTable[MaterialClass(0, 0)] = RecognizeKK;
  g_RecognizerTable[MaterialClass(P, 0)] = RecognizeKP;
  g_RecognizerTable[MaterialClass(N, 0)] = RecognizeKN;
  g_RecognizerTable[MaterialClass(B, 0)] = RecognizeKB;
  g_RecognizerTable[MaterialClass(B | P, 0)] = RecognizeKBP;
  g_RecognizerTable[MaterialClass(B | N, 0)] = RecognizeKBN;
  g_RecognizerTable[MaterialClass(P, P)] = RecognizeKP;
  g_RecognizerTable[MaterialClass(N, N)] = RecognizeKN;
  g_RecognizerTable[MaterialClass(N, P)] = RecognizeKNKP;
  g_RecognizerTable[MaterialClass(B, B)] = RecognizeKB;
  g_RecognizerTable[MaterialClass(B, P)] = RecognizeKBP;  // with or without pawns beside the bishops
  g_RecognizerTable[MaterialClass(N, B)] = RecognizeKBN;

  // Which black masks each white mask may meet; the table is symmetric in
  // the colours.  Classes such as bishops and pawns on both sides share an
  // index with a recognized class but are not served.
  g_RecognizerMask[0] = 0x77;      // 0, P, N, B, B+P, B+N
  g_RecognizerMask[P] = 0x37;      // 0, P, N, B, B+P
  g_RecognizerMask[N] = 0x17;      // 0, P, N, B
  g_RecognizerMask[B] = 0x17;      // 0, P, N, B
  g_RecognizerMask[B | P] = 0x03;  // 0, P
  g_RecognizerMask[B | N] = 0x01;  // 0
}

ULONG ProbeRecognizers(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore) {
  const POSITION* pos = &ctx->sPosition;
  if (pos->uNonPawnCount[WHITE][0] > 3 || pos->uNonPawnCount[BLACK][0] > 3) return RECOGN_NONE;
  const ULONG uWhite = MaterialMask(pos, WHITE);
  const ULONG uBlack = MaterialMask(pos, BLACK);
  const RECOGNIZER pfn = g_RecognizerTable[MaterialClass(uWhite, uBlack)];
  if (pfn == nullptr || (g_RecognizerMask[uWhite] & (1u << uBlack)) == 0) return RECOGN_NONE;
  return pfn(ctx, piScore);
}

ULONG RecognizeKK(SEARCHER_THREAD_CONTEXT* /*ctx*/, SCORE* piScore) { return ExactZero(piScore); }
