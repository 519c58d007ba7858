// The set command: the listing, byte for byte, prefix listing, setting by
// exact name or unique prefix, and every bad value refused with its line
// and nothing changed.
#include "frame/variables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/options.h"
#include "book/book.h"
#include "game/gamelist.h"
#include "base/text.h"
#include "frame/think.h"
#include "position/move.h"
#include "search/tablebase.h"
#include "support/book_writer.h"
#include "support/dispatcher_fixture.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

// Drives the set command through ServeLines, which runs semicolon-separated commands and returns
// the text they print. The tests compare that text, and the option, game header or global behind a
// row, with what the command should have done. A successful set of most rows prints nothing, so an
// empty string is the expected answer, while a refusal prints one error line. The last test goes
// further and lets Think play from a book, to show that a value stored by set reaches the engine's
// choice of move.
class Variables : public DISPATCHER_TEST {
 protected:
  void TearDown() override {
    // Tests here switch this global on through the set command; left on, it would carry over into
    // whichever test runs next.
    g_fTournamentMode = FALSE;
    DISPATCHER_TEST::TearDown();
  }
};

// Returns only lines that end in a newline, without it: "a\nb" gives just "a". An unfinished last
// line would therefore show up as a missing row in the counts below.
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  size_t uStart = 0;
  for (size_t uEnd; (uEnd = s.find('\n', uStart)) != std::string::npos; uStart = uEnd + 1) {
    lines.push_back(s.substr(uStart, uEnd - uStart));
  }
  return lines;
}

TEST_F(Variables, TheListingShowsEveryRowInTableOrder) {
  ServeLines("new;set BlackDescription engine");
  // A negative evaluation and a nonzero failure count make these two rows prove that the listing
  // reads live values and prints the sign.
  g_Options.LastEval = -42;
  g_uBookProbeFailures = 2;
  const std::string sOut = ServeLines("set");
  // The engine plays black after new: its name is the black player's.
  const char* const szExpected =
      "AnnounceOpening              => \"TRUE\"\n"
      "BatchMode                    => \"FALSE\"\n"
      "BlackPlayer                  => \"brenvik\"\n"
      "BlackRating                  => 0\n"
      "BlackDescription             => \"engine\"\n"
      "BlackIsComputer              => \"TRUE\"\n"
      "BookFileName                 => \"book.bin\"\n"
      "BookProbeFailures            => 2\n"
      "ComputerTimeRemainingSec     => 600\n"
      "EGTBPath                     => \"/usr/share/gaviotatb/gtb4\"\n"
      "FastScript                   => \"FALSE\"\n"
      "GameDescription              => \"\"\n"
      "GameLocation                 => \"\"\n"
      "GameIsRated                  => \"FALSE\"\n"
      "GameResultComment            => \"\"\n"
      "LastEval                     => -42\n"
      "LogfileName                  => \"brenvik.log\"\n"
      "MoveToPonder                 => \"\"\n"
      "MovesPerTimePeriod           => 0\n"
      "OpponentTimeRemainingSec     => 600\n"
      "PendingInputEvents           => 0\n"
      "PonderingNow                 => \"FALSE\"\n"
      "PostLines                    => \"FALSE\"\n"
      "ResignThreshold              => 0\n"
      "SearchDepthLimit             => 63\n"
      "SearchTimeLimit              => 0\n";
  // Only the first 26 rows are compared with their values; the remaining 14 are checked by name
  // and order below. A listing that is too short fails here as a mismatch, since substr clips at
  // the end.
  ASSERT_EQ(sOut.substr(0, std::string(szExpected).size()), szExpected) << sOut;
  const std::vector<std::string> lines = Lines(sOut);
  ASSERT_EQ(lines.size(), 40u) << sOut;
  ASSERT_EQ(EngineVariableCount(), 40u);
  std::vector<std::string> names;
  for (const std::string& sLine : lines) {
    // Names are padded to 28 columns, so " => " starts at column 28 and the value at 32. The
    // longest name has 27 characters, which leaves at least one space for the cut on the next
    // line.
    ASSERT_EQ(sLine.substr(28, 4), " => ") << sLine;
    names.push_back(sLine.substr(0, sLine.find(' ')));
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "AnnounceOpening", "BatchMode", "BlackPlayer", "BlackRating", "BlackDescription",
                       "BlackIsComputer", "BookFileName", "BookProbeFailures", "ComputerTimeRemainingSec",
                       "EGTBPath", "FastScript", "GameDescription", "GameLocation", "GameIsRated",
                       "GameResultComment", "LastEval", "LogfileName", "MoveToPonder", "MovesPerTimePeriod",
                       "OpponentTimeRemainingSec", "PendingInputEvents", "PonderingNow", "PostLines",
                       "ResignThreshold", "SearchDepthLimit", "SearchTimeLimit", "SearchStartedTime",
                       "SearchSoftTimeLimit", "SearchHardTimeLimit", "SearchNodesBetweenTimeCheck", "StatusLine",
                       "ThinkOnOpponentsTime", "ThinkingNow", "TournamentMode", "VerbosePosting", "WhitePlayer",
                       "WhiteRating", "WhiteDescription", "WhiteIsComputer", "Xboard"}));
  // A double is printed with %f.
  EXPECT_NE(sOut.find("\nSearchSoftTimeLimit          => "), std::string::npos);
  // Row 26, counted from zero, is SearchStartedTime. Six decimals put the point seven characters
  // before the end: "0.000000" has length 8 and its point at index 1.
  EXPECT_EQ(lines[26].find('.'), lines[26].size() - 7) << lines[26];
}

