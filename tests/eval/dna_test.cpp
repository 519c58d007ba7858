#include "eval/dna.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "eval/parameters.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

// Puts the defaults back after a test that changes the tables.
class DnaTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = CurrentDnaValues(); }
  void TearDown() override { SetDnaValues(m_saved); }

  static std::string ReadFile(const std::string& sPath) {
    std::ifstream file(sPath, std::ios::binary);
    std::stringstream ss;
    ss << file.rdbuf();
    return ss.str();
  }
  static void WriteFile(const std::string& sPath, const std::string& sText) {
    std::ofstream file(sPath, std::ios::binary);
    file << sText;
  }
  // The lines of a text, without their line feeds.
  static std::vector<std::string> Lines(const std::string& sText) {
    std::vector<std::string> lines;
    std::istringstream in(sText);
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    return lines;
  }

  DNA_VALUES m_saved{};
};

TEST_F(DnaTest, TheDescriptorsCoverEveryParameterInTheTextsOrder) {
  ULONG uTotal = 0;
  for (const DNA_DESCRIPTOR& d : g_DnaDescriptors) uTotal += d.uCount;
  EXPECT_EQ(uTotal, DNA_VALUE_COUNT);
  // A few tables by place: the first, the multi-row ones and the last.
  EXPECT_EQ(g_DnaDescriptors[0].piValues, &g_iTradeDownBonus[0][0]);
  EXPECT_EQ(g_DnaDescriptors[0].uCount, 51u);
  EXPECT_EQ(g_DnaDescriptors[8].piValues, &g_iDoubledPawns[0][0]);
  EXPECT_EQ(g_DnaDescriptors[8].uCount, 36u);
  EXPECT_EQ(g_DnaDescriptors[29].piValues, g_iKnightPsq);
  EXPECT_EQ(g_DnaDescriptors[52].piValues, &g_iKingExposure[0][0]);
  EXPECT_EQ(g_DnaDescriptors[52].uCount, 256u);
  EXPECT_EQ(g_DnaDescriptors[55].piValues, &g_iLostCastlingRight);
  EXPECT_EQ(g_DnaDescriptors[55].uCount, 1u);
  // The tables added after the original 56.
  EXPECT_EQ(g_DnaDescriptors[56].piValues, g_iSideToMove);
  EXPECT_EQ(g_DnaDescriptors[57].piValues, g_iMobilityWeight);
  EXPECT_EQ(g_DnaDescriptors[57].uCount, 4u);
  EXPECT_EQ(g_DnaDescriptors[58].piValues, g_iKingDangerBeyondTable);
  EXPECT_EQ(g_DnaDescriptors[59].piValues, g_iMaterialMixOwn);
  EXPECT_EQ(g_DnaDescriptors[59].uCount, 21u);
  EXPECT_EQ(g_DnaDescriptors[60].piValues, g_iMaterialMixTheirs);
  EXPECT_EQ(g_DnaDescriptors[60].uCount, 15u);
  EXPECT_EQ(g_DnaDescriptors[61].piValues, &g_iPasserStop[0][0]);
  EXPECT_EQ(g_DnaDescriptors[61].uCount, 32u);
  EXPECT_EQ(g_DnaDescriptors[65].piValues, g_iKingAttackerKinds);
  EXPECT_EQ(g_DnaDescriptors[65].uCount, 32u);
}

