/*
 * Serves the "dump" and "test" commands, which print the engine's internal state for a developer.
 * Each handler picks a branch by the second word of the line and hands the work to the module that
 * owns the data; only the size report is built here, from a table fixed at compile time plus the
 * current hash table size. Dump is marked in the command table to run during a search, so its
 * branches must leave the game position alone, while test waits until the search has ended.
 */
#include "frame/diagnostics.h"

#include "base/options.h"
#include "base/text.h"
#include "base/trace.h"
#include "book/book.h"
#include "context.h"
#include "eval/attacks.h"
#include "frame/dna_command.h"
#include "game/gamelist.h"
#include "movegen/perft.h"
#include "position/fen.h"
#include "position/sig.h"
#include "search/hash.h"
#include "search/timer.h"

namespace {

// The records of the size report, in its order, with their labels as the
// report prints them.  Records the engine does not have yet are left out.
struct SIZE_ROW {
  // Padded with dots to 41 characters, the last a blank, so that the number printed straight after
  // it falls in the same column in each row.
  const char* szLabel;
  size_t uBytes;
};

// The sizes are compile-time constants, so the report describes this build and does not vary from
// run to run.
constexpr SIZE_ROW g_SizeRows[] = {
    {"sizeof(PAWN_HASH_ENTRY). . . . . . . . . ", sizeof(PAWN_HASH_ENTRY)},
    {"sizeof(HASH_ENTRY) . . . . . . . . . . . ", sizeof(HASH_ENTRY)},
    {"sizeof(MOVE) . . . . . . . . . . . . . . ", sizeof(MOVE)},
    {"sizeof(ATTACK_BITV). . . . . . . . . . . ", sizeof(ATTACK_BITV)},
    {"sizeof(SQUARE) . . . . . . . . . . . . . ", sizeof(SQUARE)},
    {"sizeof(POSITION) . . . . . . . . . . . . ", sizeof(POSITION)},
    {"sizeof(MOVE_STACK) . . . . . . . . . . . ", sizeof(MOVE_STACK)},
    {"sizeof(PLY_INFO) . . . . . . . . . . . . ", sizeof(PLY_INFO)},
    {"sizeof(COUNTERS) . . . . . . . . . . . . ", sizeof(COUNTERS)},
    {"sizeof(SEARCHER_THREAD_CONTEXT). . . . . ", sizeof(SEARCHER_THREAD_CONTEXT)},
    {"sizeof(GAME_OPTIONS) . . . . . . . . . . ", sizeof(GAME_OPTIONS)},
    {"sizeof(MOVE_TIMER) . . . . . . . . . . . ", sizeof(MOVE_TIMER)},
    {"sizeof(PIECE_DATA) . . . . . . . . . . . ", sizeof(PIECE_DATA)},
    {"sizeof(VECTOR_DELTA) . . . . . . . . . . ", sizeof(VECTOR_DELTA)},
    {"sizeof(GAME_PLAYER). . . . . . . . . . . ", sizeof(GAME_PLAYER)},
    {"sizeof(GAME_HEADER). . . . . . . . . . . ", sizeof(GAME_HEADER)},
    {"sizeof(GAME_MOVE). . . . . . . . . . . . ", sizeof(GAME_MOVE)},
    {"sizeof(GAME_DATA). . . . . . . . . . . . ", sizeof(GAME_DATA)},
    {"sizeof(SEE_LIST) . . . . . . . . . . . . ", sizeof(SEE_LIST)},
    // The book record is reported as the file lays it out, not padded.
    {"sizeof(BOOK_ENTRY) . . . . . . . . . . . ", BOOK_ENTRY_SIZE},
};

void DumpSizes() {
  // The cast matches the %u in the format, since size_t can be wider than ULONG and a mismatched
  // argument would be undefined behaviour.
  for (const SIZE_ROW& row : g_SizeRows) Trace("%s%u bytes\n", row.szLabel, static_cast<ULONG>(row.uBytes));
  Trace("-------------------------------------------------\n");
  // Read when the command runs. The shift by 20 divides by 1048576 and drops the remainder: 524288
  // bytes show as "~0 Mb", which is why the exact count is printed too.
  Trace("Current main hash table size . . . . . . %llu bytes (~%llu Mb)\n",
        static_cast<unsigned long long>(g_uHashTableBytes), static_cast<unsigned long long>(g_uHashTableBytes >> 20));
}

}  // namespace

// Words after argv[1] are ignored, and a topic that matches no branch prints nothing.
void DumpCommand(const char*, ULONG argc, char* argv[], POSITION* pos) {
  if (argc < 2) {
    Trace("Error (missing argument)\n");
    return;
  }
  const char* szWhat = argv[1];
  if (EqualsNoCase(szWhat, "board")) {
    DumpPosition(pos, g_Options.Xboard, GameListFullMoveNumber());
  } else if (EqualsNoCase(szWhat, "moves")) {
    GameListDumpMoves();
  } else if (EqualsNoCase(szWhat, "pgn")) {
    GameListDumpPgn();
  } else if (EqualsNoCase(szWhat, "sizes")) {
    DumpSizes();
  } else if (EqualsNoCase(szWhat, "evaldna")) {
    DumpDna();
  }
}

// As in DumpCommand, a missing topic gets an error line but an unknown one passes silently.
void TestCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos) {
  if (argc < 2) {
    Trace("Error (missing argument)\n");
    return;
  }
  const char* szWhat = argv[1];
  if (EqualsNoCase(szWhat, "generate")) {
    TestGenerate(pos);
  } else if (EqualsNoCase(szWhat, "draw")) {
    // Looks up the signature of the current position in the game list and prints the count, not a
    // verdict on whether the game is drawn.
    Trace("drawcount = %u\n", GameListCountRepetitions(PositionSig(pos)));
  } else if (EqualsNoCase(szWhat, "see")) {
    // The whole line and all its words are passed on unchanged, so argv[1] is still "see" there
    // and any further words start at argv[2].
    TestSee(szInput, argc, argv, pos);
  }
}
