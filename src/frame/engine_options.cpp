/*
 * Serves the options of both chess protocols from one table, whose rows pair a name, kind and
 * range with a function that reads the current value and one that applies a new one.
 * ApplyEngineOption finds the row, turns the text into an OPTION_VALUE by its kind and calls
 * pApply only if that succeeds. XboardOptionFeature and UciOptionLine go the other way and print
 * what pRead returns, so a listing shows the values in force at that moment. The Hash and Threads
 * rows lead to the routines at the end, which report their outcome as text.
 */
#include "frame/engine_options.h"

#include <cstdio>

#include "base/options.h"
#include "base/text.h"
#include "book/book.h"
#include "context.h"
#include "frame/dna_command.h"
#include "frame/uci.h"
#include "search/hash.h"
#include "search/helpers.h"
#include "search/rootlines.h"
#include "search/tablebase.h"

namespace {

// Typed as 64 bits so that sizes in bytes are too: the largest table, 32768 MB, is 2 to the power
// 35 bytes, more than 32 bits can hold.
constexpr UINT64 MEGABYTE = 1ull << 20;

std::string Number(INT i) { return std::to_string(i); }

// --- reading and applying each option ---

std::string ReadHash() { return Number(static_cast<INT>(g_uHashTableBytes / MEGABYTE)); }
// The spin check has already held iValue to the row's range, which starts at 1, so the cast to
// unsigned cannot wrap.
FLAG ApplyHash(const OPTION_VALUE& value, std::string* psReport) {
  return SetHashMegabytes(static_cast<ULONG>(value.iValue), psReport);
}

std::string ReadThreads() { return Number(static_cast<INT>(g_Options.uNumThreads)); }
FLAG ApplyThreads(const OPTION_VALUE& value, std::string* psReport) {
  return SetThreadCount(static_cast<ULONG>(value.iValue), psReport);
}

std::string ReadPonder() { return g_Options.ThinkOnOpponentsTime ? "1" : "0"; }
FLAG ApplyPonder(const OPTION_VALUE& value, std::string*) {
  g_Options.ThinkOnOpponentsTime = value.iValue ? TRUE : FALSE;
  return TRUE;
}

// The option and the field have opposite senses: OwnBook 1 is stored as NoBook FALSE, so reading
// and applying both flip the value.
std::string ReadOwnBook() { return g_Options.NoBook ? "0" : "1"; }
FLAG ApplyOwnBook(const OPTION_VALUE& value, std::string*) {
  g_Options.NoBook = value.iValue ? FALSE : TRUE;
  return TRUE;
}

std::string ReadBookFile() { return g_Options.BookFileName; }
FLAG ApplyBookFile(const OPTION_VALUE& value, std::string*) {
  // The value is only a view of the caller's text, so it is copied into the engine's own field.
  // The static_assert above the table keeps the longest accepted text below the engine's string
  // length.
  CopyText(g_Options.BookFileName, sizeof(g_Options.BookFileName), value.sText);
  return TRUE;
}

std::string ReadTournament() { return g_fTournamentMode ? "1" : "0"; }
FLAG ApplyTournament(const OPTION_VALUE& value, std::string*) {
  g_fTournamentMode = value.iValue ? TRUE : FALSE;
  return TRUE;
}

std::string ReadResign() { return Number(g_Options.ResignThreshold); }
FLAG ApplyResign(const OPTION_VALUE& value, std::string*) {
  g_Options.ResignThreshold = value.iValue;
  return TRUE;
}

std::string ReadTablebasePath() { return g_Options.EGTBPath; }
FLAG ApplyTablebasePath(const OPTION_VALUE& value, std::string*) {
  // A false result reaches the caller as OPTION_REFUSED, with an empty message, since nothing is
  // written to the report here.
  return SetTablebasePath(value.sText);
}

// The evaluation-parameter file loaded last through the option ("" for
// the built-in values).
std::string g_sDnaFile;
std::string ReadDnaFile() { return g_sDnaFile; }
FLAG ApplyDnaFile(const OPTION_VALUE& value, std::string* psReport) {
  if (value.sText.empty()) return TRUE;
  // A string_view need not end in a null character, while the loader takes a C string, so an owned
  // copy is made. The same copy is what g_sDnaFile keeps after the caller's text is gone.
  const std::string sName(value.sText);
  if (!LoadDnaFileIntoEngine(sName.c_str())) {
    *psReport = "cannot load the evaluation parameters; keeping the ones in use";
    return FALSE;
  }
  // Reached only after a successful load, so a failed one leaves the option showing the previous
  // name.
  g_sDnaFile = sName;
  return TRUE;
}

std::string ReadMultiPv() { return Number(static_cast<INT>(g_uRootLines)); }
FLAG ApplyMultiPv(const OPTION_VALUE& value, std::string*) {
  g_uRootLines = static_cast<ULONG>(value.iValue);
  return TRUE;
}

std::string ReadAnalyseMode() { return g_fUciAnalyseMode ? "1" : "0"; }
FLAG ApplyAnalyseMode(const OPTION_VALUE& value, std::string*) {
  g_fUciAnalyseMode = value.iValue ? TRUE : FALSE;
  return TRUE;
}

std::string ReadMoveOverhead() { return Number(static_cast<INT>(g_uUciMoveOverheadMs)); }
FLAG ApplyMoveOverhead(const OPTION_VALUE& value, std::string*) {
  g_uUciMoveOverheadMs = static_cast<ULONG>(value.iValue);
  return TRUE;
}

std::string ReadNothing() { return ""; }
FLAG ApplyClearHash(const OPTION_VALUE&, std::string* psReport) {
  ClearHashTable();
  *psReport = "main hash table cleared";
  return TRUE;
}

// The string options fit the engine's text fields with room to spare.
static_assert(OPTION_TEXT_MAX_CHARS < SMALL_STRING_LEN_PLUS_NULL);

// clang-format off
const ENGINE_OPTION g_EngineOptions[] = {
    // name              kind           text form          min      max   choices  protocols        between  read               apply
    {"Hash",             OPTION_SPIN,   OPTION_TEXT_PLAIN, 1, MAX_HASH_MEGABYTES, nullptr, OPTION_FOR_BOTH, TRUE, ReadHash,  ApplyHash},
    {"Threads",          OPTION_SPIN,   OPTION_TEXT_PLAIN, 1, MAX_THREADS, nullptr, OPTION_FOR_BOTH, TRUE, ReadThreads,       ApplyThreads},
    {"Ponder",           OPTION_CHECK,  OPTION_TEXT_PLAIN, 0,       1,    nullptr, OPTION_FOR_BOTH, FALSE, ReadPonder,        ApplyPonder},
    {"OwnBook",          OPTION_CHECK,  OPTION_TEXT_PLAIN, 0,       1,    nullptr, OPTION_FOR_BOTH, FALSE, ReadOwnBook,       ApplyOwnBook},
    {"BookFile",         OPTION_STRING, OPTION_TEXT_FILE,  0,       0,    nullptr, OPTION_FOR_BOTH, TRUE,  ReadBookFile,      ApplyBookFile},
    {"TournamentMode",   OPTION_CHECK,  OPTION_TEXT_PLAIN, 0,       1,    nullptr, OPTION_FOR_BOTH, FALSE, ReadTournament,    ApplyTournament},
    {"ResignThreshold",  OPTION_SPIN,   OPTION_TEXT_PLAIN, -10000,  0,    nullptr, OPTION_FOR_BOTH, FALSE, ReadResign,        ApplyResign},
    {"GaviotaTbPath",    OPTION_STRING, OPTION_TEXT_PATH,  0,       0,    nullptr, OPTION_FOR_BOTH, FALSE, ReadTablebasePath, ApplyTablebasePath},
    {"DnaFile",          OPTION_STRING, OPTION_TEXT_FILE,  0,       0,    nullptr, OPTION_FOR_BOTH, TRUE,  ReadDnaFile,       ApplyDnaFile},
    {"MultiPV",          OPTION_SPIN,   OPTION_TEXT_PLAIN, 1, MAX_ROOT_LINES, nullptr, OPTION_FOR_BOTH, FALSE, ReadMultiPv, ApplyMultiPv},
    {"UCI_AnalyseMode",  OPTION_CHECK,  OPTION_TEXT_PLAIN, 0,       1,    nullptr, OPTION_FOR_UCI,  FALSE, ReadAnalyseMode,   ApplyAnalyseMode},
    {"Move Overhead",    OPTION_SPIN,   OPTION_TEXT_PLAIN, 0, MAX_MOVE_OVERHEAD_MS, nullptr, OPTION_FOR_UCI, FALSE, ReadMoveOverhead, ApplyMoveOverhead},
    {"Clear Hash",       OPTION_BUTTON, OPTION_TEXT_PLAIN, 0,       0,    nullptr, OPTION_FOR_BOTH, TRUE,  ReadNothing,       ApplyClearHash},
};
// clang-format on

std::string KindText(const ENGINE_OPTION& option, bool fXboard) {
  switch (option.eKind) {
    case OPTION_CHECK: return "check";
    case OPTION_SPIN: return "spin";
    case OPTION_COMBO: return "combo";
    case OPTION_BUTTON: return "button";
    case OPTION_STRING:
      if (!fXboard) return "string";
      // Xboard has kinds of its own for file names and directories, UCI only string: BookFile is
      // "file" to the first and "string" to the second.
      return option.eTextForm == OPTION_TEXT_FILE ? "file" : option.eTextForm == OPTION_TEXT_PATH ? "path" : "string";
  }
  return "string";
}

}  // namespace

