/*
 * These tests follow an input line through its three stages: it is split into words, the first
 * word is looked up in the command table, and the dispatcher runs the handler. Lines enter through
 * PushNewInput and are served one per ParseUserInput call. With FALSE the call acts as the main
 * loop and serves whatever is next. With TRUE it acts inside a search: only commands marked for it
 * run there, while others raise TIMER_STOP and stay queued for a later FALSE call. The queue, the
 * options and the stop flag are shared by the process, so the fixture resets them around each
 * test.
 */
#include "frame/dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/options.h"
#include "frame/cmdline.h"
#include "frame/command.h"
#include "frame/input.h"
#include "search/timer.h"
#include "support/trace_capture.h"

namespace {

// SplitCommandWords ends words inside the buffer it is given and returns pointers into it. The
// line is therefore taken by value, and the words are copied out before that copy goes away.
std::vector<std::string> Split(std::string sLine) {
  // One slot more than the limit, for the null pointer that closes the list even when all 32 words
  // are used.
  char* rgszWords[MAX_COMMAND_WORDS + 1];
  const ULONG uCount = SplitCommandWords(sLine.data(), rgszWords);
  EXPECT_EQ(rgszWords[uCount], nullptr);
  return std::vector<std::string>(rgszWords, rgszWords + uCount);
}

TEST(SplitCommandWords, QuotesAndBracesKeepWordsTogether) {
  struct Case {
    const char* szLine;
    std::vector<std::string> words;
  };
  // Quotes and braces stay part of the word, and an opening one that is not closed runs to the end
  // of the line. In the row with both, the brace opens first, so the quote inside it is plain text
  // and the closing brace ends that state. The quote after d then opens a new one, which keeps the
  // blank before e. The last row has bytes above 127, which must not be taken for blanks.
  const std::vector<Case> cases = {
      {"help sd", {"help", "sd"}},
      {"  \t level  40 5\t0 \r", {"level", "40", "5", "0"}},
      {"name \"John Smith\" x", {"name", "\"John Smith\"", "x"}},
      {"result 1-0 {White mates}", {"result", "1-0", "{White mates}"}},
      {"a {b \"c} d\" e", {"a", "{b \"c}", "d\" e"}},  // one state: the brace closes it
      {"x \"unterminated quote here", {"x", "\"unterminated quote here"}},
      {"x {unmatched brace", {"x", "{unmatched brace"}},
      {"x } y", {"x", "}", "y"}},
      {"\"", {"\""}},
      {"", {}},
      {"   \t ", {}},
      {"caf\xc3\xa9 \xff\xfe", {"caf\xc3\xa9", "\xff\xfe"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.szLine), c.words) << c.szLine;
}

TEST(SplitCommandWords, AtMost32WordsTheRestUnsplit) {
  std::string sLine;
  for (int i = 0; i < 40; i++) sLine += "w" + std::to_string(i) + " ";
  char* rgszWords[MAX_COMMAND_WORDS + 1];
  // Of the 40 words w0 to w39 the first 32 are split off, which makes w31 the last.
  ASSERT_EQ(SplitCommandWords(sLine.data(), rgszWords), MAX_COMMAND_WORDS);
  EXPECT_STREQ(rgszWords[0], "w0");
  EXPECT_STREQ(rgszWords[31], "w31");
  EXPECT_EQ(rgszWords[32], nullptr);
  // "w31" is three characters and its terminator a fourth, so the untouched rest begins four bytes
  // on.
  EXPECT_STREQ(rgszWords[31] + 4, "w32 w33 w34 w35 w36 w37 w38 w39 ") << "the rest is left as it was";
}

TEST(CommandTable, RowsAndFlags) {
  // A command added to the table changes this count and, depending on its flags, the lists and the
  // protocol count below.
  ASSERT_EQ(g_Commands.size(), 65u);
  EXPECT_STREQ(g_Commands.front().szName, "?");
  EXPECT_STREQ(g_Commands.back().szName, "xboard");
  std::vector<std::string> invisible, onTheFly, protocol;
  for (const COMMAND& c : g_Commands) {
    ASSERT_NE(c.pHandler, nullptr) << c.szName;
    if (c.fInvisible) invisible.push_back(c.szName);
    if (c.fHandleOnTheFly) onTheFly.push_back(c.szName);
    if (c.fWinboardProtocol) protocol.push_back(c.szName);
  }
  // The names are compared in table order, so moving a flagged row past another one fails as well.
  // Invisible commands still run; they are only left out of the help texts.
  EXPECT_EQ(invisible, (std::vector<std::string>{"accepted", "bestmove", "edit", "ping", "protover",
                                                 "psqt", "random", "rejected", "uci", "usermove",
                                                 "winboard", "xboard"}));
  // These are the commands that may run while a search is going on. A command whose handler
  // changes the game under the search does not belong here: force, for one, has to wait.
  EXPECT_EQ(onTheFly, (std::vector<std::string>{"?", ".", "accepted", "computer", "dump", "draw",
                                                "help", "id", "name", "nopost", "otim", "ping",
                                                "post", "protover", "quit", "random", "rated",
                                                "rating", "rejected", "sd", "set", "time", "unrated",
                                                "usermove", "version", "winboard", "xboard"}));
  EXPECT_EQ(protocol.size(), 43u);
  // Lookup ignores case but needs the whole name, so a prefix finds nothing.
  EXPECT_EQ(FindCommand("VERSION"), FindCommand("version"));
  EXPECT_EQ(FindCommand("versio"), nullptr);
}

// The dispatcher over a fresh queue.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SystemDependentInitialization(), TRUE);
    SetDefaultOptions();
    szInitialCommand[0] = '\0';
    _ResetInputSystem();
    _InitInputSystemCommonCode();
    ClearTimerFlag(TIMER_STOP);
  }
  void TearDown() override {
    // What a test left queued, or a stop flag it raised, would otherwise reach the next test in
    // the process.
    _ResetInputSystem();
    ClearTimerFlag(TIMER_STOP);
  }

