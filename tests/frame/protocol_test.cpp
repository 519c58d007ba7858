// The protocol's handshake, its informing commands, ping and moves named
// with usermove, served through the dispatcher.
#include "frame/protocol.h"

#include <gtest/gtest.h>

#include <string>

#include "base/options.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "frame/ping.h"
#include "game/gamelist.h"
#include "movegen/san.h"
#include "position/move.h"
#include "search/timer.h"
#include "support/dispatcher_fixture.h"
#include "support/trace_capture.h"

namespace {

// Feeds protocol lines to the dispatcher in two ways: ServeLines serves them as the main loop
// would, between searches, and ServeDuringSearch as a running search does. No search actually
// runs; tests set PonderingNow and ThinkingNow by hand and then look at the output, the game list
// and the TIMER_STOP flag to see how a line was handled.
class Protocol : public DISPATCHER_TEST {
 protected:
  // Serves the head line as the search's input poll does.
  static std::string ServeDuringSearch(const char* szLine) {
    // The capture has to exist before the line is parsed, or the reply would be lost. TRUE tells
    // ParseUserInput that a search is running, which makes it defer or stop where it would
    // otherwise act.
    TRACE_CAPTURE capture;
    PushNewInput(szLine);
    ParseUserInput(TRUE);
    return capture.Out();
  }
  // Counts half moves by walking the game's list, so 1. e4 e5 2. Nf3 gives 3, and an empty game
  // gives 0.
  static ULONG MovesPlayed() {
    ULONG u = 0;
    for (const GAME_MOVE* p = g_GameData.pFirstMove; p; p = p->pNext) u++;
    return u;
  }
};

TEST_F(Protocol, HandshakeAnnouncesEveryFeatureWithDoneLast) {
  EXPECT_EQ(ServeLines("xboard"), "\n\n");
  EXPECT_EQ(g_Options.Xboard, TRUE);
  const std::string sFeatures = ServeLines("protover 2");
  // Everything before the first dialog option is fixed text and compared exactly. done=0 has to
  // lead it: it asks the interface to wait for the rest instead of going on after its timeout.
  EXPECT_EQ(sFeatures.substr(0, sFeatures.find("feature option=")),
            "feature done=0\n"
            "feature sigint=0 sigterm=0 myname=\"brenvik 1.00\" ping=1 setboard=1 playother=1 usermove=1 "
            "colors=0 time=1 analyze=1 reuse=1 memory=1 smp=1 egt=\"gaviota\" variants=\"normal\" nps=0 debug=1 exclude=1\n");
  // Then one line per dialog option, and done=1 last.
  EXPECT_NE(sFeatures.find("\nfeature option=\"Hash -spin "), std::string::npos) << sFeatures;
  EXPECT_NE(sFeatures.find("\nfeature option=\"ResignThreshold -spin 0 -10000 0\"\n"), std::string::npos);
  // find gives the first "done=1", and its place must be the start of the last line. One check
  // thus shows both that it comes last and that it occurs once.
  EXPECT_EQ(sFeatures.find("done=1"), sFeatures.size() - std::string("done=1\n").size()) << sFeatures;
  EXPECT_EQ(ServeLines("protover"), sFeatures) << "whatever the version";
  // The interface's answers need none.
  EXPECT_EQ(ServeLines("accepted ping;rejected usermove;accepted done"), "");
  // Cleared first, so that the check below can only pass if WinBoard sets it again.
  g_Options.Xboard = FALSE;
  EXPECT_EQ(ServeLines("WinBoard"), "\n\n");
  EXPECT_EQ(g_Options.Xboard, TRUE);
}

// Under an accepted debug feature: the protocol's lines as they are,
// every other line marked.
TEST_F(Protocol, DiagnosticLinesAreMarkedForTheInterface) {
  struct CASE {
    const char* szLine;
    bool fMarked;
  };
  // Many of the marked lines come close to a protocol line. "movement" begins with move but has no
  // blank after it, "12" has only the first of the four numbers of a thinking line, and " 7-
  // -0.35" has a dash after the depth. A line that already begins with # must not get a second
  // mark.
  const CASE rgCases[] = {
      {"move e2e4\n", false}, {"feature done=1\n", false}, {"pong 3\n", false}, {"tellics resign\n", false},
      {"tellothers d5\n", false}, {"telluser hi\n", false}, {"tellusererror Illegal position\n", false},
      {"Error (unknown command): x\n", false}, {"Illegal move: e2e5\n", false}, {"resign\n", false},
      {"1-0 {White mates}\n", false}, {"0-1 {x}\n", false}, {"1/2-1/2 {x}\n", false},
      {" 7    -35   123 123456       Nf3 d5\n", false}, {"12 100001  6150 1 Qh7#\n", false},
      {"\n", false}, {"# already\n", false}, {"The root position is: 8/8\n", true},
      {"COMPLEX INPUT --> stop searching now\n", true}, {"movement\n", true}, {"Hashing percentages\n", true},
      {"search threads 2 (1 helpers)\n", true}, {"             0 threat, 0 zug\n", true},
      {" 7- -0.35  00:01.234\n", true}, {"12\n", true},
  };
  for (const CASE& c : rgCases) {
    // A null pointer means that the line goes out as it is.
    const char* szPrefix = XboardDiagnosticPrefix(c.szLine);
    EXPECT_EQ(szPrefix != nullptr, c.fMarked) << c.szLine;
    if (szPrefix) {
      EXPECT_STREQ(szPrefix, "# ");
    }
  }
  // Accepted, every line a handler prints goes through it, line by line.
  ServeLines("accepted debug");
  // Only the help text gets the mark; the pong and the error are protocol lines and pass
  // unchanged.
  EXPECT_EQ(ServeLines("ping 1;help sd;nonsense"),
            "pong 1\n# sd           : Set engine maximum search depth\nError (unknown command): nonsense\n");
  ServeLines("rejected debug");
  EXPECT_EQ(ServeLines("help sd"), "sd           : Set engine maximum search depth\n");
}

TEST_F(Protocol, NameAndRatingGoToThePlayersRecords) {
  // With the engine black, the opponent's record is WHITE's, which is where the names below must
  // land.
  ServeLines("new");  // the engine plays black
  // Only the first argument is taken. The quotes make John Smith one argument, so the word after
  // it is dropped; without quotes the name stops at John.
  EXPECT_EQ(ServeLines("name \"John Smith\" ignored"), "");
  ASSERT_NE(g_GameData.sHeader.sPlayer[WHITE].szName, nullptr);
  EXPECT_STREQ(g_GameData.sHeader.sPlayer[WHITE].szName, "\"John Smith\"") << "the quotes stay";
  ServeLines("name John Smith");
  EXPECT_STREQ(g_GameData.sHeader.sPlayer[WHITE].szName, "John");
  EXPECT_STREQ(g_GameData.sHeader.sPlayer[BLACK].szName, "brenvik");
  EXPECT_EQ(ServeLines("rating 2400 1850"), "");
  EXPECT_EQ(g_GameData.sHeader.sPlayer[BLACK].uRating, 2400u) << "the engine's rating comes first";
  EXPECT_EQ(g_GameData.sHeader.sPlayer[WHITE].uRating, 1850u);
  // Both numbers have to be good before either is stored. In "rating abc 1500" the second one is
  // valid, yet WHITE's 1850 must not become 1500.
  for (const char* szBad : {"rating", "rating 2400", "rating abc 1500", "rating 2400 -5", "rating 24x0 1500"}) {
    EXPECT_EQ(ServeLines(szBad), "Error (bad usage): rating\n") << szBad;
    EXPECT_EQ(g_GameData.sHeader.sPlayer[BLACK].uRating, 2400u) << szBad;
    EXPECT_EQ(g_GameData.sHeader.sPlayer[WHITE].uRating, 1850u) << szBad;
  }
  // When the engine plays white the opponent is black.
  ServeLines("go;name Other;rating 2500 2000");
  EXPECT_STREQ(g_GameData.sHeader.sPlayer[BLACK].szName, "Other");
  EXPECT_STREQ(g_GameData.sHeader.sPlayer[WHITE].szName, "brenvik");
  EXPECT_EQ(g_GameData.sHeader.sPlayer[WHITE].uRating, 2500u);
  EXPECT_EQ(g_GameData.sHeader.sPlayer[BLACK].uRating, 2000u);
  // Without a name: an interface that announces itself so.
  EXPECT_EQ(ServeLines("name"), "\n\n");
  EXPECT_EQ(g_Options.Xboard, TRUE);
}

TEST_F(Protocol, InformingCommandsAndFlags) {
  struct Case {
    const char* szLine;
    const char* szOutput;
  };
  // An empty output means the line was accepted in silence. "variant normal" is one of these,
  // while any unsupported variant also has to abort the game.
  const Case cases[] = {
      {"computer", "tellics +alias whisper kib\n"},
      {"rated", ""},
      {"unrated", ""},
      {"draw", ""},
      {"hint", "Error (not implemented): hint\n"},
      {"variant suicide", "Error (not implemented): variant\ntellics abort\n"},
      {"variant normal", ""},
      {"usermove", "Error (missing move): usermove\n"},
      {".", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ServeLines(c.szLine), c.szOutput) << c.szLine;
  // rfind with position 0 matches only at the very start, so this checks the beginning of the
  // reply and leaves the rest of it open.
  EXPECT_EQ(ServeLines("edit").rfind("Error (obsolete command): edit\n\n", 0), 0u);
  const std::string sRandom = ServeLines("random");
  ASSERT_FALSE(sRandom.empty());
  // The first character that is no digit must be the last one, the line's end: the reply is one
  // number alone on its line.
  EXPECT_EQ(sRandom.find_first_not_of("0123456789"), sRandom.size() - 1) << sRandom;
  ServeLines("analyze");
  EXPECT_EQ(ServeLines("."), "\n") << "the status request of analyze mode";

  // Each pair is switched off and then on, so both directions are seen whatever the fixture's
  // defaults are.
  ServeLines("nopost;easy");
  EXPECT_EQ(g_Options.PostLines, FALSE);
  EXPECT_EQ(g_Options.ThinkOnOpponentsTime, FALSE);
  ServeLines("post;hard");
  EXPECT_EQ(g_Options.PostLines, TRUE);
  EXPECT_EQ(g_Options.ThinkOnOpponentsTime, TRUE);
}

TEST_F(Protocol, PingIsAnsweredAfterTheLinesBeforeIt) {
  // The first undo takes back e4 and the second finds nothing left, so its error must come out
  // between pong 2 and pong 3. The last ping has no number and gets no answer.
  EXPECT_EQ(ServeLines("ping 1;e4;ping 2;undo;undo;ping 3;ping"), "pong 1\npong 2\nError (can't undo): undo\npong 3\n");
}

TEST_F(Protocol, PingWhileThinkingWaitsForTheMoveWhilePonderingItIsAnswered) {
  g_Options.PonderingNow = TRUE;
  EXPECT_EQ(ServeDuringSearch("ping 7"), "pong 7\n");
  EXPECT_FALSE(IsTimerFlagSet(TIMER_STOP)) << "pondering goes on";

  // From here the flags say that the engine thinks on its own move. Both pings are taken from the
  // queue but held back, since a pong before the move would tell the interface that the move had
  // already been sent.
  g_Options.PonderingNow = FALSE;
  g_Options.ThinkingNow = TRUE;
  EXPECT_EQ(ServeDuringSearch("ping 8"), "");
  EXPECT_EQ(ServeDuringSearch("ping 9"), "");
  EXPECT_FALSE(IsTimerFlagSet(TIMER_STOP)) << "the search goes on";
  EXPECT_EQ(PeekNextInput(), nullptr) << "the lines are taken";
  g_Options.ThinkingNow = FALSE;  // the move has been played
  TRACE_CAPTURE capture;
  // Pongs go out in the order the pings came, which lets the interface match them by number.
  SendDeferredPongs();
  EXPECT_EQ(capture.Out(), "pong 8\npong 9\n");
  SendDeferredPongs();
  // Out gives all the text captured so far, so the same text again means the second call sent
  // nothing.
  EXPECT_EQ(capture.Out(), "pong 8\npong 9\n") << "each once";
}

TEST_F(Protocol, UserMoveNamesAMoveInEveryForm) {
  // The command word is taken in either case, and the move in coordinates or in short algebraic
  // form.
  EXPECT_EQ(ServeLines("usermove e2e4;USERMOVE e7e5;usermove Nf3"), "");
  EXPECT_EQ(MovesPlayed(), 3u);
  struct Case {
    const char* szLine;
    const char* szOutput;
  };
  // Three half moves have been played, so black is to move. The refused lines must leave the
  // position alone, or the final Nf6 would not be legal; the words after it are ignored. That one
  // move brings the count to 4.
  const Case cases[] = {
      {"usermove e7e5", "Illegal move: e7e5\n"},  // not black's move any more
      {"usermove e1e8", "Illegal move: e1e8\n"},
      {"usermove @@@@", "Illegal move: @@@@\n"},  // a null move is refused too
      {"usermove help", "Illegal move: help\n"},   // named a move, never served as a command
      {"g1f3", "Illegal move: g1f3\n"},            // and the same replies without the name
      {"Nf6 extra words", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ServeLines(c.szLine), c.szOutput) << c.szLine;
  EXPECT_EQ(MovesPlayed(), 4u);
}

TEST_F(Protocol, UserMoveWhilePonderingConvertsOrStops) {
  g_Options.PonderingNow = TRUE;
  // The prediction is stored as a move of the root position, so e2e4 matches it although it was
  // written as e4.
  g_Options.MoveToPonder = ParseSanMove("e4", GetRootPosition());
  EXPECT_EQ(ServeDuringSearch("usermove e2e4"), "PREDICTED MOVE PLAYED --> converting to search\n");
  // The same search goes on, now as thinking on the engine's own move, so the stop flag must stay
  // clear.
  EXPECT_EQ(g_Options.ThinkingNow, TRUE);
  EXPECT_FALSE(IsTimerFlagSet(TIMER_STOP));

  // The first line turned pondering into thinking; the flags are set back by hand to try a move
  // other than the predicted e4.
  g_Options.PonderingNow = TRUE;
  g_Options.ThinkingNow = FALSE;
  EXPECT_EQ(ServeDuringSearch("usermove d2d4"), "NONPREDICTED MOVE PLAYED --> stop pondering now\n");
  EXPECT_TRUE(IsTimerFlagSet(TIMER_STOP));
  EXPECT_EQ(MovesPlayed(), 1u);
  // Served again after the search: it is not a move of the new position,
  // and it must not read as a refusal of the move the interface made.
  EXPECT_EQ(ServeLines(""), "");
  EXPECT_EQ(MovesPlayed(), 1u);
}

TEST_F(Protocol, NoCommandWordReadsAsAMove) {
  // Moves are accepted without usermove, so a command whose name read as a move could be taken for
  // one. Walking the whole table makes this check cover commands added later too.
  for (const COMMAND& command : g_Commands) {
    EXPECT_EQ(LooksLikeMove(command.szName), NOT_MOVE_TEXT) << command.szName;
  }
}

}  // namespace
