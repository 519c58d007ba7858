// Damaged and hostile input: random Polyglot books (keys of the probed
// position, random moves and weights, sorted or not, cut) play only legal
// moves, and real games with bytes changed, dropped or doubled either
// replay or fail alone with one line, reading nothing beyond their text.
// Seeded and bounded, so it runs in every test run and under the
// sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/polyglot.h"
#include "game/gamelist.h"
#include "game/pgn.h"
#include "movegen/generate.h"
#include "support/book_fixture.h"
#include "support/file_bytes.h"
#include "support/positions.h"
#include "support/trace_capture.h"

namespace {

std::mt19937* g_pRandom = nullptr;
ULONG FuzzRandom() { return static_cast<ULONG>((*g_pRandom)()); }

using DamagedInput = BookFixture;

TEST_F(DamagedInput, RandomPolyglotBooksPlayOnlyLegalMoves) {
  std::mt19937 random(0x9017);
  g_pRandom = &random;
  SetBookRandomSource(FuzzRandom);
  const POSITION& pos = *GetRootPosition();
  auto ctx = ContextFor(pos);
  GenerateMoves(ctx.get(), MOVE{0}, GENERATE_FOR_PERFT);
  for (int iRound = 0; iRound < 300; iRound++) {
    std::vector<POLYGLOT_ENTRY> entries;
    const ULONG uRecords = 1 + random() % 40;
    for (ULONG i = 0; i < uRecords; i++) {
      const bool fStart = random() % 2 == 0;
      entries.push_back(POLYGLOT_ENTRY{fStart ? POLYGLOT_START_KEY : (static_cast<UINT64>(random()) << 32 | random()),
                                       static_cast<uint16_t>(random() % 3 == 0 ? random() : random() & 0x7FFF),
                                       static_cast<uint16_t>(random()), static_cast<ULONG>(random())});
    }
    std::string sBytes = PolyglotBookBytes(entries, random() % 4 != 0);
    if (random() % 5 == 0) sBytes.resize(random() % (sBytes.size() + 1));
    WriteBytes(BookPath(), sBytes);
    TRACE_CAPTURE capture;
    const MOVE mv = BookMove(&pos, BOOK_CHOOSE_MOVE | (random() % 2 ? BOOK_LIST_MOVES : 0));
    if (mv.IsNull()) continue;
    bool fGenerated = false;
    for (ULONG i = ctx->sMoveStack.uBegin[0]; i < ctx->sMoveStack.uEnd[0]; i++) {
      fGenerated = fGenerated || ctx->sMoveStack.mvf[i].mv.SameAs(mv);
    }
    EXPECT_TRUE(fGenerated) << iRound;
  }
  SetBookRandomSource(nullptr);
}

TEST_F(DamagedInput, DamagedGamesFailAloneWithOneLine) {
  const std::string sText = ReadFileBytes(std::string(BRENVIK_TEST_DATA) + "/games-small.pgn");
  ASSERT_FALSE(sText.empty());
  std::vector<std::string> games;
  {
    FILE* pFile = fmemopen(const_cast<char*>(sText.data()), sText.size(), "rb");
    PGN_STREAM stream;
    stream.Attach(pFile);
    std::string sGame;
    while (PgnReadNextGame(&stream, &sGame)) games.push_back(sGame);
    fclose(pFile);
  }
  ASSERT_EQ(games.size(), 100u);
  std::mt19937 random(0x9C4);
  const char szNoise[] = "{}()[];$%\"\\.-=+#!?0123456789abcdefghKQRBNPOxX \n\r\t\xEF\xBB\xBF\x80\xFF";
  GAME_LIST_KEEPER keeper;
  for (int iRound = 0; iRound < 400; iRound++) {
    std::string sGame = games[random() % games.size()];
    const int iChanges = 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < iChanges && !sGame.empty(); k++) {
      const size_t uAt = random() % sGame.size();
      switch (random() % 4) {
        case 0: sGame[uAt] = szNoise[random() % (sizeof(szNoise) - 1)]; break;
        case 1: sGame.erase(uAt, 1 + random() % 20); break;
        case 2: sGame.insert(uAt, 1, szNoise[random() % (sizeof(szNoise) - 1)]); break;
        default: sGame.resize(uAt); break;
      }
    }
    // Exactly the characters of the text are read: a copy without a
    // terminator shows any read beyond it to the sanitizers.
    std::vector<char> exact(sGame.begin(), sGame.end());
    TRACE_CAPTURE capture;
    const FLAG fLoaded = PgnLoadGame(std::string_view(exact.data(), exact.size()));
    EXPECT_EQ(capture.Count("Error in PGN(?)  "), fLoaded ? 0u : 1u) << iRound << ": " << capture.Text();
    // Whatever was played is a game the record can take back.
    while (GameListUndoMove()) {
    }
  }
}

}  // namespace