  // Queues the text and serves one line with the searching flag clear.
  std::string Serve(const char* szText) {
    // Queued before the capture starts, so the returned text holds only what serving the line
    // prints.
    PushNewInput(szText);
    TRACE_CAPTURE capture;
    ParseUserInput(FALSE);
    return capture.Out();
  }
};

TEST_F(Dispatch, ServesCommandsAndReportsUnknownWords) {
  struct Case {
    const char* szLine;
    const char* szOutput;
  };
  // A line that starts with # or // is a comment, also after blanks, but a single slash is tried
  // as a position and refused. Help stays silent for invisible commands and for unknown names
  // alike. The 50%% row comes back with both percent signs, so typed text must not be used as a
  // format string.
  const Case cases[] = {
      {"help sd\n", "sd           : Set engine maximum search depth\n"},
      {"HELP SD\n", "sd           : Set engine maximum search depth\n"},
      {"  help   st  \n", "st           : Set the engine search time\n"},
      {"help ping\n", ""},
      {"help nosuch\n", ""},
      {"hint 5\n", "Error (not implemented): hint\n"},
      {"SetBoard x\n", "Error (malformed FEN): x\n"},
      {"# help sd\n", ""},
      {"  // help sd\n", ""},
      {"/ help\n", "Error (malformed FEN): / help\n"},
      {"   \n", ""},
      {"frobnicate  a b\n", "Error (unknown command): frobnicate\n"},
      {"  50%% %s %n\n", "Error (unknown command): 50%%\n"},
      {"x\ny\n", "Error (unknown command): x\n"},  // cut at the first line feed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Serve(c.szLine), c.szOutput) << c.szLine;
    // Every row, errors and comments included, must use up its line; one left behind would be
    // served in the next row.
    EXPECT_EQ(PendingInputEvents.load(), 0) << c.szLine;
  }
}

TEST_F(Dispatch, HelpListsBothSectionsWithoutInvisibleCommands) {
  const std::string sOut = Serve("help\n");
  const size_t uProtocol = sOut.find("xboard/WinBoard protocol support commands:\n"
                                     "------------------------------------------\n");
  const size_t uInternal = sOut.find("\nInternal engine commands:\n-------------------------\n");
  ASSERT_EQ(uProtocol, 0u);
  ASSERT_NE(uInternal, std::string::npos);
  // The text is cut at the second heading, so a command listed under the wrong one is noticed.
  const std::string sProtocolPart = sOut.substr(0, uInternal);
  const std::string sInternalPart = sOut.substr(uInternal);
  EXPECT_NE(sProtocolPart.find("?            : Stop thinking and move immediately\n"), std::string::npos);
  EXPECT_NE(sProtocolPart.find("white        : Sets white to move, engine plays black\n"), std::string::npos);
  EXPECT_NE(sInternalPart.find("help         : Show a list of commands available\n"), std::string::npos);
  EXPECT_NE(sInternalPart.find("version      : Display current version number and build options\n"),
            std::string::npos);
  EXPECT_EQ(sProtocolPart.find("help "), std::string::npos);
  EXPECT_EQ(sInternalPart.find("white "), std::string::npos);
  for (const COMMAND& c : g_Commands) {
    // Names are padded to 13 columns, so sd gets 11 blanks. A name longer than 13 would make the
    // unsigned difference wrap around, and this padding would have to change with it.
    const std::string sLine = std::string(c.szName) + std::string(13 - strlen(c.szName), ' ') + ": ";
    // The line feed in front ties the match to the start of a line; the first row of each section
    // has one too, from the rule under its heading.
    EXPECT_EQ(sOut.find("\n" + sLine) != std::string::npos, !c.fInvisible) << c.szName;
  }
}

