/*
 * Serves the "set" command, which lists or changes named engine settings through one constant
 * table. Each row pairs a name and a kind letter with captureless lambdas that reach the live
 * storage, so nothing is cached and a listing shows the current values. SetCommand finds rows by
 * name or prefix, then hands them to PrintVariable or SetVariable, which switch on the kind letter
 * to pick the accessor to call. SetVariable checks a value completely before it writes, so a
 * refused one leaves the setting as it was.
 */
#include "frame/variables.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/options.h"
#include "base/platform.h"
#include "base/text.h"
#include "base/trace.h"
#include "book/book.h"
#include "frame/input.h"
#include "game/clock.h"
#include "game/gamelist.h"
#include "position/move.h"
#include "search/tablebase.h"
#include "search/timer.h"

namespace {

// A row reaches its place through small routines, one set a kind: the
// places are of many types (plain fields, atomics, the game header's
// owned texts).
struct VARIABLE {
  const char* szName;
  // Decides which of the pointers below are called. PrintVariable and SetVariable call them
  // without a null test, so a row's letter and its non-null pointers must agree; the row macros
  // keep them in step.
  char cKind;
  int64_t (*pGetNumber)();       // B b U u I
  // Takes a number already checked against the kind's range, because the row lambdas narrow it
  // without a test of their own.
  void (*pSetNumber)(int64_t);   // B U I
  char* (*pText)();              // S: VARIABLE_TEXT_MAX_CHARS + 1 characters at least
  char** (*pOwnedText)();        // *
  MOVE (*pMove)();               // m
  double (*pDouble)();           // d
  // Null when nothing has to follow a change; of the row macros only TEXT_ROW can fill it.
  void (*pOnChange)();
};

// Returns a reference so that the row lambdas can assign to a field or take its address, not just
// read a copy.
GAME_PLAYER& Player(ULONG uColor) { return g_GameData.sHeader.sPlayer[uColor]; }

// Rows by kind.  The place expression is evaluated at each use.
#define FLAG_ROW(NAME, PLACE) \
  {NAME, 'B', [] { return static_cast<int64_t>((PLACE) == 1); }, [](int64_t i) { PLACE = i ? TRUE : FALSE; }, \
   nullptr, nullptr, nullptr, nullptr, nullptr}
// With no setter the place need not be assignable, so a call such as g_Options.PonderingNow.Load()
// can stand here.
#define READ_ONLY_FLAG_ROW(NAME, PLACE) \
  {NAME, 'b', [] { return static_cast<int64_t>((PLACE) == 1); }, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}
#define UNSIGNED_ROW(NAME, PLACE) \
  {NAME, 'U', [] { return static_cast<int64_t>(PLACE); }, [](int64_t i) { PLACE = static_cast<ULONG>(i); }, \
   nullptr, nullptr, nullptr, nullptr, nullptr}
#define READ_ONLY_UNSIGNED_ROW(NAME, PLACE) \
  {NAME, 'u', [] { return static_cast<int64_t>(PLACE); }, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}
#define SIGNED_ROW(NAME, PLACE) \
  {NAME, 'I', [] { return static_cast<int64_t>(PLACE); }, [](int64_t i) { PLACE = static_cast<INT>(i); }, \
   nullptr, nullptr, nullptr, nullptr, nullptr}
#define TEXT_ROW(NAME, PLACE, ON_CHANGE) \
  {NAME, 'S', nullptr, nullptr, [] { return static_cast<char*>(PLACE); }, nullptr, nullptr, nullptr, ON_CHANGE}
// Yields the address of the owning pointer, not the text, since SetVariable has to replace the
// pointer itself.
#define OWNED_TEXT_ROW(NAME, PLACE) \
  {NAME, '*', nullptr, nullptr, nullptr, [] { return &(PLACE); }, nullptr, nullptr, nullptr}
#define MOVE_ROW(NAME, PLACE) \
  {NAME, 'm', nullptr, nullptr, nullptr, nullptr, [] { return static_cast<MOVE>(PLACE); }, nullptr, nullptr}
// A time kept in milliseconds, shown and set in whole seconds (set: at most
// the longest clock).
#define SECONDS_ROW(NAME, PLACE) \
  {NAME, 'U', [] { return static_cast<int64_t>((PLACE) / 1000); }, \
   [](int64_t i) { PLACE = std::min(static_cast<UINT64>(i) * 1000, MAX_CLOCK_MS); }, nullptr, nullptr, nullptr, \
   nullptr, nullptr}
#define DOUBLE_ROW(NAME, PLACE) \
  {NAME, 'd', nullptr, nullptr, nullptr, nullptr, nullptr, [] { return static_cast<double>(PLACE); }, nullptr}

// SetVariable gives CopyText a fixed capacity of 128 and not the size of the destination, so these
// arrays must hold 127 characters and the terminator.
static_assert(sizeof(g_Options.EGTBPath) > VARIABLE_TEXT_MAX_CHARS);
static_assert(sizeof(g_GameData.sHeader.result.szDescription) > VARIABLE_TEXT_MAX_CHARS);

// clang-format off
const VARIABLE g_Variables[] = {
    FLAG_ROW("AnnounceOpening", g_Options.AnnounceOpening),
    READ_ONLY_FLAG_ROW("BatchMode", g_Options.BatchMode),
    OWNED_TEXT_ROW("BlackPlayer", Player(BLACK).szName),
    UNSIGNED_ROW("BlackRating", Player(BLACK).uRating),
    OWNED_TEXT_ROW("BlackDescription", Player(BLACK).szDescription),
    FLAG_ROW("BlackIsComputer", Player(BLACK).fIsComputer),
    TEXT_ROW("BookFileName", g_Options.BookFileName, nullptr),
    READ_ONLY_UNSIGNED_ROW("BookProbeFailures", g_uBookProbeFailures),
    SECONDS_ROW("ComputerTimeRemainingSec", g_Options.ComputerTimeRemainingMs),
    TEXT_ROW("EGTBPath", g_Options.EGTBPath, InitializeTablebases),
    FLAG_ROW("FastScript", g_Options.FastScript),
    OWNED_TEXT_ROW("GameDescription", g_GameData.sHeader.szGameDescription),
    OWNED_TEXT_ROW("GameLocation", g_GameData.sHeader.szLocation),
    FLAG_ROW("GameIsRated", g_GameData.sHeader.fGameIsRated),
    TEXT_ROW("GameResultComment", g_GameData.sHeader.result.szDescription, nullptr),
    SIGNED_ROW("LastEval", g_Options.LastEval),
    TEXT_ROW("LogfileName", g_Options.LogfileName, nullptr),
    MOVE_ROW("MoveToPonder", g_Options.MoveToPonder),
    UNSIGNED_ROW("MovesPerTimePeriod", g_Options.MovesPerTimePeriod),
    SECONDS_ROW("OpponentTimeRemainingSec", g_Options.OpponentTimeRemainingMs),
    READ_ONLY_UNSIGNED_ROW("PendingInputEvents", PendingInputEvents.load()),
    READ_ONLY_FLAG_ROW("PonderingNow", g_Options.PonderingNow.Load()),
    FLAG_ROW("PostLines", g_Options.PostLines),
    SIGNED_ROW("ResignThreshold", g_Options.ResignThreshold),
    UNSIGNED_ROW("SearchDepthLimit", g_Options.SearchDepthLimit),
    SECONDS_ROW("SearchTimeLimit", g_Options.SearchTimeLimitMs),
    DOUBLE_ROW("SearchStartedTime", g_MoveTimer.dStartTime.load()),
    DOUBLE_ROW("SearchSoftTimeLimit", g_MoveTimer.dSoftTimeLimit.load()),
    DOUBLE_ROW("SearchHardTimeLimit", g_MoveTimer.dHardTimeLimit.load()),
    READ_ONLY_UNSIGNED_ROW("SearchNodesBetweenTimeCheck", g_MoveTimer.uNodeCheckMask.load()),
    FLAG_ROW("StatusLine", g_Options.StatusLine),
    FLAG_ROW("ThinkOnOpponentsTime", g_Options.ThinkOnOpponentsTime),
    READ_ONLY_FLAG_ROW("ThinkingNow", g_Options.ThinkingNow.Load()),
    FLAG_ROW("TournamentMode", g_fTournamentMode),
    FLAG_ROW("VerbosePosting", g_Options.VerbosePosting),
    OWNED_TEXT_ROW("WhitePlayer", Player(WHITE).szName),
    UNSIGNED_ROW("WhiteRating", Player(WHITE).uRating),
    OWNED_TEXT_ROW("WhiteDescription", Player(WHITE).szDescription),
    FLAG_ROW("WhiteIsComputer", Player(WHITE).fIsComputer),
    FLAG_ROW("Xboard", g_Options.Xboard),
};
// clang-format on

#undef FLAG_ROW
#undef READ_ONLY_FLAG_ROW
#undef UNSIGNED_ROW
#undef READ_ONLY_UNSIGNED_ROW
#undef SIGNED_ROW
#undef TEXT_ROW
#undef OWNED_TEXT_ROW
#undef MOVE_ROW
#undef DOUBLE_ROW
#undef SECONDS_ROW

// The kind '*' lies outside 'a' to 'z' and so counts as writable.
bool IsReadOnly(const VARIABLE& v) { return v.cKind >= 'a' && v.cKind <= 'z'; }

void PrintVariable(const VARIABLE& v) {
  switch (v.cKind) {
    case 'B':
    case 'b':
      Trace("%-28s => \"%s\"\n", v.szName, v.pGetNumber() ? "TRUE" : "FALSE");
      break;
    case 'U':
    case 'u':
      // The getter returns 64 bits while %u reads an unsigned int, so the cast is needed for the
      // variadic call.
      Trace("%-28s => %u\n", v.szName, static_cast<ULONG>(v.pGetNumber()));
      break;
    case 'I':
      Trace("%-28s => %d\n", v.szName, static_cast<INT>(v.pGetNumber()));
      break;
    case 'S':
      Trace("%-28s => \"%s\"\n", v.szName, v.pText());
      break;
    case '*': {
      // An owned text may be null; it is then shown as an empty pair of quotes.
      const char* sz = *v.pOwnedText();
      Trace("%-28s => \"%s\"\n", v.szName, sz ? sz : "");
      break;
    }
    case 'm':
      Trace("%-28s => \"%s\"\n", v.szName, MoveToCoordinate(v.pMove()).sz);
      break;
    case 'd':
      Trace("%-28s => %f\n", v.szName, v.pDouble());
      break;
    default:
      Trace("%-28s => ???\n", v.szName);
      break;
  }
}

// The text of a value word: without the double quotes that enclose it
// whole.  A quote anywhere else is refused (the texts are shown in quotes
// and written into PGN tags).
bool ReadText(std::string_view sWord, std::string_view* psText) {
  // The size test keeps a lone quote from counting as both ends; it stays in the word and is
  // refused below. Two quotes alone give an empty text, while "a"b" loses its outer pair and fails
  // on the inner one.
  if (sWord.size() >= 2 && sWord.front() == '"' && sWord.back() == '"') sWord = sWord.substr(1, sWord.size() - 2);
  if (sWord.find('"') != std::string_view::npos) return false;
  *psText = sWord;
  return true;
}

// Sets v from szValue, or prints why not and changes nothing.  The
// on-change routine runs afterwards when the value was taken.
void SetVariable(const VARIABLE& v, const char* szName, const char* szValue) {
  // Must come before the switch: these rows carry no setter to call.
  if (IsReadOnly(v) || v.cKind == 'm' || v.cKind == 'd') {
    Trace("Error (variable is read only): %s\n", szName);
    return;
  }
  const std::string_view sValue(szValue);
  switch (v.cKind) {
    case 'B': {
      // Only the first character counts, so "t" and "True" both set the flag. An empty value
      // becomes '\0' and is refused.
      const char c = AsciiUpper(sValue.empty() ? '\0' : sValue[0]);
      if (c != 'T' && c != 'F') {
        Trace("Error (invalid value, must be TRUE or FALSE): %s\n", szValue);
        return;
      }
      v.pSetNumber(c == 'T' ? 1 : 0);
      break;
    }
    case 'U':
    case 'I': {
      int64_t iValue = 0;
      // A sign only for a signed row, and within its 32 bits.
      const bool fSigned = v.cKind == 'I';
      // The range check protects the 32-bit casts in the setters: 4294967296 would otherwise wrap
      // to 0 in an unsigned row.
      if (!ReadWholeDecimal(sValue, fSigned ? INT32_MIN : 0, fSigned ? INT32_MAX : UINT32_MAX, &iValue)) {
        Trace(v.cKind == 'U' ? "Error (invalid value, must be a number from 0 to 4294967295): %s\n"
                             : "Error (invalid value, must be a number from -2147483648 to 2147483647): %s\n",
              szValue);
        return;
      }
      // A seconds row scales here, so 90 is stored as 90000 milliseconds, up to the cap.
      v.pSetNumber(iValue);
      break;
    }
    case 'S':
    case '*': {
      std::string_view sText;
      if (!ReadText(sValue, &sText)) {
        Trace("Error (invalid value, a text holds no double quote): %s\n", szValue);
        return;
      }
      if (v.cKind == 'S') {
        // Measured after the enclosing quotes are gone, so 127 characters inside quotes still fit.
        if (sText.size() > VARIABLE_TEXT_MAX_CHARS) {
          Trace("Error (invalid value, at most %u characters): %s\n", static_cast<ULONG>(VARIABLE_TEXT_MAX_CHARS),
                szValue);
          return;
        }
        CopyText(v.pText(), VARIABLE_TEXT_MAX_CHARS + 1, sText);
      } else {
        // The view may stop just before a closing quote and has no terminator there, so a
        // terminated copy is made for c_str().
        const std::string sCopy(sText);
        // The new text is allocated before the old one is released, so running out of memory
        // leaves the row's pointer valid.
        char* szCopy = SystemCopyText(sCopy.c_str());
        if (szCopy == nullptr) {
          Trace("Error (out of memory)\n");
          return;
        }
        char** pszPlace = v.pOwnedText();
        SystemFreeMemory(*pszPlace);
        *pszPlace = szCopy;
      }
      break;
    }
    default:
      break;
  }
  // Each refusal above returns early, so reaching this point means the new value is already in
  // place for the routine to read.
  if (v.pOnChange) v.pOnChange();
}

}  // namespace

