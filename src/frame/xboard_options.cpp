#include "frame/xboard_options.h"

#include <string>
#include <string_view>

#include "base/text.h"
#include "base/trace.h"
#include "base/version.h"
#include "frame/engine_options.h"

namespace {

// The protocol's features besides the options; every one is served.
const char* const FEATURE_LINE_FORMAT =
    "feature sigint=0 sigterm=0 myname=\"brenvik %s\" ping=1 setboard=1 playother=1 usermove=1 colors=0 "
    "time=1 analyze=1 reuse=1 memory=1 smp=1 egt=\"gaviota\" variants=\"normal\" nps=0\n";

// The whole line after the command word, blanks at both ends removed.
std::string_view Argument(const char* szInput) {
  std::string_view s = SkipBlanks(szInput);
  const size_t uEnd = s.find_first_of(" \t");
  s = uEnd == std::string_view::npos ? std::string_view() : SkipBlanks(s.substr(uEnd));
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A count of megabytes or threads: decimal digits only, within 32 bits.
bool ReadCount(std::string_view sText, ULONG* puValue) {
  uint64_t u64 = 0;
  if (sText.empty() || ReadUnsignedDecimal(sText, &u64) != sText.size() || u64 > 0xFFFFFFFFull) return false;
  *puValue = static_cast<ULONG>(u64);
  return true;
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

void MemoryCommand(const char* szInput, ULONG, char*[], POSITION*) {
  ULONG uMegabytes = 0;
  if (!ReadCount(Argument(szInput), &uMegabytes)) {
    Trace("Error (bad value, megabytes expected): %s\n", szInput);
    return;
  }
  std::string sReport;
  Report(SetMemoryBudget(uMegabytes, &sReport), sReport, szInput);
}

void CoresCommand(const char* szInput, ULONG, char*[], POSITION*) {
  ULONG uThreads = 0;
  if (!ReadCount(Argument(szInput), &uThreads)) {
    Trace("Error (bad value, a number of threads expected): %s\n", szInput);
    return;
  }
  std::string sReport;
  Report(SetThreadCount(uThreads, &sReport), sReport, szInput);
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
