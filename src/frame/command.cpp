/*
 * Holds the table that ties each command word to its handler and flags, the lookup over it, and
 * the handlers for help, version, quit, "?" and commands with no implementation. The dispatcher
 * splits a line into words, finds the row with FindCommand, and during a search calls the handler
 * only if the row's first flag is set; otherwise it stops the search and leaves the line queued.
 * Help reads the other two flags from the same table, so a new row is both served and listed
 * without further work. Handlers that end a search only raise TIMER_STOP: they run inside the
 * search's own input poll, and the search unwinds after they return.
 */
#include "frame/command.h"

#include <chrono>
#include <thread>

#include "base/banner.h"
#include "base/options.h"
#include "base/text.h"
#include "base/trace.h"
#include "book/book.h"
#include "eval/eval.h"
#include "frame/bench.h"
#include "frame/diagnostics.h"
#include "frame/dispatch.h"
#include "frame/dna_command.h"
#include "frame/think.h"
#include "game/clock.h"
#include "frame/ping.h"
#include "frame/protocol.h"
#include "frame/uci.h"
#include "frame/variables.h"
#include "frame/xboard_options.h"
#include "game/gamelist.h"
#include "game/modes.h"
#include "movegen/perft.h"
#include "search/helpers.h"
#include "search/timer.h"
#include "frame/suite_commands.h"
#include "tools/suite.h"
#include "tools/psqt.h"

