#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "movegen/generate.h"
#include "base/platform.h"
#include "movegen/san.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "support/positions.h"

namespace {

TEST(San, EveryLegalSuiteMoveReadsBack) {
  ULONG uMoves = 0;
  for (const std::string& sFen : SuiteFens()) {
    const POSITION pos = PositionFromFen(sFen);
    auto ctx = ContextFor(pos);
    for (MOVE mv : LegalMoves(ctx.get())) {
      const std::string sSan = MoveToSan(mv, &pos).sz;
      ASSERT_NE(sSan, "ILLEGAL") << sFen << " " << MoveToCoordinate(mv).sz;
      const MOVE back = ParseSanMove(sSan.c_str(), &pos);
      EXPECT_TRUE(back.SameAs(mv)) << sFen << " " << MoveToCoordinate(mv).sz << " written " << sSan;
      // The same text with a check mark reads the same.
      EXPECT_TRUE(ParseSanMove((sSan + "+").c_str(), &pos).SameAs(mv)) << sSan;
      uMoves++;
    }
  }
  EXPECT_GT(uMoves, 10000u);
}

struct READ_CASE {
  const char* szFen;
  const char* szSan;
  const char* szCoordinate;  // nullptr: the text must give 0
};

TEST(San, Reading) {
  const char* szCastle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const char* szKnights = "r1bqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";
  const char* szPromote = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
  const char* szPawnTakes = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2";
  const READ_CASE cases[] = {
      {szCastle, "O-O", "e1g1"},   {szCastle, "0-0", "e1g1"},     {szCastle, "OO", "e1g1"},
      {szCastle, "o-o", "e1g1"},   {szCastle, "O-O-O", "e1c1"},   {szCastle, "0-0-0+", "e1c1"},
      {szCastle, "Kf1", "e1f1"},   {szCastle, "Rxa8", "a1a8"},    {szCastle, "Ra1a8", "a1a8"},
      // In check, or crossing an attacked square: no castling.
      {"r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1", "O-O", nullptr},
      {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "O-O", nullptr},
      {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "O-O-O", "e1c1"},
      {"r3k2r/8/8/8/8/8/3r4/R3K2R w KQkq - 0 1", "O-O-O", nullptr},
      {"r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq - 0 1", "O-O-O", "e1c1"},  // b1 may be attacked
      // Two knights can reach d7.
      {"rnbqkb1r/ppp1pppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "Nbd7", "b8d7"},
      {"rnbqkb1r/ppp1pppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "Nfd7", "f6d7"},
      {"rnbqkb1r/ppp1pppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "Nd7", nullptr},
      {"rnbqkb1r/ppp1pppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "N8d7", "b8d7"},
      {szKnights, "Nc6", nullptr},  // no knight reaches c6
      {szKnights, "Nd5", "f6d5"},
      {szKnights, "e5", "e7e5"},   {szKnights, "e6", "e7e6"},     {szKnights, "e4", nullptr},
      {szKnights, "Qe7", nullptr},  // the pawn is in the way
      {szKnights, "Ke7", nullptr},
      // En passant.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "ed6", nullptr},  // a capture needs its "x"
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "exd6", nullptr},
      // A pawn's text says whether it captures: "e4" is the push only,
      // "dxe4" the capture, with its file and nothing else.
      {szPawnTakes, "e4", nullptr},     {szPawnTakes, "e4!!", nullptr},  {szPawnTakes, "dxe4", "d5e4"},
      {szPawnTakes, "de4", nullptr},    {szPawnTakes, "xe4", nullptr},   {szPawnTakes, "d5e4", nullptr},  // coordinates
      {szPawnTakes, "dxe4!?", "d5e4"},  {szPawnTakes, "d4", "d5d4"},     {szPawnTakes, "dxd4", nullptr},
      {szPawnTakes, "c6", "c7c6"},      {szPawnTakes, "cc6", nullptr},   {szPawnTakes, "7c6", nullptr},
      {szPawnTakes, "c5?", "c7c5"},     {szPawnTakes, "c5??", "c7c5"},   {szPawnTakes, "c5?!", "c7c5"},
      {szPawnTakes, "c5!", "c7c5"},
      // A piece may capture without its "x", but never claim a capture of
      // nothing; and nothing but marks may follow the destination.
      {szKnights, "Nxd5", nullptr},     {szKnights, "Nd5zz", nullptr},   {szKnights, "Nf6d5q", nullptr},
      {"4k3/8/8/8/8/8/8/R5Kr w - - 0 1", "Kh1", "g1h1"},               // a capture without "x"
      {"4k3/8/8/8/8/8/8/R5Kr w - - 0 1", "Kxh1", "g1h1"},
      {"4k3/8/8/8/8/8/8/R5Kr w - - 0 1", "Kxh2", nullptr},
      // Promotions in all the usual spellings.
      {szPromote, "e8Q", "e7e8q"}, {szPromote, "e8=Q", "e7e8q"}, {szPromote, "e8=Q+", "e7e8q"},
      {szPromote, "e8=N", "e7e8n"}, {szPromote, "e8", nullptr},   {szPromote, "e8=K", nullptr},
      {szPromote, "e8=Q!", "e7e8q"}, {szPromote, "e8=QN", nullptr}, {szPromote, "Ke2Q", nullptr},
      // Not SAN, or nothing like a legal move.
      {szKnights, "", nullptr},    {szKnights, "x", nullptr},     {szKnights, "Zz9", nullptr},
      {szKnights, "Nf6d5d5d5d5", nullptr}, {szKnights, "\xe2\x99\x98" "f3", nullptr},
      {szKnights, "e7e5", nullptr},  // coordinate text is not SAN
      // The full origin-and-destination form must be legal too.
      {"4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "Ne2c3", nullptr},
      {"4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "Ke1d2", "e1d2"},
      // A capital piece letter names the piece, never a file: bishops on e1
      // and e3 and a knight on b1 can all reach d2.
      {"4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1", "B1d2", "e1d2"},
      {"4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1", "B3d2", "e3d2"},
      {"4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1", "Bd2", nullptr},
      {"4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1", "Nd2", "b1d2"},
      {"4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1", "Be1d2", "e1d2"},
      {"4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1", "Nb1d2", "b1d2"},
      {"4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1", "Ne1d2", nullptr},  // that is a bishop
      {"4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1", "Bb1d2", nullptr},  // and that a knight
  };
  for (const READ_CASE& c : cases) {
    const POSITION pos = PositionFromFen(c.szFen);
    const MOVE mv = ParseSanMove(c.szSan, &pos);
    if (c.szCoordinate == nullptr) {
      EXPECT_TRUE(mv.IsNull()) << c.szSan << " in " << c.szFen << " read as " << MoveToCoordinate(mv).sz;
      continue;
    }
    ASSERT_FALSE(mv.IsNull()) << c.szSan << " in " << c.szFen;
    EXPECT_EQ(std::string(MoveToCoordinate(mv).sz), c.szCoordinate) << c.szSan << " in " << c.szFen;
  }
}

TEST(San, EnPassantReadCarriesTheCapturedPawn) {
  const POSITION pos = PositionFromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const MOVE mv = ParseSanMove("exd6", &pos);
  EXPECT_EQ(mv.pCaptured(), BLACK_PAWN);
  EXPECT_TRUE(mv.IsSpecial());
  EXPECT_TRUE(mv.IsEnPassant());
}

TEST(San, EscapeFlagWhenInCheck) {
  const POSITION pos = PositionFromFen("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
  EXPECT_TRUE(ParseSanMove("Kxe2", &pos).IsEscape());
  const POSITION quiet = PositionFromFen("4k3/8/8/8/8/8/3r4/4K3 w - - 0 1");
  EXPECT_FALSE(ParseSanMove("Kxd2", &quiet).IsEscape());
}

struct WRITE_CASE {
  const char* szFen;
  const char* szMove;
  const char* szSan;
};

TEST(San, WritingChoosesTheShortestUnambiguousForm) {
  const WRITE_CASE cases[] = {
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2"},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "f1d2", "Nfd2"},
      {"4k3/8/8/6N1/8/8/8/4K1N1 w - - 0 1", "g1f3", "N1f3"},
      {"4k3/8/8/6N1/8/8/8/4K1N1 w - - 0 1", "g5f3", "N5f3"},
      {"4k3/8/8/6N1/8/8/8/4K1N1 w - - 0 1", "g5h7", "Nh7"},
      {"4k3/8/8/8/8/6N1/8/2N1K1N1 w - - 0 1", "g1e2", "Ng1e2"},
      {"4k3/8/8/8/8/6N1/8/2N1K1N1 w - - 0 1", "c1e2", "Nce2"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4e5", "e5"},
      {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8N", "exd8=N"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", "O-O"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", "O-O-O"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "a1a8", "Ra8"},
      // By file when that suffices, else by rank, else by both.
      {"4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1", "e1d2", "B1d2"},
      {"4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1", "e3d2", "B3d2"},
      {"4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1", "b1d2", "Nd2"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1b2", "Qcb2"},
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a3b2", "Q3b2"},
  };
  for (const WRITE_CASE& c : cases) {
    const POSITION pos = PositionFromFen(c.szFen);
    auto ctx = ContextFor(pos);
    const MOVE mv = FindLegalMove(ctx.get(), c.szMove);
    EXPECT_EQ(std::string(MoveToSan(mv, &pos).sz), c.szSan) << c.szFen << " " << c.szMove;
  }
}

TEST(San, CheckMarksAndIllegalMoves) {
  const POSITION pos = PositionFromFen("5k2/8/8/8/8/8/8/4K2R w K - 0 1");
  EXPECT_EQ(std::string(MoveToSan(MOVE{MOVE_WHITE_OO.uMove | MOVE_FLAG_CHECKING}, &pos).sz), "O-O+");
  auto ctx = ContextFor(pos);
  const MOVE mvRook = FindLegalMove(ctx.get(), "h1h8");
  EXPECT_EQ(std::string(MoveToSan(MOVE{mvRook.uMove | MOVE_FLAG_CHECKING}, &pos).sz), "Rh8+");
  // A move that is not legal here.
  const MOVE mvIllegal = MakeMoveValue(H1, A8, WHITE_ROOK);
  EXPECT_EQ(std::string(MoveToSan(mvIllegal, &pos).sz), "ILLEGAL");
  const POSITION pinned = PositionFromFen("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
  EXPECT_EQ(std::string(MoveToSan(MakeMoveValue(E2, C3, WHITE_KNIGHT), &pinned).sz), "ILLEGAL");
}

// The game record's SAN: "+" for a check, "#" for a mate, found by playing
// the move, whatever its flags say.
TEST(San, CheckAndMateMarksOfTheGameRecord) {
  const WRITE_CASE cases[] = {
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+"},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "h1h8", "Rh8+"},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "h1h7", "Rh7"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
      {"k7/4P3/1K6/8/8/8/8/8 w - - 0 1", "e7e8Q", "e8=Q#"},
      {"k7/4P3/1K6/8/8/8/8/8 w - - 0 1", "e7e8N", "e8=N"},
      {"4k3/8/8/8/8/8/4N3/4R1K1 w - - 0 1", "e2c3", "Nc3+"},  // discovered
      {"8/8/8/8/3pP3/8/5K2/k7 b - e3 0 1", "d4e3", "dxe3+"},   // en passant
      {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", "Qh4#"},
      {"4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1", "e1d2", "B1d2"},
  };
  for (const WRITE_CASE& c : cases) {
    const POSITION pos = PositionFromFen(c.szFen);
    auto ctx = ContextFor(pos);
    const MOVE mv = FindLegalMove(ctx.get(), c.szMove);
    EXPECT_EQ(std::string(MoveToSanWithCheckMark(mv, &pos).sz), c.szSan) << c.szFen << " " << c.szMove;
    // The flag is advisory: a move flagged as checking that does not check
    // gets no mark, and an unflagged check gets one.
    EXPECT_EQ(std::string(MoveToSanWithCheckMark(MOVE{mv.uMove | MOVE_FLAG_CHECKING}, &pos).sz), c.szSan);
    EXPECT_EQ(std::string(MoveToSanWithCheckMark(MOVE{mv.uMove & ~MOVE_FLAG_CHECKING}, &pos).sz), c.szSan);
  }
  const POSITION pinned = PositionFromFen("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
  EXPECT_EQ(std::string(MoveToSanWithCheckMark(MakeMoveValue(E2, C3, WHITE_KNIGHT), &pinned).sz), "ILLEGAL");
}

// The writers return their text by value and read moves in the calling
// thread's own scratch context, so two threads can write notation at the
// same time without seeing each other's text.
TEST(San, TwoThreadsWriteNotationAtOnce) {
  struct WORK {
    POSITION pos;
    MOVE mv;
    SCORE iScore;
    std::string sSan, sCoordinate, sSquare, sScore;
    int iWrong = 0;
  };
  auto Prepare = [](const char* szFen, const char* szMove, SCORE iScore) {
    WORK w;
    w.pos = PositionFromFen(szFen);
    auto ctx = ContextFor(w.pos);
    w.mv = FindLegalMove(ctx.get(), szMove);
    w.iScore = iScore;
    w.sSan = MoveToSan(w.mv, &w.pos).sz;
    w.sCoordinate = MoveToCoordinate(w.mv).sz;
    w.sSquare = SquareText(w.mv.cTo()).sz;
    w.sScore = ScoreToText(iScore).sz;
    return w;
  };
  WORK rgWork[2] = {Prepare("r3k3/8/8/8/8/8/8/R3K1N1 w Qq - 0 1", "g1f3", 150),
                    Prepare("4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", -32765)};
  ASSERT_NE(rgWork[0].sSan, rgWork[1].sSan);
  auto Run = [](WORK* w) {
    for (int i = 0; i < 3000; i++) {
      w->iWrong += MoveToSan(w->mv, &w->pos).sz != w->sSan;
      w->iWrong += MoveToCoordinate(w->mv).sz != w->sCoordinate;
      w->iWrong += SquareText(w->mv.cTo()).sz != w->sSquare;
      w->iWrong += ScoreToText(w->iScore).sz != w->sScore;
    }
  };
  std::thread a(Run, &rgWork[0]), b(Run, &rgWork[1]);
  a.join();
  b.join();
  EXPECT_EQ(rgWork[0].iWrong, 0) << rgWork[0].sSan;
  EXPECT_EQ(rgWork[1].iWrong, 0) << rgWork[1].sSan;
}

}  // namespace
