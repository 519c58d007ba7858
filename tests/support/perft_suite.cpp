/*
 * Finds the suite, reads its positions with their counts and sets how large a count may be run.
 * Malformed fields are skipped without an error, and a file that cannot be opened gives an empty
 * list, so a caller has to check that it got lines.
 */
#include "support/perft_suite.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string PerftSuitePath() {
  const char* szPath = getenv("BRENVIK_PERFT_SUITE");
  if (szPath && *szPath) return szPath;
  return BRENVIK_TEST_DATA "/perft.epd";
}

std::vector<PERFT_LINE> LoadPerftSuite(const std::string& sPath) {
  std::vector<PERFT_LINE> lines;
  std::ifstream in(sPath);
  std::string sText;
  int iLine = 0;
  while (std::getline(in, sText)) {
    iLine++;
    const size_t uSemicolon = sText.find(';');
    if (uSemicolon == std::string::npos) continue;
    PERFT_LINE line;
    line.iLine = iLine;
    line.sFen = sText.substr(0, uSemicolon);
    // The text starts at the semicolon, so the first field is empty and is skipped by the failed
    // read below.
    std::istringstream fields(sText.substr(uSemicolon));
    std::string sField;
    while (std::getline(fields, sField, ';')) {
      std::istringstream words(sField);
      std::string sDepth;
      unsigned long long u64Count = 0;
      if (!(words >> sDepth >> u64Count) || sDepth.size() < 2 || sDepth[0] != 'D') continue;
      const size_t uDepth = std::strtoul(sDepth.c_str() + 1, nullptr, 10);
      if (uDepth == 0 || uDepth > 20) continue;
      // Depths may come in any order: D3 first makes four slots, and 0 marks those not given.
      if (line.rgCount.size() <= uDepth) line.rgCount.resize(uDepth + 1, 0);
      line.rgCount[uDepth] = u64Count;
    }
    lines.push_back(line);
  }
  return lines;
}

UINT64 PerftNodeLimit() {
  const char* szLimit = getenv("BRENVIK_PERFT_MAX_NODES");
  if (szLimit && *szLimit) return std::strtoull(szLimit, nullptr, 10);
  if (getenv("BRENVIK_SANITIZED")) return 1000000;
  return 5000000;
}
