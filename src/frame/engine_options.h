// The options an interface shows in its engine dialog: one table from which
// both protocols' option lists are written (xboard's feature option="..."
// lines and UCI's "option name ... type ..." lines), and one routine that
// reads and applies a value, refusing what is out of range.
//
// Besides the table, the engine routines behind xboard's memory, cores and
// egtpath commands: the main hash table sized from a memory budget, the
// number of search threads, the tablebase path.
//
// Everything here runs on the main thread.  An option marked
// fBetweenSearches may be applied only while no search runs (the xboard
// commands that apply options stop a running search first).
#pragma once

#include <string>
#include <string_view>

#include "chess.h"

// The kinds both protocols know.
enum OPTION_KIND : ULONG { OPTION_CHECK, OPTION_SPIN, OPTION_COMBO, OPTION_STRING, OPTION_BUTTON };

// How a string option's text is shown: plain text, a file name or a
// directory (xboard offers a browse button for the last two).
enum OPTION_TEXT_FORM : ULONG { OPTION_TEXT_PLAIN, OPTION_TEXT_FILE, OPTION_TEXT_PATH };

// Which protocols list an option.
constexpr ULONG OPTION_FOR_XBOARD = 1;
constexpr ULONG OPTION_FOR_UCI = 2;
constexpr ULONG OPTION_FOR_BOTH = OPTION_FOR_XBOARD | OPTION_FOR_UCI;

// The longest text a string option takes.
constexpr size_t OPTION_TEXT_MAX_CHARS = 255;

// A value as read for its option: iValue for check (0 or 1) and spin,
// sText for string and combo (the choice as the table spells it), nothing
// for a button.
struct OPTION_VALUE {
  INT iValue;
  std::string_view sText;
};

// Applies a value that has passed the option's checks.  Returns 1, or 0
// when the engine cannot honour it (nothing changed).  *psReport receives
// what the engine chose or why it refused, one line without its line
// feed, or stays empty.
typedef FLAG (*OPTION_APPLY)(const OPTION_VALUE& value, std::string* psReport);
// The current value as the protocols show it: "0"/"1" for check, the
// number for spin, the text for string and combo; "" for a button.
typedef std::string (*OPTION_READ)();

struct ENGINE_OPTION {
  const char* szName;             // compared without regard to case
  OPTION_KIND eKind;
  OPTION_TEXT_FORM eTextForm;     // string options only
  INT iMin, iMax;                 // spin options only
  const char* const* rgszChoices;  // combo options only: nullptr-terminated
  ULONG bvProtocols;
  FLAG fBetweenSearches;          // may not change while a search runs
  OPTION_READ pRead;
  OPTION_APPLY pApply;
};

// The table, in the order the dialogs list it.
const ENGINE_OPTION* EngineOptions();
size_t EngineOptionCount();
// The row named sName (without regard to case), or nullptr.
const ENGINE_OPTION* FindEngineOption(std::string_view sName);

enum OPTION_STATUS : ULONG {
  OPTION_APPLIED,    // done; the report may say what was chosen
  OPTION_UNKNOWN,    // no option of that name
  OPTION_BAD_VALUE,  // not a value of the option's kind or outside its range
  OPTION_REFUSED,    // a value of the right kind the engine cannot honour
};

// Reads sValue for the option named sName and applies it.  check takes
// 0/1 or true/false (any case), spin a decimal integer within the range
// (nothing else on the line), combo one of the choices (any case), string
// any text up to OPTION_TEXT_MAX_CHARS (an empty text for "none"), button
// ignores the value.  Nothing changes unless the status is OPTION_APPLIED.
// *psMessage (one line, no line feed) says what was wrong, or what the
// engine chose.
OPTION_STATUS ApplyEngineOption(std::string_view sName, std::string_view sValue, std::string* psMessage);

// The option's line for each protocol, without line feed:
//   feature option="Hash -spin 64 1 32768"
//   option name Hash type spin default 64 min 1 max 32768
// with the current value as the default.
std::string XboardOptionFeature(const ENGINE_OPTION& option);
std::string UciOptionLine(const ENGINE_OPTION& option);

// --- the routines behind the options and xboard's commands ---

// The main hash table sized in megabytes (1..MAX_HASH_MEGABYTES): the
// largest power-of-two table that fits.  0 when that cannot be had (the
// previous table stays).  *psReport says what was chosen or refused.
constexpr ULONG MAX_HASH_MEGABYTES = 32768;
FLAG SetHashMegabytes(ULONG uMegabytes, std::string* psReport);

// The memory budget of xboard's memory command, in megabytes: the
// per-thread caches (pawn and evaluation hashes of every searcher context)
// and the tablebase cache are fixed, and the main hash table gets the
// largest power of two that fits in what is left.  The fixed caches cannot
// shrink: when they leave less than a quarter of the budget, the table
// gets the largest power of two within that quarter (at least 1 MB) and
// *psReport says the budget is exceeded.  0 for a
// budget of 0 or when the table cannot be had (the previous one stays).
FLAG SetMemoryBudget(ULONG uMegabytes, std::string* psReport);

// The bytes the budget must leave to the fixed caches with uThreads search
// threads.
UINT64 FixedCacheBytes(ULONG uThreads);

// The number of search threads, the main thread included (1..64), between
// searches.  0 for a count outside the range (nothing changes).
FLAG SetThreadCount(ULONG uThreads, std::string* psReport);
