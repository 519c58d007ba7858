// Real collections: every game of the shared games.pgn replays, the mate
// puzzles of Debian's pychess replay from their FEN tags, and the puzzle
// and study files beside them (comments, variations, long lines, UTF-8)
// read without a fault, losing only the games named here as malformed.
// Each test skips when its files are absent.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/options.h"
#include "game/gamelist.h"
#include "game/pgn.h"
#include "support/game_fixture.h"
#include "support/trace_capture.h"

namespace {

std::string SharedData(const std::string& sFile) {
  const char* szDir = getenv("BRENVIK_SHARED_DATA");
  return std::string(szDir ? szDir : BRENVIK_SHARED_DATA) + "/" + sFile;
}

const char* const PYCHESS_PUZZLES = "/usr/share/pychess/learn/puzzles";

bool Exists(const std::string& sPath) { return access(sPath.c_str(), R_OK) == 0; }

struct COLLECTION_COUNT {
  ULONG uGames = 0;
  ULONG uReplayed = 0;
  ULONG uPlies = 0;
  std::vector<ULONG> failed;  // numbers of the games that did not replay, from 1
};

COLLECTION_COUNT ReplayCollection(const std::string& sPath) {
  COLLECTION_COUNT count;
  PGN_STREAM stream;
  EXPECT_TRUE(stream.Open(sPath.c_str())) << sPath;
  GAME_LIST_KEEPER keeper;
  std::string sGame;
  while (PgnReadNextGame(&stream, &sGame)) {
    count.uGames++;
    if (!PgnLoadGame(sGame)) {
      count.failed.push_back(count.uGames);
      continue;
    }
    count.uReplayed++;
    for (const GAME_MOVE* p = g_GameData.pFirstMove; p != nullptr; p = p->pNext) count.uPlies++;
  }
  EXPECT_FALSE(stream.Failed());
  return count;
}

class PgnRealData : public GAME_RECORD_TEST {};

TEST_F(PgnRealData, EveryGameOfTheSharedCollectionReplays) {
  const std::string sPath = SharedData("games.pgn");
  if (!Exists(sPath)) GTEST_SKIP() << sPath << " not found (set BRENVIK_SHARED_DATA)";
  TRACE_CAPTURE capture;
  const COLLECTION_COUNT count = ReplayCollection(sPath);
  EXPECT_EQ(count.uGames, 4027u);
  EXPECT_EQ(count.uReplayed, 4027u);
  EXPECT_TRUE(count.failed.empty()) << capture.Text();
  // The median game is about 80 plies long.
  EXPECT_GT(count.uPlies, 4027u * 60);
}

TEST_F(PgnRealData, TheMateInTwoPuzzlesReplayFromTheirFen) {
  const std::string sPath = std::string(PYCHESS_PUZZLES) + "/mate_in_2.pgn";
  if (!Exists(sPath)) GTEST_SKIP() << sPath << " not found (Debian package pychess)";
  TRACE_CAPTURE capture;
  const COLLECTION_COUNT count = ReplayCollection(sPath);
  EXPECT_EQ(count.uGames, 166u);
  EXPECT_EQ(count.uReplayed, 166u) << capture.Text();
}

TEST_F(PgnRealData, ThePuzzleAndStudyFilesReadWithoutFaults) {
  DIR* pDir = opendir(PYCHESS_PUZZLES);
  if (pDir == nullptr) GTEST_SKIP() << PYCHESS_PUZZLES << " not found (Debian package pychess)";
  std::vector<std::string> files;
  while (const dirent* pEntry = readdir(pDir)) {
    const std::string sName = pEntry->d_name;
    if (sName.size() > 4 && sName.substr(sName.size() - 4) == ".pgn") files.push_back(sName);
  }
  closedir(pDir);
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  // The one game of these files that is malformed: "Knight Fork #1" gives
  // black's move "1... Nxg5" in a position with white to move.
  const std::vector<std::string> expectedFailures = {
      "lichess_study_lichess-practice-the-fork_by_arex_2017.01.29.pgn game 1"};
  std::vector<std::string> failures;
  ULONG uGames = 0, uReplayed = 0;
  for (const std::string& sName : files) {
    TRACE_CAPTURE capture;
    const COLLECTION_COUNT count = ReplayCollection(std::string(PYCHESS_PUZZLES) + "/" + sName);
    EXPECT_GT(count.uGames, 0u) << sName;
    uGames += count.uGames;
    uReplayed += count.uReplayed;
    for (ULONG u : count.failed) failures.push_back(sName + " game " + std::to_string(u));
    // One line for each game that fails, and none for the others.
    EXPECT_EQ(capture.Count("Error in PGN(?)  "), count.failed.size()) << sName;
  }
  EXPECT_EQ(failures, expectedFailures);
  EXPECT_EQ(uReplayed + expectedFailures.size(), uGames);
  EXPECT_GT(uGames, 1000u);
}

}  // namespace