// clang-format off
const std::array<COMMAND, NUM_COMMANDS> g_Commands = {{
    // name        handler          F  I  W  help
    {"?",           MoveNowCommand, 1, 0, 1, "Stop thinking and move immediately"},
    {".",           StatusCommand,        1, 0, 1, "Show engine's current best line when in analyze mode"},
    {"accepted",    AcceptedCommand,       1, 1, 1, "Internal, part of the WinBoard protocol"},
    {"analyze",     AnalyzeCommand,        0, 0, 1, "Enter analyze mode"},
    {"avoid",       AvoidCommand,        0, 0, 0, "Set a move to avoid (up to three)"},
    {"bench",       BenchCommand,   0, 0, 0, "Run the benchmark and show results"},
    {"bestmove",    BestMoveCommand,        0, 1, 0, "Generate a best move suite from a PGN file"},
    {"black",       BlackCommand,        0, 0, 1, "Sets black to move and computer to play white"},
    {"book",        BookCommand,    0, 0, 0, "Manage the opening book"},
    {"computer",    ComputerCommand,        1, 0, 0, "Informs the engine that it is playing another computer"},
    {"cores",       CoresCommand,   0, 0, 1, "Set the number of search threads"},
    {"dump",        DumpCommand,    1, 0, 0, "Dumps a structure, position, moves, or pgn"},
    {"easy",        EasyCommand,        0, 0, 1, "Disable pondering"},
    {"draw",        NothingCommand,        1, 0, 0, "Offer the engine a draw"},
    {"edit",        EditCommand,        0, 1, 1, "Depreciated command, do not use"},
    {"egtpath",     EgtpathCommand, 0, 0, 1, "Set the endgame tablebase path: egtpath gaviota PATH"},
    {"eval",        EvalCommand,    0, 0, 0, "Run a static eval"},
    {"evaldna",     EvalDnaCommand, 0, 0, 0, "Read or write the DNA from the eval code."},
    {"exclude",     ExcludeCommand, 0, 0, 1, "Leave a root move out of the search: exclude MOVE|all"},
    {"exit",        ExitCommand,        0, 0, 1, "Leave analyze mode"},
    {"force",       ForceCommand,        0, 0, 1, "Enter force mode, engine plays neither side"},
    {"go",          GoCommand,        0, 0, 1, "Sets engine to play side on move, begin thinking"},
    {"hard",        HardCommand,        0, 0, 1, "Enable pondering"},
    {"help",        HelpCommand,    1, 0, 0, "Show a list of commands available"},
    {"hint",        NotImplementedCommand,        0, 0, 1, "Ask the engine for a hint"},
    {"id",          IdCommand,        1, 0, 0, "Set a problem id name"},
    {"include",     IncludeCommand, 0, 0, 1, "Put a root move back into the search: include MOVE|all"},
    {"level",       LevelCommand,   0, 0, 1, "Sets game time controls"},
    {"memory",      MemoryCommand,  0, 0, 1, "Set the memory the engine may use, in megabytes"},
    {"name",        NameCommand,        1, 0, 0, "Tell the engine your name"},
    {"new",         NewCommand,        0, 0, 1, "Start a new game"},
    {"nopost",      NoPostCommand,        1, 0, 1, "Do not show thinking"},
    {"option",      OptionCommand,  0, 0, 1, "Set an engine option: option NAME=VALUE"},
    {"otim",        OtimCommand,    1, 0, 1, "Inform the engine about opponent's clock"},
    {"perft",       Perft,          0, 0, 0, "Run a perft test on the move generator code."},
    {"ping",        PingCommand,        1, 1, 1, "Internal part of the WinBoard protocol"},
    {"playother",   PlayOtherCommand,        0, 0, 1, "Play the other side"},
    {"post",        PostCommand,        1, 0, 1, "Show thinking"},
    {"protover",    ProtoverCommand,        1, 1, 1, "Internal part of the WinBoard protocol"},
    {"psqt",        PsqtCommand,     0, 1, 0, "Learn a set of PSQT settings from a PGN file"},
    {"quit",        QuitCommand,    1, 0, 0, "Exit the engine"},
    {"random",      RandomCommand,        1, 1, 1, "no-op"},
    {"rated",       NothingCommand,        1, 0, 0, "Inform the engine that this is a rated game"},
    {"rating",      RatingCommand,        1, 0, 1, "Inform the engine ratings"},
    {"rejected",    RejectedCommand, 1, 1, 1, "Internal, part of the WinBoard protocol"},
    {"remove",      RemoveCommand,  0, 0, 1, "Take back a full move"},
    {"result",      ResultCommand,        0, 0, 1, "Inform the engine about a game result"},
    {"script",      ScriptCommand,        0, 0, 0, "Run a script"},
    {"sd",          SdCommand,      1, 0, 1, "Set engine maximum search depth"},
    {"set",         SetCommand,       1, 0, 0, "View or change an engine variable"},
    {"setboard",    SetboardCommand,        0, 0, 1, "Load a board position"},
    {"solution",    SolutionCommand,        0, 0, 0, "Set a solution move (up to three)"},
    {"sn",          SnCommand,      0, 0, 1, "Set the engine max nodes per search limit"},
    {"st",          StCommand,      0, 0, 1, "Set the engine search time"},
    {"test",        TestCommand,    0, 0, 0, "Run an internal debugging command"},
    {"time",        TimeCommand,    1, 0, 1, "Tell the engine how its clock stands"},
    {"uci",         UciCommand,     0, 1, 1, "Internal: switch to the UCI protocol"},
    {"undo",        UndoCommand,    0, 0, 1, "Take back a halfmove"},
    {"unrated",     NothingCommand,        1, 0, 0, "Tell the engine that the game is unrated"},
    {"usermove",    UserMoveCommand, 1, 1, 1, "Internal part of the WinBoard protocol"},
    {"variant",     VariantCommand,        0, 0, 1, "Tell the engine what variant the game is"},
    {"version",     VersionCommand, 1, 0, 0, "Display current version number and build options"},
    {"white",       WhiteCommand,        0, 0, 1, "Sets white to move, engine plays black"},
    {"winboard",    XboardCommand,        1, 1, 1, "Internal part of the WinBoard protocol"},
    {"xboard",      XboardCommand,        1, 1, 1, "Internal part of the WinBoard protocol"},
}};
// clang-format on

const COMMAND* FindCommand(std::string_view sWord) {
  // A plain scan in table order, so the first match wins. The array has a fixed size of
  // NUM_COMMANDS: with fewer rows than that, the rest would be zero-filled and this loop would
  // compare against a null name, so the constant must change together with the rows.
  for (const COMMAND& command : g_Commands) {
    // The whole word has to match: "VERSION" finds the version row, "ver" finds none. The pointer
    // refers to the constant table, so it stays valid and the caller frees nothing.
    if (EqualsNoCase(command.szName, sWord)) return &command;
  }
  // For the dispatcher nullptr is not yet an error: it next tests whether the word looks like a
  // FEN board, and only then prints the unknown command message.
  return nullptr;
}

