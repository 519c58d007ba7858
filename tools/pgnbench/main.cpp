// Reads and replays every game of a PGN file on one core and prints the
// games per second and the peak memory (make bench-pgn):
//
//     pgnbench FILE.pgn
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "base/options.h"
#include "base/platform.h"
#include "game/gamelist.h"
#include "game/pgn.h"
#include "support/engine_tables.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE.pgn\n", argv[0]);
    return 2;
  }
  EnsureEngineTables();
  g_Options.PostLines = FALSE;
  g_Options.eGameMode = FORCE_MODE;
  GameListNewGame(TRUE);
  PGN_STREAM stream;
  if (!stream.Open(argv[1])) return 1;
  unsigned long long uGames = 0, uReplayed = 0, uPlies = 0;
  // The clock starts after the tables are set up and the file is open, so neither is part of the
  // rates.
  const auto start = std::chrono::steady_clock::now();
  {
    GAME_LIST_KEEPER keeper;
    std::string sGame;
    while (PgnReadNextGame(&stream, &sGame)) {
      uGames++;
      // A game that doesn't load still counts in uGames, but adds nothing to the replayed games or
      // plies.
      if (!PgnLoadGame(sGame)) continue;
      uReplayed++;
      // The record in g_GameData holds the game just loaded, so its moves are counted before the
      // next load.
      for (const GAME_MOVE* p = g_GameData.pFirstMove; p != nullptr; p = p->pNext) uPlies++;
    }
  }
  const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  // Shifting the byte offset by 20 gives megabytes; ru_maxrss is in kilobytes on Linux, so one
  // division by 1024 is enough.
  printf("%llu games (%llu replayed, %llu plies) in %.2f s: %.0f games/s, %.0f plies/s; %llu MB read; peak memory %ld MB\n",
         uGames, uReplayed, uPlies, dSeconds, uGames / dSeconds, uPlies / dSeconds,
         static_cast<unsigned long long>(stream.Offset() >> 20), usage.ru_maxrss / 1024);
  return 0;
}
