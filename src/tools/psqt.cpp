/*
 * Tallies the target squares of quiet moves over a PGN collection and prints them as source text.
 * Each game that loads replaces the shared game record, whose move list is then added to one
 * running table. Scaling waits until the last game, since it depends on the largest count of all.
 */
#include "tools/psqt.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "base/trace.h"
#include "game/gamelist.h"
#include "game/pgn.h"
#include "position/fen.h"

void CountPsqtMoves(PSQT_COUNTS* pCounts) {
  for (const GAME_MOVE* p = g_GameData.pFirstMove; p; p = p->pNext) {
    if (p->uNumber < 11 || p->uNumber > 49 || p->mv.pCaptured() != 0) continue;
    const PIECE pMoved = p->mv.pMoved();
    // Other codes have no row: pMoved - 2 must stay in 0..11, as the mask below keeps the column
    // under 128.
    if (pMoved < 2 || pMoved > 13) continue;
    (*pCounts)[pMoved - 2][p->mv.cTo() & 0x7F]++;
  }
}

std::string PsqtDeclaration(const PSQT_COUNTS& counts) {
  UINT64 u64Max = 0;
  for (const auto& row : counts) {
    for (UINT64 u : row) u64Max = u > u64Max ? u : u64Max;
  }
  // No move counted: every value is 0 rather than a division by zero.
  const double dScale = u64Max ? 1000.0 * (1.0 / static_cast<double>(u64Max)) : 0.0;
  std::string s = "ULONG g_PSQT[12][128] = {\n";
  char sz[64];
  for (PIECE j = 2; j <= 13; j++) {
    snprintf(sz, sizeof(sz), "// Piece 0x%x (%s)\n{\n", j, PieceText(j).sz);
    s += sz;
    for (ULONG k = 0; k < 128; k++) {
      if (k % 16 == 0) s += "\n";
      // With a largest count of 400 the scale is 2.5, so a count of 3 gives 7.5 and prints as 7.
      snprintf(sz, sizeof(sz), "%4u,", static_cast<ULONG>(static_cast<double>(counts[j - 2][k]) * dScale));
      s += sz;
    }
    s += "},\n";
  }
  s += "};\n";
  return s;
}

FLAG LearnPsqtFromPgn(const char* szFileName) {
  struct stat st;
  if (stat(szFileName, &st) != 0) {
    if (errno == ENOENT) {
      Trace("LearnPsqtFromPgn: file \"%s\" doesn't exist.\n", szFileName);
    } else {
      Trace("Stat failed.\n");
    }
    return 0;
  }
  // On some systems fopen opens a directory for reading, so directories are refused first and
  // share the error below.
  FILE* pFile = S_ISDIR(st.st_mode) ? nullptr : fopen(szFileName, "rb");
  if (!pFile) {
    Trace("LearnPsqtFromPgn: error reading file \"%s\".\n", szFileName);
    return 0;
  }
  PGN_STREAM stream;
  stream.Attach(pFile);
  static PSQT_COUNTS s_counts;  // 12 KB: kept off the stack
  // The static table outlives the call; without this reset a second run would add to the first
  // one's counts.
  s_counts = PSQT_COUNTS{};
  const double dSize = static_cast<double>(st.st_size);
  {
    GAME_LIST_KEEPER keeper;
    std::string sGame;
    while (PgnReadNextGame(&stream, &sGame)) {
      printf("(%5.2f%% done)\r", dSize > 0 ? 100.0 * static_cast<double>(stream.Offset()) / dSize : 100.0);
      fflush(stdout);
      if (PgnLoadGame(sGame)) CountPsqtMoves(&s_counts);
    }
  }
  fclose(pFile);
  // One call per line: the whole text is longer than one Trace prints.
  const std::string sText = PsqtDeclaration(s_counts);
  for (size_t uStart = 0; uStart < sText.size();) {
    // The text ends in a newline, so find always succeeds here; npos + 1 would be 0 and the loop
    // would start over.
    const size_t uEnd = sText.find('\n', uStart) + 1;
    Trace("%s", sText.substr(uStart, uEnd - uStart).c_str());
    uStart = uEnd;
  }
  return 1;
}

void PsqtCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  if (argc < 2) {
    Trace("Error (missing filename)\n");
    return;
  }
  LearnPsqtFromPgn(argv[1]);
}
