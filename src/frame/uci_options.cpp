// UCI's identification and options: the "id" lines and the "option" lines
// of the engine's option table (frame/engine_options.h), and setoption
// through the table's one apply routine.

#include <string>
#include <string_view>

#include "base/text.h"
#include "base/version.h"
#include "frame/engine_options.h"
#include "frame/uci_internal.h"

namespace {

// "setoption name N value V": the name may hold blanks ("Clear Hash",
// "Move Overhead"); the value is everything after "value".
bool SplitNameAndValue(std::string_view sArguments, std::string* psName, std::string* psValue) {
  std::string_view sRest;
  if (FirstWord(sArguments, &sRest) != "name") return false;
  psName->clear();
  psValue->clear();
  for (std::string_view sWord = FirstWord(sRest, &sRest); !sWord.empty(); sWord = FirstWord(sRest, &sRest)) {
    if (sWord == "value") {
      *psValue = std::string(sRest);
      while (!psValue->empty() && IsBlank(psValue->back())) psValue->pop_back();
      break;
    }
    if (!psName->empty()) *psName += ' ';
    *psName += sWord;
  }
  return !psName->empty();
}

}  // namespace

void PrintUciOptions() {
  UciSend("id name brenvik %s\n", BRENVIK_VERSION);
  UciSend("id author the brenvik authors\n");
  const ENGINE_OPTION* pOptions = EngineOptions();
  for (size_t i = 0; i < EngineOptionCount(); i++) {
    if (pOptions[i].bvProtocols & OPTION_FOR_UCI) UciSend("%s\n", UciOptionLine(pOptions[i]).c_str());
  }
}

void UciSetOption(std::string_view sArguments) {
  std::string sName, sValue;
  if (!SplitNameAndValue(sArguments, &sName, &sValue)) {
    UciSend("info string Error (setoption name N [value V]): %.*s\n", static_cast<int>(sArguments.size()),
            sArguments.data());
    return;
  }
  const ENGINE_OPTION* pOption = FindEngineOption(sName);
  if (pOption != nullptr && !(pOption->bvProtocols & OPTION_FOR_UCI)) pOption = nullptr;
  if (pOption == nullptr) {
    UciSend("info string Error (no option %s)\n", sName.c_str());
    return;
  }
  std::string sMessage;
  const OPTION_STATUS eStatus = ApplyEngineOption(pOption->szName, sValue, &sMessage);
  if (eStatus != OPTION_APPLIED) {
    UciSend("info string Error (%s)\n", sMessage.empty() ? "refused" : sMessage.c_str());
  } else if (!sMessage.empty()) {
    UciSend("info string %s\n", sMessage.c_str());
  }
}