size_t EngineVariableCount() { return sizeof(g_Variables) / sizeof(g_Variables[0]); }

// argv[1] is the name and argv[2] the whole value; later words are not read, so a text with blanks
// has to arrive as a single argument.
void SetCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  if (argc < 2) {
    for (const VARIABLE& v : g_Variables) PrintVariable(v);
    return;
  }
  const std::string_view sName(argv[1]);
  if (argc == 2) {
    bool fAny = false;
    for (const VARIABLE& v : g_Variables) {
      if (StartsWithNoCase(v.szName, sName)) {
        PrintVariable(v);
        fAny = true;
      }
    }
    if (!fAny) Trace("Error (invalid variable): %s\n", argv[1]);
    return;
  }
  // The row named exactly, else the one row the word begins.
  const VARIABLE* pRow = nullptr;
  // Counts the candidates. "white" begins four rows and is refused as ambiguous, while "thinko"
  // begins only ThinkOnOpponentsTime and is accepted. An exact match resets the count to 1 and
  // ends the search, so longer names sharing that beginning cannot make it ambiguous.
  ULONG uPrefixed = 0;
  for (const VARIABLE& v : g_Variables) {
    if (EqualsNoCase(v.szName, sName)) {
      pRow = &v;
      uPrefixed = 1;
      break;
    }
    if (StartsWithNoCase(v.szName, sName)) {
      pRow = &v;
      uPrefixed++;
    }
  }
  if (uPrefixed == 0) {
    Trace("Error (invalid variable): %s\n", argv[1]);
    return;
  }
  if (uPrefixed > 1) {
    Trace("Error (ambiguous variable, give more of its name): %s\n", argv[1]);
    return;
  }
  // Passes the name as typed, so a read-only error quotes the user's abbreviation and not the full
  // row name.
  SetVariable(*pRow, argv[1], argv[2]);
}
