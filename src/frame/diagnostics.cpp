#include "frame/diagnostics.h"

#include "frame/options.h"
#include "frame/text.h"
#include "frame/trace.h"
#include "game/gamelist.h"
#include "movegen/perft.h"
#include "position/fen.h"
#include "position/sig.h"
#include "search/context.h"
#include "search/timer.h"

namespace {

void DumpSizes() {
  // One row per record the engine has so far.
  Trace("sizeof(MOVE) . . . . . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(MOVE)));
  Trace("sizeof(SQUARE) . . . . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(SQUARE)));
  Trace("sizeof(POSITION) . . . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(POSITION)));
  Trace("sizeof(MOVE_STACK) . . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(MOVE_STACK)));
  Trace("sizeof(PLY_INFO) . . . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(PLY_INFO)));
  Trace("sizeof(COUNTERS) . . . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(COUNTERS)));
  Trace("sizeof(SEARCHER_THREAD_CONTEXT). . . . . %u bytes\n",
        static_cast<ULONG>(sizeof(SEARCHER_THREAD_CONTEXT)));
  Trace("sizeof(GAME_OPTIONS) . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(GAME_OPTIONS)));
  Trace("sizeof(MOVE_TIMER) . . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(MOVE_TIMER)));
  Trace("sizeof(PIECE_DATA) . . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(PIECE_DATA)));
  Trace("sizeof(VECTOR_DELTA) . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(VECTOR_DELTA)));
  Trace("sizeof(GAME_PLAYER). . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(GAME_PLAYER)));
  Trace("sizeof(GAME_HEADER). . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(GAME_HEADER)));
  Trace("sizeof(GAME_MOVE). . . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(GAME_MOVE)));
  Trace("sizeof(GAME_DATA). . . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(GAME_DATA)));
  Trace("sizeof(SEE_LIST) . . . . . . . . . . . . %u bytes\n", static_cast<ULONG>(sizeof(SEE_LIST)));
}

}  // namespace

void DumpCommand(const char*, ULONG argc, char* argv[], POSITION* pos) {
  if (argc < 2) {
    Trace("Error (missing argument)\n");
    return;
  }
  const char* szWhat = argv[1];
  if (EqualsNoCase(szWhat, "board")) {
    DumpPosition(pos);
  } else if (EqualsNoCase(szWhat, "moves")) {
    GameListDumpMoves();
  } else if (EqualsNoCase(szWhat, "pgn")) {
    GameListDumpPgn();
  } else if (EqualsNoCase(szWhat, "sizes")) {
    DumpSizes();
  }
}

void TestCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos) {
  if (argc < 2) {
    Trace("Error (missing argument)\n");
    return;
  }
  const char* szWhat = argv[1];
  if (EqualsNoCase(szWhat, "generate")) {
    TestGenerate(pos);
  } else if (EqualsNoCase(szWhat, "draw")) {
    Trace("drawcount = %u\n", GameListCountRepetitions(PositionSig(pos)));
  } else if (EqualsNoCase(szWhat, "see")) {
    TestSee(szInput, argc, argv, pos);
  }
}
