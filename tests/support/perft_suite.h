// The perft suite file: one position per line, "FEN ;D1 n ;D2 n ...".
#pragma once

#include <string>
#include <vector>

#include "chess.h"

struct PERFT_LINE {
  int iLine;                    // 1-based line number in the file
  std::string sFen;
  std::vector<UINT64> rgCount;  // rgCount[d] = published count at depth d; 0 = not given
};

// The suite at BRENVIK_PERFT_SUITE when set, else tests/data/perft.epd.
std::string PerftSuitePath();
std::vector<PERFT_LINE> LoadPerftSuite(const std::string& sPath);

// Largest published count a test runs: BRENVIK_PERFT_MAX_NODES when set
// (0 = no limit), else a default that keeps the sanitizer build quick.
UINT64 PerftNodeLimit();
