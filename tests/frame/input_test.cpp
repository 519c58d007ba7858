/*
 * Checks how text pushed into the input queue is cut into pieces, how those pieces are taken out
 * again, and how raw lines are read from a stream. The queue tests push text, which splits at
 * semicolons outside quotes, and drain it either by peeking and removing or through the read that
 * waits for a line. The pending count and the exit flag are shared by the whole process, so the
 * fixture resets the input system around each test. The stream tests use no queue: they compare
 * the line reader's status and buffer with a table.
 */
#include "frame/input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frame/cmdline.h"
#include "support/trace_capture.h"

namespace {

// A fresh, empty queue with its semaphore for every test.
class InputQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SystemDependentInitialization(), TRUE);
    // Has to be emptied before the init below, which would otherwise queue a leftover command
    // ahead of the test's own lines.
    szInitialCommand[0] = '\0';
    _ResetInputSystem();
    _InitInputSystemCommonCode();
  }
  void TearDown() override { _ResetInputSystem(); }

  // Every queued line, in order, without removing any.
  static std::vector<std::string> Queued() {
    std::vector<std::string> lines;
    // Each line is taken off as it is collected, so the queue is empty afterwards and a test can
    // push the next text at once.
    while (const char* sz = PeekNextInput()) {
      lines.emplace_back(sz);
      RemoveExaminedInput(sz);
    }
    return lines;
  }
};

TEST_F(InputQueue, SemicolonsSplitALineIntoPieces) {
  PushNewInput("new;force;go\n");
  // The count is of pieces, not of pushes: one line with two semicolons adds 3, and its line feed
  // stays with the last piece.
  EXPECT_EQ(PendingInputEvents.load(), 3);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"new", "force", "go\n"}));
  EXPECT_EQ(PendingInputEvents.load(), 0);
  EXPECT_EQ(g_fExitProgram.load(), FALSE);
}

// A quote switches protection on and the next one switches it off. In x";"y;z the first semicolon
// lies between the two quotes and stays, while the second comes after the closing quote and
// splits. Empty text still gives one empty piece, but a final semicolon adds none.
TEST_F(InputQueue, SplittingCases) {
  struct Case {
    const char* szText;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"name \"a;b\" c;post", {"name \"a;b\" c", "post"}},  // quoted semicolon, quotes kept
      {"a;", {"a"}},                                      // nothing after the last semicolon
      {"a;;b", {"a", "", "b"}},
      {";", {""}},
      {"", {""}},
      {"\"open;quote", {"\"open;quote"}},                 // a lone quote protects the rest
      {"x\";\"y;z", {"x\";\"y", "z"}},
  };
  for (const Case& c : cases) {
    PushNewInput(c.szText);
    EXPECT_EQ(Queued(), c.pieces) << c.szText;
  }
}

// Leading blanks and letter case do not matter. The quit piece itself is queued, and "go" and
// "new" behind it are dropped.
TEST_F(InputQueue, QuitSetsTheExitFlagAndStopsQueueing) {
  PushNewInput("post;   QUIT now;go;new\n");
  EXPECT_EQ(g_fExitProgram.load(), TRUE);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"post", "   QUIT now"}));
}

TEST_F(InputQueue, AnyWordBeginningWithQuitCounts) {
  PushNewInput("\tquitter\n");
  EXPECT_EQ(g_fExitProgram.load(), TRUE);
}

TEST_F(InputQueue, QuitOnlyAtTheStartOfAPiece) {
  PushNewInput("say quit;qui t\n");
  EXPECT_EQ(g_fExitProgram.load(), FALSE);
  EXPECT_EQ(PendingInputEvents.load(), 2);
}

// Four pieces are queued here, two of them empty. The skipped ones must be counted off as well, or
// the count would not be 0 after two reads.
TEST_F(InputQueue, ReadNextInputSkipsEmptyPiecesAndKeepsOrder) {
  PushNewInput(";;first;second");
  OWNED_TEXT p1 = ReadNextInput();
  ASSERT_TRUE(p1);
  EXPECT_STREQ(p1.get(), "first");
  OWNED_TEXT p2 = ReadNextInput();
  ASSERT_TRUE(p2);
  EXPECT_STREQ(p2.get(), "second");
  EXPECT_EQ(PendingInputEvents.load(), 0);
}

TEST_F(InputQueue, LinesBeforeQuitAreReadThenNothing) {
  PushNewInput("post;quit;help");
  EXPECT_TRUE(g_fExitProgram.load());
  // The flag is set as soon as the text is pushed, but quitting is due only when the quit line has
  // reached the head of the queue.
  EXPECT_FALSE(IsQuitDue()) << "a line queued before quit is still waiting";
  OWNED_TEXT pLine = ReadNextInput();
  ASSERT_TRUE(pLine);
  EXPECT_STREQ(pLine.get(), "post");
  EXPECT_TRUE(IsQuitDue());
  EXPECT_FALSE(ReadNextInput()) << "the quit line ends the reading; nothing after it was queued";
}