TEST_F(DnaTest, TheDefaultTextHasOneLinePerTable) {
  const std::string sText = DnaToText();
  EXPECT_EQ(sText.size(), 4841u);
  EXPECT_LE(sText.size(), DnaTextCapacity());
  const std::vector<std::string> lines = Lines(sText);
  ASSERT_EQ(lines.size(), DNA_TABLE_COUNT);
  EXPECT_EQ(lines[0].rfind("-1,90,81,73,67,62,57,52,50,", 0), 0u);
  EXPECT_EQ(lines[1], "-43,-15,0,3,6,10,15,21,28,-63,-25,0,4,9,14,19,25,32,-10,0,0,7,15,20,24,29,36");
  EXPECT_EQ(lines[55], "-23");
  EXPECT_EQ(lines[56], "12");
  EXPECT_EQ(lines[57], "12,12,12,12");
  EXPECT_EQ(lines[58], "-30");
  EXPECT_EQ(lines[59], "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(lines[60], "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(lines[61], "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(lines[62], "2,1,0");
  EXPECT_EQ(lines[65], "0,0,2,2,1,1,3,3,1,1,3,3,2,2,4,4,2,2,3,3,2,2,4,4,2,2,4,4,3,4,5,5");
  EXPECT_EQ(sText.back(), '\n');
  EXPECT_EQ(sText.find(' '), std::string::npos);
}

// The file of the built-in values kept with the sources is what the engine
// writes today: a change of a default or a new table updates it too.
TEST_F(DnaTest, TheDefaultsFileHoldsTheBuiltInValues) {
  EXPECT_EQ(ReadFile(BRENVIK_SOURCE_DIR "/data/dna/defaults.dna"), DnaToText());
}

// The tuned files kept with the sources hold every table of today's text:
// each loads whole, and differs from the built-in values.
TEST_F(DnaTest, TheTunedFilesLoad) {
  for (const char* szName : {"tuned-selfplay-3.dna"}) {
    const std::string sPath = std::string(BRENVIK_SOURCE_DIR "/data/dna/") + szName;
    ASSERT_TRUE(ReadDnaFile(sPath.c_str())) << szName;
    EXPECT_NE(CurrentDnaValues(), m_saved) << szName;
    SetDnaValues(m_saved);
  }
}

// Mirror partners: each value's partner lies in its own table, has it as
// its partner in turn, and sits where the colour mirror puts it.
TEST_F(DnaTest, MirrorPartnersPairUpWithinATable) {
  ULONG uFirst = 0, uPaired = 0;
  for (const DNA_DESCRIPTOR& d : g_DnaDescriptors) {
    for (ULONG i = 0; i < d.uCount; i++) {
      const ULONG j = DnaMirrorIndex(uFirst + i);
      ASSERT_GE(j, uFirst) << d.szName << " " << i;
      ASSERT_LT(j, uFirst + d.uCount) << d.szName << " " << i;
      ASSERT_EQ(DnaMirrorIndex(j), uFirst + i) << d.szName << " " << i;
      uPaired += (j != uFirst + i);
    }
    uFirst += d.uCount;
  }
  // 7 square tables of 128, 7 tables by colour and rank of 2 x 8 ranks,
  // the king's exposure of 2 x 128.
  EXPECT_EQ(uPaired, 7u * 128 + 7u * 16 + 256);
  const auto Index = [](const char* szName, ULONG uOffset) {
    ULONG u = 0;
    for (const DNA_DESCRIPTOR& d : g_DnaDescriptors) {
      if (std::string(d.szName) == szName) return u + uOffset;
      u += d.uCount;
    }
    return DNA_VALUE_COUNT;
  };
  // e2 and e7 (0x64, 0x14); white rank 7 and black rank 2; the white king
  // on g1 and the black one on g8.
  EXPECT_EQ(DnaMirrorIndex(Index("g_iPawnPsq", 0x64)), Index("g_iPawnPsq", 0x14));
  EXPECT_EQ(DnaMirrorIndex(Index("g_iPassedPawn", 9 + 7)), Index("g_iPassedPawn", 2));
  EXPECT_EQ(DnaMirrorIndex(Index("g_iKingExposure", 128 + 0x76)), Index("g_iKingExposure", 0x06));
  EXPECT_EQ(DnaMirrorIndex(Index("g_iBishopPair", 3)), Index("g_iBishopPair", 3));
}

// The built-in values and every file kept with the sources keep each
// value equal to its mirror partner.
TEST_F(DnaTest, TheKeptValuesAreColourSymmetric) {
  std::vector<std::pair<std::string, DNA_VALUES>> sets = {{"built-in", m_saved}};
  for (const char* szName : {"defaults.dna", "tuned-selfplay-3.dna"}) {
    ASSERT_TRUE(ReadDnaFile((std::string(BRENVIK_SOURCE_DIR "/data/dna/") + szName).c_str())) << szName;
    sets.emplace_back(szName, CurrentDnaValues());
    SetDnaValues(m_saved);
  }
  for (const auto& [sName, values] : sets) {
    for (ULONG i = 0; i < DNA_VALUE_COUNT; i++) {
      EXPECT_EQ(values[i], values[DnaMirrorIndex(i)]) << sName << ": " << i;
    }
  }
}

TEST_F(DnaTest, TheDefaultsReadBackChangeNothing) {
  const std::string sText = DnaToText();
  ASSERT_TRUE(TextToDna(sText));
  EXPECT_EQ(DnaToText(), sText);
  EXPECT_EQ(CurrentDnaValues(), m_saved);
}

// Line breaks carry no meaning: one line, a line per value, blanks and
// tabs read the same as the written form.
TEST_F(DnaTest, AnyLayoutOfTheNumbersReadsTheSame) {
  const std::string sText = DnaToText();
  std::string sOneLine = sText, sPerValue = sText, sSpaced;
  for (char& c : sOneLine) c = (c == '\n') ? ',' : c;
  for (char& c : sPerValue) c = (c == ',') ? '\n' : c;
  for (char c : sText) sSpaced += (c == ',') ? std::string(" ,\t ") : (c == '\n' ? std::string("\r\n\n") : std::string(1, c));
  for (const std::string& sLayout : {sOneLine, sPerValue, sSpaced}) {
    SetDnaValues(DNA_VALUES{});
    ASSERT_TRUE(TextToDna(sLayout));
    EXPECT_EQ(DnaToText(), sText);
  }
}

TEST_F(DnaTest, ALoneMinusSignReadsAsZero) {
  std::string sText = DnaToText();
  ASSERT_EQ(sText.rfind("-1,", 0), 0u);
  sText.replace(0, 2, "-");
  ASSERT_TRUE(TextToDna(sText));
  EXPECT_EQ(g_iTradeDownBonus[0][0], 0);
  EXPECT_EQ(g_iTradeDownBonus[0][1], 90);
}

// Values beyond what the old capacity held are read and written whole.
TEST_F(DnaTest, LargeValuesRoundTrip) {
  DNA_VALUES values = m_saved;
  for (size_t i = 0; i < values.size(); i++) values[i] = (i % 2 ? -1 : 1) * (DNA_VALUE_LIMIT - static_cast<INT>(i));
  SetDnaValues(values);
  const std::string sText = DnaToText();
  SetDnaValues(m_saved);
  ASSERT_TRUE(TextToDna(sText));
  EXPECT_EQ(CurrentDnaValues(), values);
}

// Every damaged text is refused as a whole: the tables keep every value,
// and the reason names the place.
TEST_F(DnaTest, DamagedTextsChangeNothing) {
  const std::string sGood = DnaToText();
  const std::vector<std::string> lines = Lines(sGood);
  auto Join = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
  };
  std::vector<std::string> withoutTable = lines;
  withoutTable.erase(withoutTable.begin() + 30);
  std::vector<std::string> letter = lines;
  letter[23].replace(letter[23].find(",0,") + 1, 1, "0x");
  std::vector<std::string> outOfRange = lines;
  outOfRange[55] = "10001";
  std::vector<std::string> negativeOutOfRange = lines;
  negativeOutOfRange[19] = "-99999999999999999999";
  std::vector<std::string> minusInside = lines;
  minusInside[54] = "1-2," + minusInside[54];
  std::vector<std::string> semicolon = lines;
  semicolon[2] = semicolon[2] + ";";

  struct CASE {
    const char* szWhat;
    std::string sText;
    const char* szReason;  // a part of the reason
  } cases[] = {
      {"empty", "", "ends after 0 of 1996 values, in table 0 (g_iTradeDownBonus), value 1 of 51"},
      {"short by one", sGood.substr(0, sGood.rfind(',')) + "\n", "ends after 1995 of 1996 values, in table 65"},
      {"long by one", sGood + "7\n", "more than 1996 values"},
      {"a missing table", Join(withoutTable), "ends after 1987 of 1996 values"},
      {"a letter in a number", Join(letter), "\"0x\" is not a number (table 23 (g_iBishopOwnWeakPawn)"},
      {"out of range", Join(outOfRange), "\"10001\" is out of range -10000..10000 (table 55"},
      {"out of range, negative and too long for 64 bits", Join(negativeOutOfRange), "is out of range"},
      {"a minus sign inside a number", Join(minusInside), "\"1-2\" is not a number (table 54"},
      {"a stray character", Join(semicolon), "is not a number (table 2 (g_iMiddlegameScale)"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szWhat);
    DNA_VALUES changed = m_saved;
    for (INT& v : changed) v = v + 1;
    SetDnaValues(changed);
    std::string sError;
    EXPECT_FALSE(TextToDna(c.sText, &sError));
    EXPECT_NE(sError.find(c.szReason), std::string::npos) << sError;
    EXPECT_EQ(CurrentDnaValues(), changed) << "nothing is changed";
  }
}

class DnaFileTest : public DnaTest {
 protected:
  std::string Path(const char* szName) const { return m_dir.path() + "/" + szName; }
  TEMP_DIR m_dir;
};

TEST_F(DnaFileTest, WrittenFilesReadBackWithComments) {
  const std::string sPath = Path("eval.dna");
  ASSERT_TRUE(WriteDnaFile(sPath.c_str()));
  EXPECT_EQ(ReadFile(sPath), DnaToText());
  EXPECT_EQ(m_dir.Files(), std::vector<std::string>{"eval.dna"}) << "no temporary file is left";

  // Comments anywhere, one as long as a megabyte, and a value after one.
  std::vector<std::string> lines = Lines(DnaToText());
  std::string sCommented = "# tuned values\n#" + std::string(1 << 20, 'x') + "\n";
  for (size_t i = 0; i < lines.size(); i++) sCommented += lines[i] + (i == 3 ? "  # the scale, 1,2,3\n" : "\n");
  sCommented += "# end";
  const std::string sDefaults = DnaToText();
  SetDnaValues(DNA_VALUES{});
  WriteFile(Path("commented.dna"), sCommented);
  TRACE_CAPTURE capture;
  ASSERT_TRUE(ReadDnaFile(Path("commented.dna").c_str()));
  EXPECT_EQ(DnaToText(), sDefaults);
  EXPECT_EQ(capture.Out(), "");
}

TEST_F(DnaFileTest, BadFilesAreReportedAndChangeNothing) {
  const std::string sMissing = Path("missing.dna");
  const std::string sShort = Path("short.dna");
  WriteFile(sShort, DnaToText().substr(0, 100));
  const std::string sLongLine = Path("long.dna");
  WriteFile(sLongLine, DnaToText() + std::string(1 << 20, '1') + "\n");
  struct CASE {
    std::string sPath;
    std::string sOut;
  } cases[] = {
      {sMissing, "Failed to open file \"" + sMissing + "\"\n"},
      {sShort, "Bad dna file \"" + sShort + "\": the text ends after 32 of 1996 values, in table 0 "
                                             "(g_iTradeDownBonus), value 33 of 51\n"},
      {sLongLine, "Bad dna file \"" + sLongLine + "\": more than 1996 values\n"},
      {m_dir.path(), "Error reading file \"" + m_dir.path() + "\"\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.sPath);
    TRACE_CAPTURE capture;
    EXPECT_FALSE(ReadDnaFile(c.sPath.c_str()));
    EXPECT_EQ(capture.Out(), c.sOut);
    EXPECT_EQ(CurrentDnaValues(), m_saved);
  }
}

TEST_F(DnaFileTest, WritingNeverReplacesAFile) {
  const std::string sPath = Path("kept.dna");
  WriteFile(sPath, "mine");
  EXPECT_FALSE(WriteDnaFile(sPath.c_str()));
  EXPECT_EQ(ReadFile(sPath), "mine");
  EXPECT_FALSE(WriteDnaFile(Path("no-such-folder/x.dna").c_str()));
  EXPECT_EQ(m_dir.Files(), std::vector<std::string>{"kept.dna"});
}

// Ends the process with 0 when writing failed.
[[noreturn]] void WriteOnAFullDisk(const std::string& sPath) {
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = 100;
  setrlimit(RLIMIT_FSIZE, &limit);
  _exit(WriteDnaFile(sPath.c_str()) ? 1 : 0);
}

// A disk that fills up during the write: the files may grow to 100 bytes
// only, in a child process.  Neither the file nor its temporary one stays.
TEST_F(DnaFileTest, AFullDiskLeavesNoFile) {
  const std::string sPath = Path("full.dna");
  EXPECT_EXIT(WriteOnAFullDisk(sPath), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(m_dir.Files(), std::vector<std::string>{});
}

}  // namespace