const ENGINE_OPTION* EngineOptions() { return g_EngineOptions; }
size_t EngineOptionCount() { return sizeof(g_EngineOptions) / sizeof(g_EngineOptions[0]); }

const ENGINE_OPTION* FindEngineOption(std::string_view sName) {
  for (const ENGINE_OPTION& option : g_EngineOptions) {
    // The row belongs to a static table, so the returned pointer stays valid and the caller must
    // not free it.
    if (EqualsNoCase(option.szName, sName)) return &option;
  }
  return nullptr;
}

OPTION_STATUS ApplyEngineOption(std::string_view sName, std::string_view sValue, std::string* psMessage) {
  // Cleared first, because several pApply functions write nothing and a text from an earlier call
  // would otherwise pass for this one's message.
  psMessage->clear();
  const ENGINE_OPTION* pOption = FindEngineOption(sName);
  if (pOption == nullptr) {
    *psMessage = "no option " + std::string(sName);
    return OPTION_UNKNOWN;
  }
  // Messages use the table's spelling, not the caller's: a bad value for "hash" is reported under
  // "Hash".
  const std::string sName_(pOption->szName);
  OPTION_VALUE value{0, {}};
  switch (pOption->eKind) {
    case OPTION_CHECK:
      if (sValue == "1" || EqualsNoCase(sValue, "true")) {
        value.iValue = 1;
      } else if (sValue == "0" || EqualsNoCase(sValue, "false")) {
        value.iValue = 0;
      } else {
        *psMessage = sName_ + " must be 0 or 1 (true or false)";
        return OPTION_BAD_VALUE;
      }
      break;
    case OPTION_SPIN: {
      int64_t iValue = 0;
      // The row's limits are INTs, so a number within them survives the narrowing below. For Hash,
      // 1 and 32768 pass, while 0 and 32769 are turned down before pApply sees them.
      if (!ReadWholeDecimal(sValue, pOption->iMin, pOption->iMax, &iValue)) {
        *psMessage = sName_ + " must be a whole number from " + Number(pOption->iMin) + " to " + Number(pOption->iMax);
        return OPTION_BAD_VALUE;
      }
      value.iValue = static_cast<INT>(iValue);
      break;
    }
    case OPTION_COMBO: {
      bool fFound = false;
      // Testing p as well as *p covers a row whose choices are nullptr: nothing matches and the
      // value is refused.
      for (const char* const* p = pOption->rgszChoices; p && *p; p++) {
        if (EqualsNoCase(*p, sValue)) {
          // Takes the table's spelling, so pApply sees one form of each choice whatever case the
          // caller used.
          value.sText = *p;
          fFound = true;
          break;
        }
      }
      if (!fFound) {
        *psMessage = sName_ + " must be one of";
        for (const char* const* p = pOption->rgszChoices; p && *p; p++) *psMessage += std::string(" ") + *p;
        return OPTION_BAD_VALUE;
      }
      break;
    }
    case OPTION_STRING:
      // A longer text is refused, not cut: 255 characters pass and 256 do not. An empty text
      // passes too.
      if (sValue.size() > OPTION_TEXT_MAX_CHARS) {
        *psMessage = sName_ + " takes at most " + Number(static_cast<INT>(OPTION_TEXT_MAX_CHARS)) + " characters";
        return OPTION_BAD_VALUE;
      }
      value.sText = sValue;
      break;
    // The text is not looked at; pApply gets the zero and empty view that value started with.
    case OPTION_BUTTON:
      break;
  }
  return pOption->pApply(value, psMessage) ? OPTION_APPLIED : OPTION_REFUSED;
}

