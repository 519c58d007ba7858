// Typed input and the command dispatcher, on the real binary.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine_process.h"

namespace {

// The tests feed text to the engine and compare what it prints. The replies to help sd and help st
// are one fixed line each, so these commands serve as probes: the output shows which commands ran,
// how often and in what order. Tests about how the process ends go through RunEngine, check the
// exit with EndedWith first and only then look at the output. The exact comparisons break when
// either help text changes in the engine, so both must be kept in step.
const char* const HELP_SD = "sd           : Set engine maximum search depth\n";
const char* const HELP_ST = "st           : Set the engine search time\n";

TEST(Input, HelpForOneCommand) {
  EXPECT_EQ(Served("help sd\n"), HELP_SD);
  EXPECT_EQ(Served("help ping\n"), "") << "invisible commands are not listed";
}

TEST(Input, HelpListsBothSections) {
  const std::string sOut = Served("help\n");
  // A backward search that starts at position 0 can only match there, so this tests for a prefix.
  EXPECT_EQ(sOut.rfind("xboard/WinBoard protocol support commands:\n------------------------------------------\n", 0), 0u);
  EXPECT_NE(sOut.find("\nInternal engine commands:\n-------------------------\n"), std::string::npos);
  EXPECT_NE(sOut.find(HELP_SD), std::string::npos);
  EXPECT_NE(sOut.find("quit         : Exit the engine\n"), std::string::npos);
  for (const char* szInvisible : {"accepted", "bestmove", "edit ", "ping", "protover", "psqt", "random",
                                  "winboard", "xboard "}) {
    // The newline in front ties the name to the start of a line, so the same word inside a
    // description does not count.
    EXPECT_EQ(sOut.find(std::string("\n") + szInvisible), std::string::npos) << szInvisible;
  }
}

TEST(Input, VersionPrintsTheBanner) {
  const std::string sOut = Served("version\n");
  // Only the start is compared, because the build date follows.
  EXPECT_EQ(sOut.rfind("Brenvik 1.00 (built on ", 0), 0u) << sOut;
  EXPECT_NE(sOut.find("    IID R-factor: 2 ply\n"), std::string::npos);
}

TEST(Input, ThreeCommandsOnOneLineAreServedInOrder) {
  EXPECT_EQ(Served("help st;help sd;help st\n"), std::string(HELP_ST) + HELP_SD + HELP_ST);
}

TEST(Input, QuotedSemicolonDoesNotSplit) {
  // A split inside the quotes would make the rest a command of its own, and the exact comparison
  // leaves no room for another reply.
  EXPECT_EQ(Served("frob \"a;b\" c;help sd\n"),
            std::string("Error (unknown command): frob\n") + HELP_SD);
}

TEST(Input, CommentLinesPrintNothing) {
  EXPECT_EQ(Served("# help sd\n   // help sd\n#\n//\nhelp st\n"), HELP_ST);
}

// A line longer than 255 characters is refused as a whole (a comment without
// a word): its tail never runs as a command of its own.
TEST(Input, LongLineIsRefusedAsAWhole) {
  const std::string sLong(300, 'x');
  // The reply quotes the first 32 characters of the refused line, then three dots.
  EXPECT_EQ(Served(sLong + "\nhelp sd\n"), "Error (line too long): " + std::string(32, 'x') + "...\n" + HELP_SD);
  // The tails e2e4 and d2d4 would be legal first moves, so an empty move list shows that neither
  // was played.
  EXPECT_EQ(Served("#" + sLong + "e2e4\n//" + sLong + "d2d4\ndump moves\n"), "\twhite\tblack\n\t-----\t-----\n\n");
  // "help sd;" takes 8 of the 32 quoted characters, which leaves 24 for the x's. Its help text is
  // missing from the output: the length is judged before the line is split.
  EXPECT_EQ(Served("help sd;" + sLong + ";e2e4\ndump moves\n"),
            "Error (line too long): help sd;" + std::string(24, 'x') + "...\n\twhite\tblack\n\t-----\t-----\n\n");
  // 255 characters still make a line, also with a carriage return after them.
  const std::string sFits = "help sd" + std::string(248, ' ');
  // 7 characters and 248 spaces make exactly 255.
  EXPECT_EQ(Served(sFits + "\n" + sFits + "\r\n"), std::string(HELP_SD) + HELP_SD);
}

TEST(Input, NotImplementedCommand) {
  EXPECT_EQ(Served("hint\n"), "Error (not implemented): hint\n");
}

TEST(Input, QuitInCapitalsAfterSpacesEndsTheEngine) {
  ENGINE_OPTIONS options;
  options.sInput = "   QUIT\n";
  options.eStdin = STDIN_AFTER_INPUT::KEEP_OPEN;  // only quit can end it
  options.dTimeoutSeconds = 30;
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  // Without this message the end came from quit and not from a closed stdin.
  EXPECT_EQ(run.sOut.find("end-of-file"), std::string::npos);
  EXPECT_NE(run.sOut.find("MAIN THREAD: thread terminating.\n"), std::string::npos);
}

TEST(Input, CommandsBeforeAFinalQuitAreServed) {
  ENGINE_OPTIONS options;
  options.sInput = "help sd\nhelp st\nquit\nhelp sd\n";
  options.eStdin = STDIN_AFTER_INPUT::KEEP_OPEN;  // only quit can end it
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(CommandOutput(run), std::string(HELP_SD) + HELP_ST) << "nothing after quit is served";
  const ENGINE_RUN batch = RunEngine({"--batch", "--command", "help sd;quit;help st"}, "");
  ASSERT_TRUE(EndedWith(batch, 0));
  // In batch mode the pushed command line is echoed first, with a line ending added.
  EXPECT_EQ(CommandOutput(batch), std::string("INPUT SYSTEM INIT: Pushing \"help sd;quit;help st\r\n\"\n") + HELP_SD);
}

TEST(Input, EndOfInputServesWhatIsQueuedThenEnds) {
  std::string sInput;
  for (int i = 0; i < 20; i++) sInput += "help sd\n";
  const ENGINE_RUN run = RunEngine({}, sInput);
  ASSERT_TRUE(EndedWith(run, 0));
  std::string sExpected;
  for (int i = 0; i < 20; i++) sExpected += HELP_SD;
  // The exact comparison catches a repeated line as well as a lost one.
  EXPECT_EQ(CommandOutput(run), sExpected) << "no line may be lost at end of file";
  EXPECT_NE(run.sOut.find("INPUT THREAD: got end-of-file on stdin, exiting.\n"), std::string::npos);
}

TEST(Input, NastyInputNeverCrashes) {
  std::string sInput;
  sInput += std::string(5000, 'a') + "\n";                 // over-long line
  sInput += "\"\n";                                          // lone quote
  sInput += "help {sd\n";                                    // unmatched brace
  sInput += "}}}{{{ \"\"\" ;;; \"\n";
  for (int i = 0; i < 40; i++) sInput += "w ";                // more than 32 words
  sInput += "\n";
  sInput += "help";
  for (int i = 0; i < 40; i++) sInput += " sd";
  sInput += "\n";
  sInput += "\xff\xfe\x80 caf\xc3\xa9 \x01\x02\x7f\n";       // non-ASCII and control bytes
  // The explicit length of 9 is needed: without it the string would stop at the NUL and lose the
  // newline too.
  sInput += std::string("he\0lp sd\n", 9);                   // a NUL byte
  sInput += std::string("\0\0\0\n", 4);
  sInput += "%s%n%x %p\n";                                   // format directives
  sInput += "help sd\n";
  const ENGINE_RUN run = RunEngine({}, sInput);
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sOut = CommandOutput(run);
  // The directives must come back unchanged, as they would not if the word were used as a format.
  EXPECT_NE(sOut.find("Error (unknown command): %s%n%x\n"), std::string::npos);
  EXPECT_NE(sOut.find("Error (unknown command): \"\n"), std::string::npos);
  EXPECT_NE(sOut.find("Error (unknown command): he\n"), std::string::npos)
      << "a line ends at a NUL byte";
  // "help sd sd sd ..." lists sd once, and the last line again.
  EXPECT_EQ(sOut.find(HELP_SD), sOut.rfind(HELP_SD, sOut.size() - strlen(HELP_SD) - 1));
  // The backward search above starts one character before this last reply, so together the two
  // checks demand exactly two help texts, the second one closing the output.
  EXPECT_EQ(sOut.substr(sOut.size() - strlen(HELP_SD)), HELP_SD);
}

}  // namespace
