/*
 * Reads test position files line by line into FEN texts, keeping only the position fields.
 */
#include "epd.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  for (char ch : s) {
    if (!isdigit(static_cast<unsigned char>(ch))) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> ReadTestPositions(const char* szFileName) {
  std::vector<std::string> positions;
  std::ifstream file(std::string(BRENVIK_TEST_DATA) + "/" + szFileName);
  std::string sLine;
  while (std::getline(file, sLine)) {
    // Without a ";" find returns npos and substr keeps the whole line.
    std::istringstream words(sLine.substr(0, sLine.find(';')));
    std::vector<std::string> fields;
    std::string sWord;
    while (fields.size() < 6 && words >> sWord) fields.push_back(sWord);
    // Too few fields for a position, which covers blank lines.
    if (fields.size() < 4) continue;
    // "... w - - 0 1" keeps six fields, while "... w - - bm Qg6;" has "bm" as its fifth and keeps
    // four.
    const size_t uTake = fields.size() == 6 && IsNumber(fields[4]) && IsNumber(fields[5]) ? 6 : 4;
    std::string sFen = fields[0];
    for (size_t i = 1; i < uTake; i++) sFen += " " + fields[i];
    positions.push_back(sFen);
  }
  return positions;
}

std::vector<std::string> ReadAllSuitePositions() {
  std::vector<std::string> positions;
  for (const char* szFile : g_szSuiteFiles) {
    const std::vector<std::string> suite = ReadTestPositions(szFile);
    positions.insert(positions.end(), suite.begin(), suite.end());
  }
  return positions;
}