// Builds the line from the kind and the current value; with pondering off, the Ponder row gives
// feature option="Ponder -check 0".
std::string XboardOptionFeature(const ENGINE_OPTION& option) {
  std::string s = "feature option=\"" + std::string(option.szName) + " -" + KindText(option, true);
  switch (option.eKind) {
    case OPTION_CHECK:
    case OPTION_STRING:
      s += " " + option.pRead();
      break;
    case OPTION_SPIN:
      s += " " + option.pRead() + " " + Number(option.iMin) + " " + Number(option.iMax);
      break;
    case OPTION_COMBO: {
      const std::string sCurrent = option.pRead();
      // The first choice follows a plain blank and later ones " /// ", with a star before the
      // current one: choices A, B and C with B in force give "A /// *B /// C".
      const char* szSeparator = " ";
      for (const char* const* p = option.rgszChoices; p && *p; p++) {
        s += szSeparator;
        if (EqualsNoCase(*p, sCurrent)) s += "*";
        s += *p;
        szSeparator = " /// ";
      }
      break;
    }
    case OPTION_BUTTON:
      break;
  }
  return s + "\"";
}

std::string UciOptionLine(const ENGINE_OPTION& option) {
  std::string s = "option name " + std::string(option.szName) + " type " + KindText(option, false);
  switch (option.eKind) {
    case OPTION_CHECK:
      // pRead gives digits for a check, but UCI's check options use the words true and false, so
      // the value is translated here.
      s += option.pRead() == "1" ? " default true" : " default false";
      break;
    case OPTION_STRING: {
      const std::string sCurrent = option.pRead();
      // With no text set, a placeholder stands after "default" so that the field is never blank.
      s += " default " + (sCurrent.empty() ? std::string("<empty>") : sCurrent);
      break;
    }
    case OPTION_SPIN:
      s += " default " + option.pRead() + " min " + Number(option.iMin) + " max " + Number(option.iMax);
      break;
    case OPTION_COMBO:
      s += " default " + option.pRead();
      for (const char* const* p = option.rgszChoices; p && *p; p++) s += std::string(" var ") + *p;
      break;
    case OPTION_BUTTON:
      break;
  }
  return s;
}

