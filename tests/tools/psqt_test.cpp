/*
 * Checks the piece-square declaration at two levels: PsqtDeclaration on counts set by hand, and
 * the psqt command on PGN files. Run captures what the command prints, and Values turns the
 * declaration back into 12 blocks of 128 numbers, so that the tests can compare values and not
 * just text. The files they write live in the fixture's temporary folder. The last test also
 * checks that the command leaves the engine's current game alone.
 */
#include "tools/psqt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "game/gamelist.h"
#include "position/fen.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

class PsqtTest : public GAME_RECORD_TEST {
 protected:
  std::string Write(const char* szName, const std::string& sText) {
    // The stream in the next statement is a temporary: it is flushed and closed at the semicolon,
    // so the file is complete before its path is returned.
    const std::string sPath = m_dir.path() + "/" + szName;
    std::ofstream(sPath, std::ios::binary) << sText;
    return sPath;
  }
  static std::string Run(const std::string& sArgument) {
    // argv needs writable characters, hence the copies. With no argument argc is 1, and that count
    // is what tells the command that the filename is missing.
    std::string sWord = "psqt", sArg = sArgument;
    char* argv[] = {sWord.data(), sArg.data(), nullptr};
    TRACE_CAPTURE capture;
    PsqtCommand("psqt", sArgument.empty() ? 1 : 2, argv, nullptr);
    return capture.Out();
  }
  TEMP_DIR m_dir;
};

// Every value of the declaration, in order.
std::vector<ULONG> Values(const std::string& sText) {
  std::vector<ULONG> values;
  // The outer brace follows "= " and not a line feed, so the search finds piece blocks alone. Text
  // without a block gives an empty vector, which the callers' size checks catch.
  size_t u = sText.find("\n{\n");
  while (u != std::string::npos) {
    size_t uEnd = sText.find("},", u);
    for (size_t i = u + 3; i < uEnd;) {
      while (sText[i] == '\n') i++;
      if (i >= uEnd) break;
      // A value fills four characters and a comma follows, so the step is five: "   0,   0," is
      // read at offsets 0 and 5.
      values.push_back(static_cast<ULONG>(std::stoul(sText.substr(i, 4))));
      i += 5;
    }
    u = sText.find("\n{\n", uEnd);
  }
  return values;
}

TEST_F(PsqtTest, TheDeclarationsLayoutAndScale) {
  PSQT_COUNTS counts{};
  // Piece codes start at 2, hence the "- 2". In a square the high digit is the row counted from
  // rank 8 and the low digit the file: 0x55 is row 5, file 5, or f3. With 3 as the largest count,
  // 1 becomes 1000 / 3 = 333 and 2 becomes 666.
  counts[WHITE_KNIGHT - 2][0x55] = 3;  // f3, the largest count
  counts[BLACK_PAWN - 2][0x33] = 1;    // d5
  counts[WHITE_KING - 2][0x76] = 2;    // g1
  const std::string sText = PsqtDeclaration(counts);
  // rfind from position 0 can match at the start alone, so this is a prefix test.
  EXPECT_EQ(sText.rfind("ULONG g_PSQT[12][128] = {\n// Piece 0x2 (*p)\n{\n\n   0,   0,", 0), 0u) << sText;
  EXPECT_NE(sText.find("},\n// Piece 0xd (.K)\n{\n"), std::string::npos);
  EXPECT_EQ(sText.substr(sText.size() - 7), ",},\n};\n");
  // 12 blocks of 8 lines of 16 values, each line begun by a line feed,
  // between the comment, "{" and "},".
  EXPECT_EQ(std::count(sText.begin(), sText.end(), '\n'), 1 + 12 * (2 + 8 + 1) + 1);
  const std::vector<ULONG> values = Values(sText);
  ASSERT_EQ(values.size(), 12u * 128);
  EXPECT_EQ(values[(WHITE_KNIGHT - 2) * 128 + 0x55], 1000u);
  EXPECT_EQ(values[(BLACK_PAWN - 2) * 128 + 0x33], 333u);
  EXPECT_EQ(values[(WHITE_KING - 2) * 128 + 0x76], 666u) << "truncated toward zero";
  // The sum is 1999 when the other 1533 entries are zero, so a count put on a wrong square shows
  // up here.
  ULONG uSum = 0;
  for (ULONG v : values) uSum += v;
  EXPECT_EQ(uSum, 1000u + 333 + 666);
}

TEST_F(PsqtTest, NothingCountedPrintsZeros) {
  // Games of fewer than eleven moves, and one with no moves at all.
  const std::string sPath = Write("short.pgn",
                                  "[Event \"a\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n"
                                  "[Event \"b\"]\n[Result \"*\"]\n\n*\n\n");
  const std::string sOut = Run(sPath);
  const std::vector<ULONG> values = Values(sOut);
  // Checked first, since the loop below would pass on an empty list.
  ASSERT_EQ(values.size(), 12u * 128) << sOut;
  for (ULONG v : values) ASSERT_EQ(v, 0u);
  EXPECT_EQ(Values(Run(Write("empty.pgn", ""))), values);
}

TEST_F(PsqtTest, BadFilesAndTheEnginesOwnGame) {
  Play({"e4", "c5", "Nf3"});
  const std::string sFen = PositionToFenString(GetRootPosition());
  const std::string sMissing = m_dir.path() + "/none.pgn";
  // A folder exists but can't be read as a file, so its message differs from that of a missing
  // path.
  struct CASE {
    std::string sArgument;
    std::string sOut;
  } cases[] = {
      {"", "Error (missing filename)\n"},
      {sMissing, "LearnPsqtFromPgn: file \"" + sMissing + "\" doesn't exist.\n"},
      {m_dir.path(), "LearnPsqtFromPgn: error reading file \"" + m_dir.path() + "\".\n"},
  };
  for (const CASE& c : cases) EXPECT_EQ(Run(c.sArgument), c.sOut);
  // Reading games leaves the engine's game as it was.
  const std::string sOut = Run(BRENVIK_TEST_DATA "/games-small.pgn");
  // Some count was scaled to 1000, so moves were really counted; without this the unchanged
  // position below would prove little.
  EXPECT_NE(sOut.find("1000,"), std::string::npos);
  EXPECT_EQ(PositionToFenString(GetRootPosition()), sFen);
  EXPECT_EQ(GameListFullMoveNumber(), 2u);
}

}  // namespace