TEST_F(InputQueue, InitialCommandIsQueuedAndEmptied) {
  // The fixture has already run the init with an empty command, so it is undone and repeated here
  // with a command in place.
  _ResetInputSystem();
  TRACE_CAPTURE capture;
  strcpy(szInitialCommand, "help;version\r\n");
  _InitInputSystemCommonCode();
  EXPECT_EQ(capture.Out(), "INPUT SYSTEM INIT: Pushing \"help;version\r\n\"\n");
  EXPECT_STREQ(szInitialCommand, "");
  EXPECT_EQ(Queued(), (std::vector<std::string>{"help", "version\r\n"}));
}

// A second removal that went by position instead of by pointer would take "b" too.
TEST_F(InputQueue, RemoveExaminedInputTakesOnlyThatLine) {
  PushNewInput("a;b");
  const char* szHead = PeekNextInput();
  ASSERT_NE(szHead, nullptr);
  RemoveExaminedInput(szHead);
  RemoveExaminedInput(szHead);  // no longer the head: nothing happens
  EXPECT_EQ(Queued(), (std::vector<std::string>{"b"}));
}

TEST_F(InputQueue, ReaderWaitsForALineFromAnotherThread) {
  std::thread producer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PushNewInput("late\n");
  });
  OWNED_TEXT pLine = ReadNextInput();
  // Joined before the first ASSERT, because a failed ASSERT returns at once and destroying a
  // joinable std::thread terminates the process.
  producer.join();
  ASSERT_TRUE(pLine);
  EXPECT_STREQ(pLine.get(), "late\n");
}

TEST_F(InputQueue, EveryPieceKeepsTheTimeItsLineWasRead) {
  PushNewInput("time 500;otim 400", 1234.5);
  PushNewInput("e2e4");
  // Starts at a value no line carries, so the first check shows that the read has written the
  // time.
  double dReadTime = -1;
  OWNED_TEXT pLine = ReadNextInput(&dReadTime);
  EXPECT_STREQ(pLine.get(), "time 500");
  EXPECT_EQ(dReadTime, 1234.5);
  pLine = ReadNextInput(&dReadTime);
  EXPECT_STREQ(pLine.get(), "otim 400");
  EXPECT_EQ(dReadTime, 1234.5);
  pLine = ReadNextInput(&dReadTime);
  EXPECT_STREQ(pLine.get(), "e2e4");
  EXPECT_EQ(dReadTime, 0) << "a line the engine queues itself has no read time";
}

}  // namespace

namespace {

// Standard input line by line: a line that does not fit the line buffer is
// read to its end and refused, so that its tail is never a line of its own.
TEST(InputLines, LongLinesAreRefusedAsAWhole) {
  const std::string sFits(INPUT_PIECE_CHARS, 'a');
  // The 300 x's end in "e7e5", so a tail split off as a line of its own would read as a move.
  const std::string sText = "e2e4\n" + std::string(300, 'x') + "e7e5\n" + sFits + "\n" + sFits + "\r\n" + sFits +
                            "b\r\n\n#" + std::string(400, 'c') + "\nlast";
  // The stream reads the string's own bytes, so sText has to outlive it. Mode "r" does not write
  // through the cast pointer.
  FILE* pStream = fmemopen(const_cast<char*>(sText.data()), sText.size(), "r");
  ASSERT_NE(pStream, nullptr);
  // For a refused line the buffer keeps the first INPUT_PIECE_CHARS characters, so a long "#ccc"
  // line can still be recognised as a comment.
  const struct {
    INPUT_LINE_STATUS eStatus;
    std::string sLine;
  } expected[] = {
      {INPUT_LINE_READ, "e2e4"},
      {INPUT_LINE_TOO_LONG, std::string(INPUT_PIECE_CHARS, 'x')},
      {INPUT_LINE_READ, sFits},
      {INPUT_LINE_READ, sFits},  // the carriage return after a full line is its end
      {INPUT_LINE_TOO_LONG, sFits},
      {INPUT_LINE_READ, ""},
      {INPUT_LINE_TOO_LONG, "#" + std::string(INPUT_PIECE_CHARS - 1, 'c')},
      {INPUT_LINE_READ, "last"},  // no line feed before the end
      {INPUT_LINE_END, ""},
  };
  // One more than the longest accepted line, for the terminating null.
  char szLine[INPUT_PIECE_CHARS + 1];
  for (size_t i = 0; i < std::size(expected); i++) {
    EXPECT_EQ(ReadInputLine(pStream, szLine), expected[i].eStatus) << "line " << i;
    EXPECT_EQ(std::string(szLine), expected[i].sLine) << "line " << i;
  }
  fclose(pStream);
}

TEST(InputLines, CommentLines) {
  for (const char* sz : {"#", "# help", "   // x", "//", "\t#x"}) EXPECT_TRUE(IsCommentLine(sz)) << sz;
  for (const char* sz : {"", "help # x", "/ /", "x#"}) EXPECT_FALSE(IsCommentLine(sz)) << sz;
}

}  // namespace