// --- the engine routines ---

namespace {

std::string Megabytes(UINT64 u64Bytes) {
  char sz[64];
  // The division drops any part of a megabyte, so 1.5 MB prints as "1 MB". The cast makes the
  // argument match %llu whatever type UINT64 is.
  snprintf(sz, sizeof(sz), "%llu MB", static_cast<unsigned long long>(u64Bytes / MEGABYTE));
  return sz;
}

std::string TableReport() {
  char sz[96];
  snprintf(sz, sizeof(sz), "main hash table %s (%u entries)", Megabytes(g_uHashTableBytes).c_str(),
           g_uHashTableEntries);
  return sz;
}

std::string KeptReport() {
  // Reads the table's state at the time of the refusal, so the message names what is really in
  // place, including the case of no table at all.
  return g_pHashTable != nullptr ? "keeping the " + TableReport() : std::string("keeping no main hash table");
}

// A table of uEntries, or the refusal in *psReport.
FLAG ResizeOrRefuse(ULONG uEntries, UINT64 u64Asked, std::string* psReport) {
  // A count of 0 is refused here without calling ResizeHashTable. The message gives the size asked
  // for, followed by what remains.
  if (uEntries == 0 || !ResizeHashTable(uEntries)) {
    *psReport = "no memory for a main hash table of " + Megabytes(u64Asked) + "; " + KeptReport();
    return FALSE;
  }
  return TRUE;
}

}  // namespace

