// The parts of the UCI layer (frame/uci*.cpp) as they call each other.
#pragma once

#include <string_view>

#include "chess.h"
#include "context.h"
#include "search/thinking.h"

// A line of the protocol on standard output (whatever the free-text mode).
void UciSend(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// "position startpos|fen FEN [moves M...]": the game becomes that position
// with those moves played.  A bad FEN or a move that is not legal is
// reported with "info string" and the game stays as it was.
void UciPosition(std::string_view sArguments);
// "ucinewgame".
void UciNewGame();

// "go ...": searches the game position and prints "bestmove" once, after
// "stop" or "ponderhit" when the search was infinite or a ponder search.
void UciGo(std::string_view sArguments);

// The search's input poll in UCI mode (SetSearchInputPoll): isready,
// debug, stop, ponderhit and quit are served at once, every other line is
// kept for after the search.  The end of input stops the search.
void PollUciInputDuringSearch();

// The identification and option lines that answer "uci", without "uciok".
void PrintUciOptions();
// "setoption name N [value V]" (sArguments: the text after "setoption").
void UciSetOption(std::string_view sArguments);

// The search's line reporters (search/thinking.h): "info" lines.
void ReportUciLine(SEARCHER_THREAD_CONTEXT* ctx, const ROOT_LINE_REPORT& report);
void ReportUciCurrentMove(MOVE mv, ULONG uNumber, double dSeconds);

// How a line read while a search runs (or while "go infinite" or "go
// ponder" waits for the word to move) was served.
enum UCI_SEARCH_LINE {
  UCI_LINE_SERVED,     // isready, debug, or nothing to do
  UCI_LINE_STOP,       // stop (or quit): the search must end and its move be sent
  UCI_LINE_PONDERHIT,  // the predicted move was played
  UCI_LINE_DEFERRED,   // kept, to be served after the search
};
UCI_SEARCH_LINE ServeUciLineDuringSearch(std::string_view sLine);

// Waits, serving lines as above, until stop, ponderhit, quit or the end of
// input.  Returns UCI_LINE_PONDERHIT or UCI_LINE_STOP.
UCI_SEARCH_LINE WaitForUciGoAhead();

// The first word of the text and the rest after it (blanks skipped).
std::string_view FirstWord(std::string_view sText, std::string_view* psRest);
