// UCI's identification and options: "id" lines and one "option" line per
// setting, and "setoption name N [value V]".

#include <string>
#include <string_view>

#include "base/options.h"
#include "base/text.h"
#include "base/version.h"
#include "frame/uci_internal.h"
#include "search/rootlines.h"

namespace {

// "setoption name N value V": the name may hold blanks ("Clear Hash",
// "Move Overhead"); the value is everything after "value".
bool SplitNameAndValue(std::string_view sArguments, std::string* psName, std::string* psValue) {
  std::string_view sRest;
  if (FirstWord(sArguments, &sRest) != "name") return false;
  psName->clear();
  psValue->clear();
  bool fValue = false;
  for (std::string_view sWord = FirstWord(sRest, &sRest); !sWord.empty(); sWord = FirstWord(sRest, &sRest)) {
    if (!fValue && sWord == "value") {
      fValue = true;
      *psValue = std::string(sRest);
      while (!psValue->empty() && IsBlank(psValue->back())) psValue->pop_back();
      break;
    }
    if (!psName->empty()) *psName += ' ';
    *psName += sWord;
  }
  return !psName->empty();
}

bool ReadSpin(const std::string& sValue, INT iMin, INT iMax, INT* piValue) {
  uint64_t u64Value = 0;
  if (sValue.empty() || ReadUnsignedDecimal(sValue, &u64Value) != sValue.size()) return false;
  if (u64Value < static_cast<uint64_t>(iMin) || u64Value > static_cast<uint64_t>(iMax)) return false;
  *piValue = static_cast<INT>(u64Value);
  return true;
}

bool ReadCheck(const std::string& sValue, FLAG* pfValue) {
  if (EqualsNoCase(sValue, "true") || sValue == "1") {
    *pfValue = TRUE;
  } else if (EqualsNoCase(sValue, "false") || sValue == "0") {
    *pfValue = FALSE;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void PrintUciOptions() {
  UciSend("id name brenvik %s\n", BRENVIK_VERSION);
  UciSend("id author the brenvik authors\n");
  UciSend("option name Ponder type check default %s\n", g_Options.ThinkOnOpponentsTime ? "true" : "false");
  UciSend("option name MultiPV type spin default %u min 1 max %u\n", g_RootMoveChoice.uLines, MAX_ROOT_LINES);
  UciSend("option name UCI_AnalyseMode type check default %s\n", g_fUciAnalyseMode ? "true" : "false");
  UciSend("option name Move Overhead type spin default %u min 0 max 5000\n", g_uUciMoveOverheadMs);
}

void UciSetOption(std::string_view sArguments) {
  std::string sName, sValue;
  if (!SplitNameAndValue(sArguments, &sName, &sValue)) {
    UciSend("info string Error (setoption name N value V): %.*s\n", static_cast<int>(sArguments.size()),
            sArguments.data());
    return;
  }
  INT iValue = 0;
  FLAG fValue = FALSE;
  if (EqualsNoCase(sName, "MultiPV")) {
    if (ReadSpin(sValue, 1, MAX_ROOT_LINES, &iValue)) {
      g_RootMoveChoice.uLines = static_cast<ULONG>(iValue);
      return;
    }
  } else if (EqualsNoCase(sName, "Move Overhead")) {
    if (ReadSpin(sValue, 0, 5000, &iValue)) {
      g_uUciMoveOverheadMs = static_cast<ULONG>(iValue);
      return;
    }
  } else if (EqualsNoCase(sName, "UCI_AnalyseMode")) {
    if (ReadCheck(sValue, &fValue)) {
      g_fUciAnalyseMode = fValue;
      return;
    }
  } else if (EqualsNoCase(sName, "Ponder")) {
    if (ReadCheck(sValue, &fValue)) {
      g_Options.ThinkOnOpponentsTime = fValue;
      return;
    }
  } else {
    UciSend("info string Error (no option %s)\n", sName.c_str());
    return;
  }
  UciSend("info string Error (bad value for %s): %s\n", sName.c_str(), sValue.c_str());
}