FLAG SetHashMegabytes(ULONG uMegabytes, std::string* psReport) {
  if (uMegabytes < 1 || uMegabytes > MAX_HASH_MEGABYTES) {
    *psReport = "the main hash table takes 1 to " + Number(static_cast<INT>(MAX_HASH_MEGABYTES)) + " MB; " +
                KeptReport();
    return FALSE;
  }
  const UINT64 u64Bytes = static_cast<UINT64>(uMegabytes) * MEGABYTE;
  if (!ResizeOrRefuse(HashEntriesForBytes(u64Bytes), u64Bytes, psReport)) return FALSE;
  *psReport = TableReport();
  return TRUE;
}

// The main thread has two contexts and each helper one, so the count is uThreads + 1: four threads
// make 2 + 3 = 5 contexts.
UINT64 FixedCacheBytes(ULONG uThreads) {
  // The main thread's thinking and pondering contexts and one context a
  // helper; the tablebase cache when tables are in use.
  const UINT64 u64Contexts = static_cast<UINT64>(uThreads + 1) * sizeof(SEARCHER_THREAD_CONTEXT);
  return u64Contexts + (g_iTablebaseMaxMen.load() > 0 ? TABLEBASE_CACHE_BYTES : 0);
}

FLAG SetMemoryBudget(ULONG uMegabytes, std::string* psReport) {
  if (uMegabytes == 0 || uMegabytes > MAX_HASH_MEGABYTES * 4u) {
    *psReport = "the memory budget is 1 to " + Number(static_cast<INT>(MAX_HASH_MEGABYTES * 4u)) + " MB; " +
                KeptReport();
    return FALSE;
  }
  const UINT64 u64Budget = static_cast<UINT64>(uMegabytes) * MEGABYTE;
  // Uses the thread count at the time of the call, so the split between caches and table reflects
  // that count.
  const UINT64 u64Fixed = FixedCacheBytes(g_Options.uNumThreads);
  // The fixed caches cannot shrink: when they leave the table less than a
  // quarter of the budget, the table gets that quarter (at least 1 MB) and
  // the report says the budget is exceeded.
  const UINT64 u64Quarter = u64Budget / 4 > MEGABYTE ? u64Budget / 4 : MEGABYTE;
  // With a budget of 100 MB the quarter is 25. Fixed caches of 60 fit, since 60 + 25 is at most
  // 100, and leave 40 for the table; caches of 80 do not, and the table gets 25. Testing the sum
  // first also keeps the unsigned subtraction below from wrapping when the caches are larger than
  // the budget.
  const bool fFits = u64Budget >= u64Fixed + u64Quarter;
  const UINT64 u64ForTable = fFits ? u64Budget - u64Fixed : u64Quarter;
  if (!ResizeOrRefuse(HashEntriesForBytes(u64ForTable), u64ForTable, psReport)) return FALSE;
  *psReport = "memory " + Number(static_cast<INT>(uMegabytes)) + " MB: " + TableReport() + ", per-thread caches " +
              Megabytes(u64Fixed) + (fFits ? "" : " (the fixed caches alone exceed the budget)");
  return TRUE;
}

FLAG SetThreadCount(ULONG uThreads, std::string* psReport) {
  // Both reports read the count back from g_Options instead of repeating uThreads, so they show
  // the setting in force after the call.
  if (!SetSearchThreadCount(uThreads)) {
    *psReport = "the engine searches with 1 to " + Number(static_cast<INT>(MAX_THREADS)) + " threads; keeping " +
                Number(static_cast<INT>(g_Options.uNumThreads));
    return FALSE;
  }
  *psReport = "search threads " + Number(static_cast<INT>(g_Options.uNumThreads)) + " (" +
              Number(static_cast<INT>(HelperThreadCount())) + " helpers)";
  return TRUE;
}