TEST_F(Variables, APrefixListsTheRowsItBegins) {
  // The lower-case prefix also shows that names match without regard to case. Six rows begin with
  // Search, from SearchDepthLimit to SearchNodesBetweenTimeCheck.
  const std::vector<std::string> lines = Lines(ServeLines("set search"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines.front(), "SearchDepthLimit             => 63");
  EXPECT_EQ(lines.back().substr(0, 27), "SearchNodesBetweenTimeCheck");
  EXPECT_EQ(Lines(ServeLines("set White")).size(), 4u) << "listing keeps prefix matching";
  EXPECT_EQ(ServeLines("set Zebra"), "Error (invalid variable): Zebra\n");
}

TEST_F(Variables, SettingTakesAnExactNameOrAUniquePrefix) {
  // White begins four rows, so with a value it is refused, although the same prefix without a
  // value lists them all. The four checks that follow make sure none of those rows was written.
  EXPECT_EQ(ServeLines("set White 1800"), "Error (ambiguous variable, give more of its name): White\n");
  EXPECT_EQ(g_GameData.sHeader.sPlayer[WHITE].uRating, 0u);
  EXPECT_EQ(g_GameData.sHeader.sPlayer[WHITE].szName, nullptr);
  EXPECT_EQ(g_GameData.sHeader.sPlayer[WHITE].szDescription, nullptr);
  EXPECT_EQ(g_GameData.sHeader.sPlayer[WHITE].fIsComputer, FALSE);
  // One more letter is enough: "whiter" fits WhiteRating alone.
  EXPECT_EQ(ServeLines("set whiter 1800"), "");
  EXPECT_EQ(g_GameData.sHeader.sPlayer[WHITE].uRating, 1800u);
  // A name that is also the prefix of a longer one is that row.
  EXPECT_EQ(ServeLines("set PostLines false"), "");
  EXPECT_EQ(g_Options.PostLines, FALSE);
  // A flag's value may be shortened and in lower case: "t" is taken as TRUE.
  EXPECT_EQ(ServeLines("set PostLines t"), "");
  EXPECT_EQ(g_Options.PostLines, TRUE);

  EXPECT_EQ(ServeLines("set WhitePlayer \"A. Person\""), "") << "quotes around the whole text are dropped";
  EXPECT_STREQ(g_GameData.sHeader.sPlayer[WHITE].szName, "A. Person");
  EXPECT_EQ(ServeLines("set WhitePlayer Other"), "");
  EXPECT_STREQ(g_GameData.sHeader.sPlayer[WHITE].szName, "Other");
  // The first command is silent, so the whole output is the row printed by the second, and it
  // shows the new text.
  EXPECT_EQ(ServeLines("set GameResultComment word;set GameResultComment"),
            "GameResultComment            => \"word\"\n");
  EXPECT_EQ(ServeLines("set ResignThreshold -250"), "");
  EXPECT_EQ(g_Options.ResignThreshold, -250);
  EXPECT_EQ(ServeLines("set TournamentMode TRUE"), "");
  EXPECT_EQ(g_fTournamentMode, TRUE);
  // The value is set in seconds and read back through the time command, so this checks the clock
  // the engine really uses and not just the listing.
  EXPECT_EQ(Lines(ServeLines("set ComputerTimeRemainingSec 30;time"))[0], "My clock stands at 30 sec remaining.");
}

TEST_F(Variables, BadValuesAreRefusedWithTheirLineAndChangeNothing) {
  // Starting from values that differ from the defaults lets the comparison catch a refused command
  // that resets a row, not only one that overwrites it.
  ServeLines("set WhitePlayer Someone;set BookFileName my.bin;set ResignThreshold -100");
  const std::string sBefore = ServeLines("set");
  // One character over the limit: 128 where the error line allows 127.
  const std::string sLong(VARIABLE_TEXT_MAX_CHARS + 1, 'a');
  struct CASE {
    std::string sLine;
    std::string sError;
  };
  // The numeric cases sit just outside the ranges: 4294967296 is one above the unsigned maximum,
  // -2147483649 one below the signed minimum. Quotes are dropped only around texts, so "5" in
  // quotes is no number. The read-only rows get plausible values, so the refusal comes from the
  // row and not from the value.
  const CASE rgCases[] = {
      {"set PostLines yes", "Error (invalid value, must be TRUE or FALSE): yes\n"},
      {"set PostLines 1", "Error (invalid value, must be TRUE or FALSE): 1\n"},
      {"set SearchDepthLimit abc", "Error (invalid value, must be a number from 0 to 4294967295): abc\n"},
      {"set SearchDepthLimit -1", "Error (invalid value, must be a number from 0 to 4294967295): -1\n"},
      {"set SearchDepthLimit 12x", "Error (invalid value, must be a number from 0 to 4294967295): 12x\n"},
      {"set SearchDepthLimit 4294967296", "Error (invalid value, must be a number from 0 to 4294967295): 4294967296\n"},
      {"set SearchDepthLimit \"5\"", "Error (invalid value, must be a number from 0 to 4294967295): \"5\"\n"},
      {"set ResignThreshold -2147483649",
       "Error (invalid value, must be a number from -2147483648 to 2147483647): -2147483649\n"},
      {"set ResignThreshold 1.5", "Error (invalid value, must be a number from -2147483648 to 2147483647): 1.5\n"},
      {"set BookFileName " + sLong, "Error (invalid value, at most 127 characters): " + sLong + "\n"},
      {"set BookFileName a\"b", "Error (invalid value, a text holds no double quote): a\"b\n"},
      {"set WhitePlayer \"x", "Error (invalid value, a text holds no double quote): \"x\n"},
      {"set PonderingNow TRUE", "Error (variable is read only): PonderingNow\n"},
      {"set BatchMode TRUE", "Error (variable is read only): BatchMode\n"},
      {"set MoveToPonder e2e4", "Error (variable is read only): MoveToPonder\n"},
      {"set SearchStartedTime 5", "Error (variable is read only): SearchStartedTime\n"},
      {"set Search 5", "Error (ambiguous variable, give more of its name): Search\n"},
      {"set Nothing 5", "Error (invalid variable): Nothing\n"},
  };
  for (const CASE& c : rgCases) {
    EXPECT_EQ(ServeLines(c.sLine), c.sError) << c.sLine;
    // The full listing is compared after every case, so a change to any row, not just the one
    // named, fails with the command that caused it.
    EXPECT_EQ(ServeLines("set"), sBefore) << c.sLine;
  }
}

TEST_F(Variables, EGTBPathReadsTheTablebasesAgain) {
  TEMP_DIR dir;
  // The new directory holds no tablebases, so the line printed shows that set reads the path at
  // once instead of only storing it.
  const std::string sOut = ServeLines("set EGTBPath " + dir.path());
  EXPECT_EQ(sOut, "InitializeTablebases: no endgame tablebases in \"" + dir.path() + "\"; playing without them.\n");
  EXPECT_EQ(g_iTablebaseMaxMen.load(), 0);
  // Puts the default path back, so later tests do not keep looking in this test's temporary
  // directory.
  SetTablebasePath(DEFAULT_EGTB_PATH);
}

// Tournament mode reached through set: the engine's move in a game is the
// book's heaviest move whatever the random numbers, where the weighted
// choice plays the lighter one for some of them.
ULONG g_uRandom = 0;
// Gives the same number on every call until the test changes g_uRandom, which makes each book
// choice repeatable.
ULONG ScriptedRandom() { return g_uRandom; }

TEST_F(Variables, TournamentModeSetPlaysTheHeaviestBookMoveInAGame) {
  const std::string sStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  TEMP_DIR dir;
  const std::string sBook = dir.path() + "/book.bin";
  WriteBook(sBook, {BookEntryFor(sStart, "e2e4", 40, 0, 0), BookEntryFor(sStart, "d2d4", 30, 0, 0)});
  CopyText(g_Options.BookFileName, sizeof(g_Options.BookFileName), sBook);
  // This fixture does not set up the search contexts itself, so the test does it before its first
  // call to Think.
  InitializeThinkContexts();
  SetBookRandomSource(ScriptedRandom);
  // The engine's first move of a new game, for each random number.
  auto FirstMoves = [&]() {
    std::string sMoves;
    // The two entries' 40 and 30 add up to 70; stepping by 3 from 0 to 69 plays 24 games spread
    // over that whole range.
    for (ULONG u = 0; u < 70; u += 3) {
      g_uRandom = u;
      GameListNewGame(TRUE);
      // Think plays its move into the game, so it gets a copy of the root position and not a
      // pointer to the live one.
      const POSITION copy = *GetRootPosition();
      TRACE_CAPTURE capture;
      Think(&copy);
      // If no move was played there is no first move to read; a null move is written instead, and
      // the checks below then fail without a crash.
      sMoves += MoveToCoordinate(g_GameData.pFirstMove ? g_GameData.pFirstMove->mv : MOVE{0}).sz;
      sMoves += " ";
    }
    return sMoves;
  };
  const std::string sWeighted = FirstMoves();
  // Without this check the tournament result would prove nothing, since the lighter move might
  // never have been chosen for these numbers anyway.
  EXPECT_NE(sWeighted.find("d2d4"), std::string::npos) << sWeighted;
  ServeLines("set TournamentMode TRUE");
  const std::string sTournament = FirstMoves();
  EXPECT_EQ(sTournament.find("d2d4"), std::string::npos) << sTournament;
  // Position 0 means the first game opened with e2e4, so an empty or moveless run cannot pass
  // merely because d2d4 is absent.
  EXPECT_EQ(sTournament.find("e2e4"), 0u) << sTournament;
  // Removes the scripted source, which would otherwise stay installed for later tests.
  SetBookRandomSource(nullptr);
}

}  // namespace
