// epdcoords FILE: the problems of an EPD file in the form the protocol
// suite runner reads, one a line, fields separated by tabs: the id, the
// position as FEN, the bm moves and the am moves in coordinate notation
// (space-separated, "-" for none).  A line that does not read is reported
// on standard error and left out.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "position/move.h"
#include "support/engine_tables.h"
#include "tools/epd.h"

namespace {

std::string Coordinates(const std::vector<MOVE>& moves) {
  if (moves.empty()) return "-";
  std::string s;
  for (MOVE mv : moves) {
    if (!s.empty()) s += ' ';
    s += MoveToCoordinate(mv).sz;
  }
  return s;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s EPDFILE\n", argv[0]);
    return 2;
  }
  std::ifstream file(argv[1]);
  if (!file) {
    fprintf(stderr, "%s: can't read %s\n", argv[0], argv[1]);
    return 1;
  }
  EnsureEngineTables();
  std::string sLine;
  unsigned uLine = 0;
  while (std::getline(file, sLine)) {
    uLine++;
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    if (!LooksLikeEpdLine(sLine)) continue;
    EPD_RECORD record;
    std::string sError;
    if (!ParseEpdLine(sLine, &record, &sError)) {
      fprintf(stderr, "%s line %u: %s\n", argv[1], uLine, sError.c_str());
      continue;
    }
    const std::string sId = record.sId.empty() ? "line " + std::to_string(uLine) : record.sId;
    printf("%s\t%s\t%s\t%s\n", sId.c_str(), record.sFen.c_str(), Coordinates(record.mvBest).c_str(),
           Coordinates(record.mvAvoid).c_str());
  }
  return 0;
}