TEST_F(Dispatch, OnTheFlyCommandRunsDuringASearchAndIsRemoved) {
  // A semicolon separates commands, so this queues two lines and the call below serves the first.
  PushNewInput("help sd;force");
  TRACE_CAPTURE capture;
  ParseUserInput(TRUE);
  EXPECT_EQ(capture.Out(), "sd           : Set engine maximum search depth\n");
  EXPECT_FALSE(IsTimerFlagSet(TIMER_STOP));
  ASSERT_NE(PeekNextInput(), nullptr);
  EXPECT_STREQ(PeekNextInput(), "force");
  EXPECT_EQ(PendingInputEvents.load(), 1);
}

TEST_F(Dispatch, ComplexCommandStopsTheSearchAndStaysQueued) {
  // Any mode other than FORCE_MODE will do: it shows whether the force command has run.
  g_Options.eGameMode = I_PLAY_BLACK;
  PushNewInput("  force now\n");
  TRACE_CAPTURE capture;
  ParseUserInput(TRUE);
  EXPECT_EQ(capture.Out(), "COMPLEX INPUT --> stop searching now\n");
  EXPECT_TRUE(IsTimerFlagSet(TIMER_STOP));
  ASSERT_NE(PeekNextInput(), nullptr);
  EXPECT_STREQ(PeekNextInput(), "  force now\n") << "the queued text must be intact";
  EXPECT_EQ(PendingInputEvents.load(), 1);
  EXPECT_EQ(g_Options.eGameMode, I_PLAY_BLACK) << "not served under the search";

  // After the search the main loop serves it.
  capture.Clear();
  // The same queued line, now served with the searching flag clear, takes effect and leaves the
  // queue.
  ParseUserInput(FALSE);
  EXPECT_EQ(capture.Out(), "");
  EXPECT_EQ(g_Options.eGameMode, FORCE_MODE);
  EXPECT_EQ(PendingInputEvents.load(), 0);
}

TEST_F(Dispatch, CommentsAndUnknownWordsAreRemovedDuringASearch) {
  // This makes four queue entries: a comment, a blank line, an unknown word and a command. The
  // three calls below remove one entry each, and none of them may stop the search.
  PushNewInput("# note;   ;bogus;help sd");
  TRACE_CAPTURE capture;
  ParseUserInput(TRUE);
  ParseUserInput(TRUE);
  ParseUserInput(TRUE);
  EXPECT_EQ(capture.Out(), "Error (unknown command): bogus\n");
  EXPECT_FALSE(IsTimerFlagSet(TIMER_STOP));
  EXPECT_STREQ(PeekNextInput(), "help sd");
  ParseUserInput(TRUE);
  EXPECT_EQ(PeekNextInput(), nullptr);
  capture.Clear();
  ParseUserInput(TRUE);  // nothing queued: nothing happens
  EXPECT_EQ(capture.Out(), "");
}

TEST_F(Dispatch, QuitStopsASearchAtOnceAndWaitsForTheLinesBeforeIt) {
  PushNewInput("help sd;quit;help st");
  TRACE_CAPTURE capture;
  // Quit is found although help sd stands before it. The search is told to stop, and no line is
  // served yet.
  ParseUserInput(TRUE);
  EXPECT_EQ(capture.Out(), "") << "during a search quit comes first";
  EXPECT_TRUE(IsTimerFlagSet(TIMER_STOP));
  // Outside the search the lines keep their order: help sd is served first, and then quit is the
  // next line, which is what IsQuitDue reports.
  ParseUserInput(FALSE);
  EXPECT_EQ(capture.Out(), "sd           : Set engine maximum search depth\n");
  EXPECT_TRUE(IsQuitDue());
  ParseUserInput(FALSE);  // the quit handler; "help st" was never queued
  EXPECT_EQ(capture.Out(), "sd           : Set engine maximum search depth\n");
}

TEST_F(Dispatch, HandlerGetsTheTypedWordOfALineOfManyWords) {
  // The not-implemented handler echoes argv[0]: it is the word as typed,
  // and at most 32 words never overrun the array.
  std::string sLine = "  HINT";
  for (int i = 0; i < 100; i++) sLine += " {x\"";
  sLine += "\n";
  EXPECT_EQ(Serve(sLine.c_str()), "Error (not implemented): HINT\n");
}

}  // namespace
