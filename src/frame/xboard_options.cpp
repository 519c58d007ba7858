#include "frame/xboard_options.h"

#include <string>
#include <string_view>

#include "base/options.h"
#include "base/text.h"
#include "base/trace.h"
#include "base/version.h"
#include "frame/engine_options.h"
#include "movegen/san.h"
#include "position/move.h"
#include "position/sig.h"
#include "search/hash.h"
#include "search/rootfilter.h"

namespace {

// The protocol's features besides the options; every one is served.
const char* const FEATURE_LINE_FORMAT =
    "feature sigint=0 sigterm=0 myname=\"brenvik %s\" ping=1 setboard=1 playother=1 usermove=1 colors=0 "
    "time=1 analyze=1 reuse=1 memory=1 smp=1 egt=\"gaviota\" variants=\"normal\" nps=0 debug=1 "
    "exclude=1\n";

// The whole line after the command word, blanks at both ends removed.
std::string_view Argument(const char* szInput) {
  std::string_view s = SkipBlanks(szInput);
  const size_t uEnd = s.find_first_of(" \t");
  s = uEnd == std::string_view::npos ? std::string_view() : SkipBlanks(s.substr(uEnd));
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// What the engine chose is said as a diagnostic line; a refusal is the
// protocol's error line quoting the command.
void Report(FLAG fDone, const std::string& sReport, const char* szInput) {
  if (fDone) {
    if (!sReport.empty()) Trace("%s\n", sReport.c_str());
  } else {
    Trace("Error (%s): %s\n", sReport.c_str(), szInput);
  }
}

}  // namespace

void PrintFeatureLines() {
  Trace("feature done=0\n");
  Trace(FEATURE_LINE_FORMAT, BRENVIK_VERSION);
  for (size_t i = 0; i < EngineOptionCount(); i++) {
    const ENGINE_OPTION& option = EngineOptions()[i];
    if (option.bvProtocols & OPTION_FOR_XBOARD) Trace("%s\n", XboardOptionFeature(option).c_str());
  }
  Trace("feature done=1\n");
}

namespace {

// memory N and cores N: a whole unsigned number, applied by pSet.
void ServeCount(const char* szInput, const char* szExpected, FLAG (*pSet)(ULONG, std::string*)) {
  int64_t iCount = 0;
  if (!ReadWholeDecimal(Argument(szInput), 0, UINT32_MAX, &iCount)) {
    Trace("Error (bad value, %s expected): %s\n", szExpected, szInput);
    return;
  }
  std::string sReport;
  Report(pSet(static_cast<ULONG>(iCount), &sReport), sReport, szInput);
}

}  // namespace

// The interface sends memory and cores before every game, from its own
// defaults (a match referee sends "cores 1" to every engine): a size or a
// thread count given on the command line stays, and the engine says so.
FLAG KeepHashFromCommandLine(ULONG, std::string* psReport) {
  *psReport = "memory: keeping the main hash table of --hash, " + std::to_string(g_uHashTableBytes >> 20) + " MB";
  return TRUE;
}
FLAG KeepThreadsFromCommandLine(ULONG, std::string* psReport) {
  *psReport = "cores: keeping the search threads of --cpus, " + std::to_string(g_Options.uNumThreads);
  return TRUE;
}

void MemoryCommand(const char* szInput, ULONG, char*[], POSITION*) {
  ServeCount(szInput, "megabytes", g_Options.fHashFromCommandLine ? KeepHashFromCommandLine : SetMemoryBudget);
}

void CoresCommand(const char* szInput, ULONG, char*[], POSITION*) {
  ServeCount(szInput, "a number of threads",
             g_Options.fThreadsFromCommandLine ? KeepThreadsFromCommandLine : SetThreadCount);
}

void EgtpathCommand(const char* szInput, ULONG argc, char* argv[], POSITION*) {
  if (argc < 3) {
    Trace("Error (missing argument): %s\n", szInput);
    return;
  }
  if (!EqualsNoCase(argv[1], "gaviota")) {
    Trace("Error (unsupported tablebase type): %s\n", argv[1]);
    return;
  }
  // The path is the rest of the line, blanks inside it included.
  const std::string_view sPath = Argument(Argument(szInput).data());
  std::string sMessage;
  const OPTION_STATUS eStatus = ApplyEngineOption("GaviotaTbPath", sPath, &sMessage);
  if (eStatus != OPTION_APPLIED) Trace("Error (%s): %s\n", sMessage.c_str(), szInput);
}

void OptionCommand(const char* szInput, ULONG, char*[], POSITION*) {
  const std::string_view sArgument = Argument(szInput);
  const size_t uEquals = sArgument.find('=');
  std::string_view sName = sArgument.substr(0, uEquals);
  while (!sName.empty() && IsBlank(sName.back())) sName.remove_suffix(1);
  const std::string_view sValue =
      uEquals == std::string_view::npos ? std::string_view() : SkipBlanks(sArgument.substr(uEquals + 1));
  if (sName.empty()) {
    Trace("Error (missing argument): %s\n", szInput);
    return;
  }
  std::string sMessage;
  switch (ApplyEngineOption(sName, sValue, &sMessage)) {
    case OPTION_APPLIED:
      if (!sMessage.empty()) Trace("%s\n", sMessage.c_str());
      break;
    case OPTION_UNKNOWN:
      Trace("Error (unknown option): %.*s\n", static_cast<int>(sName.size()), sName.data());
      break;
    default:
      Trace("Error (%s): %s\n", sMessage.c_str(), szInput);
      break;
  }
}

namespace {

// exclude and include: "all", or a legal move of the game position in
// coordinate or SAN text.
void ChangeRootMoves(ULONG argc, char* argv[], POSITION* pos, bool fExclude) {
  if (argc < 2) {
    Trace("Error (missing argument): %s\n", argv[0]);
    return;
  }
  const UINT64 u64Sig = PositionSig(pos);
  if (EqualsNoCase(argv[1], "all")) {
    if (fExclude) {
      ExcludeAllRootMoves(u64Sig);
    } else {
      IncludeAllRootMoves();
    }
    return;
  }
  MOVE mv{0};
  switch (LooksLikeMove(argv[1])) {
    case MOVE_TEXT_COORDINATE: mv = ParseCoordinateMove(argv[1], pos); break;
    case MOVE_TEXT_SAN: mv = ParseSanMove(argv[1], pos); break;
    default: break;
  }
  if (mv.IsNull()) {
    Trace("Error (not a legal move here): %s %s\n", argv[0], argv[1]);
    return;
  }
  if (fExclude) {
    ExcludeRootMove(u64Sig, mv);
  } else {
    IncludeRootMove(u64Sig, mv);
  }
}

}  // namespace

void ExcludeCommand(const char*, ULONG argc, char* argv[], POSITION* pos) { ChangeRootMoves(argc, argv, pos, true); }
void IncludeCommand(const char*, ULONG argc, char* argv[], POSITION* pos) { ChangeRootMoves(argc, argv, pos, false); }