namespace {
// The name is padded to 13 columns, so "go" gets 11 blanks before its colon and the help texts
// line up. The longest name in the table, "playother", has 9 characters; one above 13 would push
// its colon out of the column.
void PrintHelpLine(const COMMAND& command) { Trace("%-13s: %s\n", command.szName, command.szHelp); }
}  // namespace

// With a word after it, prints the help of that one command; without, prints the visible rows in
// two groups. It only reads the constant table, which suits its mark to run during a search.
void HelpCommand(const char* /*szInput*/, ULONG argc, char* argv[], POSITION* /*pos*/) {
  if (argc >= 2) {
    for (const COMMAND& command : g_Commands) {
      // Only argv[1] counts, and further words are ignored. A hidden command is treated like an
      // unknown one: "help ping" prints nothing, because the ping row has its invisible flag set.
      if (!command.fInvisible && EqualsNoCase(command.szName, argv[1])) PrintHelpLine(command);
    }
    return;
  }
  Trace("xboard/WinBoard protocol support commands:\n------------------------------------------\n");
  // The table is walked twice, once for each value of the protocol flag, so a visible row appears
  // in exactly one group: "force" here, "bench" in the second. A hidden row such as "edit" appears
  // in neither, although its protocol flag is set.
  for (const COMMAND& command : g_Commands) {
    if (command.fWinboardProtocol && !command.fInvisible) PrintHelpLine(command);
  }
  Trace("\nInternal engine commands:\n-------------------------\n");
  for (const COMMAND& command : g_Commands) {
    if (!command.fWinboardProtocol && !command.fInvisible) PrintHelpLine(command);
  }
}

// Marked to run on the fly, so the banner can appear in the middle of a search's output without
// stopping it.
void VersionCommand(const char* /*szInput*/, ULONG /*argc*/, char* /*argv*/[], POSITION* /*pos*/) {
  Banner();
}

// Reached through the "quit" row or, once the exit flag is set, through the dispatcher's own call
// with a made-up "quit" line. It brings the searching threads to rest but does not end the process
// itself.
void QuitCommand(const char* /*szInput*/, ULONG /*argc*/, char* /*argv*/[], POSITION* /*pos*/) {
  // A search still running plays no move on the way out.
  CancelEngineMove();
  // Has to come before the wait for the helpers below: the flag is what tells them to give up
  // their work, and without it the wait would depend on their finishing by themselves.
  SetTimerFlag(TIMER_STOP);
  // Blocks the main thread for a tenth of a second. When quit comes during a search, that search
  // is suspended beneath this call and goes on to see the flag only after the handler returns.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The helper threads of the parallel search leave their split points;
  // shutdown joins them.
  WaitForIdleHelpers();
}

// Needs its on-the-fly mark: without it the dispatcher would stop whatever search is running, a
// ponder search included, and keep the "?" queued. The serving test also keeps an idle engine from
// raising TIMER_STOP with no search to end.
void MoveNowCommand(const char* /*szInput*/, ULONG /*argc*/, char* /*argv*/[], POSITION* /*pos*/) {
  // Only a search on the engine's own move (or a perft count) has a move
  // to make now: a ponder search, an analysis or an idle engine go on.
  if (!IsServingDuringSearch() || g_Options.PonderingNow || IsAnalysing()) return;
  Trace("MOVE NOW COMMAND --> stop searching now\n");
  // Unlike QuitCommand there is no CancelEngineMove here, so the stopped search still plays the
  // best move it has found.
  SetTimerFlag(TIMER_STOP);
}

// Reports the word as it was typed, since argv[0] comes from the line and not from the table:
// "HINT" is echoed as "HINT".
void NotImplementedCommand(const char* /*szInput*/, ULONG /*argc*/, char* argv[], POSITION* /*pos*/) {
  Trace("Error (not implemented): %s\n", argv[0]);
}
