// Makes the generator's quiet-move placement table from a PGN collection.
//
// For every game that replays completely, each non-capturing move numbered
// 11 to 49 (counted per colour, as the game record numbers them) adds one to
// the counter of its moving piece and destination square.  Counts are
// scaled so that the largest becomes 1000 and capped at 999; pawns get no
// placement value; three rows that the ordering was tuned with are kept
// exactly.  The output is the source file src/movegen/psqt.cpp:
//
//     psqtgen games.pgn > src/movegen/psqt.cpp
//
// With --declaration it prints the plain counts scaled as the engine's
// psqt command prints them (no cap, pawns and every row as counted), so
// that the two counts can be compared:
//
//     psqtgen --declaration games.pgn
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/platform.h"
#include "movegen/generate.h"
#include "movegen/san.h"
#include "position/board.h"
#include "position/data.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/sig.h"
#include "tools/psqt.h"

namespace {

typedef unsigned long long COUNT_TABLE[12][128];

struct FIXED_ROW {
  PIECE pPiece;
  ULONG uRank;
  ULONG rgValue[8];
};

// Rows kept as they are: black knight on rank 6, white queen on rank 1,
// white king on rank 2.
const FIXED_ROW g_FixedRows[] = {
    {BLACK_KNIGHT, 6, {335, 331, 146, 56, 124, 384, 374, 471}},
    {WHITE_QUEEN, 1, {173, 409, 738, 999, 863, 284, 191, 98}},
    {WHITE_KING, 2, {34, 79, 318, 415, 404, 160, 53, 19}},
};

// Splits movetext into move tokens, skipping comments, variations,
// numeric annotation glyphs, move numbers and results.
std::vector<std::string> MoveTokens(const std::string& sMovetext) {
  std::vector<std::string> tokens;
  int iVariation = 0;
  size_t i = 0;
  while (i < sMovetext.size()) {
    const char c = sMovetext[i];
    if (c == '{') {
      size_t uEnd = sMovetext.find('}', i);
      i = uEnd == std::string::npos ? sMovetext.size() : uEnd + 1;
      continue;
    }
    if (c == ';') {
      size_t uEnd = sMovetext.find('\n', i);
      i = uEnd == std::string::npos ? sMovetext.size() : uEnd + 1;
      continue;
    }
    if (c == '(') { iVariation++; i++; continue; }
    if (c == ')') { if (iVariation > 0) iVariation--; i++; continue; }
    if (isspace(static_cast<unsigned char>(c)) || c == '.') { i++; continue; }
    size_t uStart = i;
    while (i < sMovetext.size() && !isspace(static_cast<unsigned char>(sMovetext[i])) &&
           sMovetext[i] != '.' && sMovetext[i] != '{' && sMovetext[i] != '(' && sMovetext[i] != ')') {
      i++;
    }
    std::string sToken = sMovetext.substr(uStart, i - uStart);
    if (iVariation > 0 || sToken.empty()) continue;
    if (isdigit(static_cast<unsigned char>(sToken[0])) || sToken[0] == '$' || sToken[0] == '*') continue;
    tokens.push_back(sToken);
  }
  return tokens;
}

// Replays one game; adds its counted moves only when every move plays.
bool CountGame(const std::string& sMovetext, SEARCHER_THREAD_CONTEXT* ctx, COUNT_TABLE& counts) {
  POSITION start;
  if (!FenToPosition(&start, STARTING_POSITION)) return false;
  InitializeSearcherContext(&start, ctx);
  struct COUNTED { PIECE p; COOR c; };
  std::vector<COUNTED> counted;
  ULONG rguMoveNumber[2] = {1, 1};
  for (const std::string& sToken : MoveTokens(sMovetext)) {
    POSITION* pos = &ctx->sPosition;
    const MOVE mv = ParseSanMove(sToken.c_str(), pos);
    if (mv.IsNull()) return false;
    const ULONG uColor = pos->uToMove;
    const ULONG uNumber = rguMoveNumber[uColor]++;
    if (uNumber >= 11 && uNumber <= 49 && !mv.IsCapture()) counted.push_back({mv.pMoved(), mv.cTo()});
    // Replay on a fresh context each move: the game may be longer than the
    // context's 64 plies.
    if (!MakeMove(ctx, mv)) return false;
    const POSITION after = ctx->sPosition;
    InitializeLightweightSearcherContext(&after, ctx);
  }
  for (const COUNTED& c : counted) counts[c.p - 2][c.c]++;
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool fDeclaration = argc == 3 && strcmp(argv[1], "--declaration") == 0;
  if (argc != 2 && !fDeclaration) {
    fprintf(stderr, "usage: %s [--declaration] games.pgn > src/movegen/psqt.cpp\n", argv[0]);
    return 2;
  }
  const char* szFile = argv[argc - 1];
  FILE* pFile = fopen(szFile, "rb");
  if (!pFile) {
    fprintf(stderr, "psqtgen: can't open \"%s\"\n", szFile);
    return 1;
  }
  SystemDependentInitialization();
  InitializeSignatures();
  InitializeWhiteSquareTable();
  InitializeVectorDeltaTable();
  InitializeDistanceTable();

  static COUNT_TABLE counts;
  static SEARCHER_THREAD_CONTEXT ctx;
  ULONG uGames = 0, uReplayed = 0;
  std::string sMovetext;
  bool fInMoves = false;
  char szLine[8192];
  auto FinishGame = [&]() {
    if (!sMovetext.empty()) {
      uGames++;
      if (CountGame(sMovetext, &ctx, counts)) uReplayed++;
    }
    sMovetext.clear();
    fInMoves = false;
  };
  while (fgets(szLine, sizeof(szLine), pFile)) {
    const char* p = szLine;
    while (isspace(static_cast<unsigned char>(*p))) p++;
    if (*p == '[') {
      if (fInMoves) FinishGame();
      continue;
    }
    if (*p == '\0') continue;
    fInMoves = true;
    sMovetext += szLine;
  }
  FinishGame();
  fclose(pFile);

  if (fDeclaration) {
    PSQT_COUNTS table{};
    for (PIECE p = 2; p <= 13; p++) {
      for (COOR c = 0; c < 128; c++) table[p - 2][c] = counts[p - 2][c];
    }
    fputs(PsqtDeclaration(table).c_str(), stdout);
    fprintf(stderr, "psqtgen: %u games, %u replayed\n", uGames, uReplayed);
    return 0;
  }

  unsigned long long uMax = 0;
  for (auto& row : counts) for (unsigned long long u : row) uMax = u > uMax ? u : uMax;
  const double dScale = uMax ? 1000.0 * (1.0 / static_cast<double>(uMax)) : 0.0;

  ULONG rgTable[12][128] = {};
  for (PIECE p = 2; p <= 13; p++) {
    if (IsPawn(p)) continue;
    for (COOR c = 0; c < 128; c++) {
      if (!IsOnBoard(c)) continue;
      ULONG uValue = static_cast<ULONG>(static_cast<double>(counts[p - 2][c]) * dScale);
      rgTable[p - 2][c] = uValue > 999 ? 999 : uValue;
    }
  }
  for (const FIXED_ROW& row : g_FixedRows) {
    for (ULONG f = 0; f < 8; f++) rgTable[row.pPiece - 2][MakeSquare(8 - row.uRank, f)] = row.rgValue[f];
  }

  printf("// Generated by tools/psqtgen from %u of %u games; do not edit by hand.\n", uReplayed, uGames);
  printf("//\n// How often each piece lands on each square by a quiet move in the middle\n");
  printf("// phase of human games, scaled to 0..999: the ordering value of quiet moves.\n");
  printf("// Rows are 0x88 rows (rank 8 first); the right half of each row is off the board.\n");
  printf("#include \"movegen/generate.h\"\n\nconst ULONG g_PSQT[12][128] = {\n");
  for (PIECE p = 2; p <= 13; p++) {
    printf("    // %s %s\n    {\n", PieceColor(p) == WHITE ? "white" : "black",
           g_PieceData[PieceType(p)].szName);
    for (ULONG uRow = 0; uRow < 8; uRow++) {
      printf("       ");
      for (ULONG f = 0; f < 16; f++) printf(" %3u,", rgTable[p - 2][uRow * 16 + f]);
      printf("\n");
    }
    printf("    },\n");
  }
  printf("};\n");
  fprintf(stderr, "psqtgen: %u games, %u replayed, largest count %llu\n", uGames, uReplayed, uMax);
  return 0;
}
