#include "tools/epd.h"

#include <cstdint>

#include "base/text.h"
#include "position/data.h"
#include "position/fen.h"
#include "tools/movetext.h"

namespace {

// The next word of *psRest (blanks before it skipped), removed from it.
std::string_view TakeWord(std::string_view* psRest) {
  std::string_view s = SkipBlanks(*psRest);
  size_t uEnd = 0;
  while (uEnd < s.size() && !IsBlank(s[uEnd])) uEnd++;
  *psRest = s.substr(uEnd);
  return s.substr(0, uEnd);
}

bool IsBoardWord(std::string_view sWord) {
  bool fSeparator = false;
  for (char c : sWord) {
    if (c == '/') {
      fSeparator = true;
    } else if (!IsDigit(c) && std::string_view("pPnNbBrRqQkK").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return fSeparator;
}

bool IsNumber(std::string_view sWord) {
  if (sWord.empty()) return false;
  for (char c : sWord) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

bool IsOpcode(std::string_view sWord) {
  if (sWord.empty() || !((sWord[0] >= 'a' && sWord[0] <= 'z') || (sWord[0] >= 'A' && sWord[0] <= 'Z'))) return false;
  for (char c : sWord) {
    const bool fLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!fLetter && !IsDigit(c) && c != '_') return false;
  }
  return true;
}

// The four position fields and what follows them; false when the line has
// fewer than four words.
bool SplitPositionFields(std::string_view sLine, std::string_view rgsField[4], std::string_view* psOps) {
  std::string_view sRest = sLine;
  for (ULONG i = 0; i < 4; i++) {
    rgsField[i] = TakeWord(&sRest);
    if (rgsField[i].empty()) return false;
  }
  *psOps = SkipBlanks(sRest);
  return true;
}

// The operands of one operation up to its semicolon (outside quotes), the
// quotes of a quoted operand removed.  Returns false for an unterminated
// quote.  *psRest continues after the semicolon (or at the end of the
// line, for a last operation without one).
bool TakeOperands(std::string_view* psRest, std::vector<std::string>* pOperands) {
  std::string_view s = *psRest;
  size_t i = 0;
  for (;;) {
    while (i < s.size() && IsBlank(s[i])) i++;
    if (i >= s.size()) {
      *psRest = s.substr(i);
      return true;
    }
    if (s[i] == ';') {
      *psRest = s.substr(i + 1);
      return true;
    }
    if (s[i] == '"') {
      const size_t uClose = s.find('"', i + 1);
      if (uClose == std::string_view::npos) return false;
      pOperands->emplace_back(s.substr(i + 1, uClose - i - 1));
      i = uClose + 1;
      continue;
    }
    const size_t uStart = i;
    while (i < s.size() && !IsBlank(s[i]) && s[i] != ';') i++;
    pOperands->emplace_back(s.substr(uStart, i - uStart));
  }
}

bool ReadMoves(const std::vector<std::string>& operands, const POSITION* pos, std::vector<MOVE>* pMoves,
               std::string* psError) {
  for (const std::string& sMove : operands) {
    const MOVE mv = ReadLegalMove(sMove.c_str(), pos);
    if (mv.IsNull()) {
      *psError = "not a legal move: " + sMove;
      return false;
    }
    pMoves->push_back(mv);
  }
  return true;
}

}  // namespace

bool LooksLikeEpdLine(std::string_view sLine) {
  std::string_view rgsField[4];
  std::string_view sOps;
  if (!SplitPositionFields(sLine, rgsField, &sOps)) return false;
  if (!IsBoardWord(rgsField[0])) return false;
  if (rgsField[1] != "w" && rgsField[1] != "b" && rgsField[1] != "W" && rgsField[1] != "B") return false;
  // What a FEN line has after its four fields: nothing, or its two counters.
  std::string_view sRest = sOps;
  for (ULONG i = 0; i < 2; i++) {
    const std::string_view sWord = TakeWord(&sRest);
    if (sWord.empty()) return false;
    if (!IsNumber(sWord)) return true;
  }
  return !SkipBlanks(sRest).empty();
}

bool ParseEpdLine(std::string_view sLine, EPD_RECORD* pRecord, std::string* psError) {
  *pRecord = EPD_RECORD{};
  std::string_view rgsField[4];
  std::string_view sOps;
  if (!SplitPositionFields(sLine, rgsField, &sOps)) {
    *psError = "fewer than four position fields";
    return false;
  }
  // Counters given as FEN gives them, before the operations.
  std::string sHalfMoves = "0";
  std::string sFullMoves = "1";
  for (std::string* psCounter : {&sHalfMoves, &sFullMoves}) {
    std::string_view sPeek = sOps;
    const std::string_view sWord = TakeWord(&sPeek);
    if (!IsNumber(sWord)) break;
    *psCounter = std::string(sWord);
    sOps = SkipBlanks(sPeek);
  }

  struct OPERATION {
    std::string sOpcode;
    std::vector<std::string> operands;
  };
  std::vector<OPERATION> operations;
  while (!SkipBlanks(sOps).empty()) {
    OPERATION op;
    op.sOpcode = std::string(TakeWord(&sOps));
    // An opcode glued to its semicolon ("bm Qg6;id") has already been cut
    // at the blank: its semicolon belongs to the word.
    if (!op.sOpcode.empty() && op.sOpcode.back() == ';') {
      op.sOpcode.pop_back();
    } else if (!TakeOperands(&sOps, &op.operands)) {
      *psError = "unterminated quote in operation " + op.sOpcode;
      return false;
    }
    if (!IsOpcode(op.sOpcode)) {
      *psError = "not an opcode: " + op.sOpcode;
      return false;
    }
    operations.push_back(std::move(op));
  }
  for (const OPERATION& op : operations) {
    if (op.sOpcode != "hmvc" && op.sOpcode != "fmvn") continue;
    if (op.operands.size() != 1 || !IsNumber(op.operands[0])) {
      *psError = op.sOpcode + " needs one number";
      return false;
    }
    (op.sOpcode == "hmvc" ? sHalfMoves : sFullMoves) = op.operands[0];
  }

  pRecord->sFen = std::string(rgsField[0]) + " " + std::string(rgsField[1]) + " " + std::string(rgsField[2]) + " " +
                  std::string(rgsField[3]) + " " + sHalfMoves + " " + sFullMoves;
  POSITION* pos = &pRecord->sPosition;
  if (!FenToPosition(pos, pRecord->sFen.c_str())) {
    *psError = "not a position: " + pRecord->sFen;
    return false;
  }
  // The move reader generates moves, which needs both kings; a king that
  // could be taken is no position either.
  if (pos->uNonPawnCount[BLACK][KING] != 1 || pos->uNonPawnCount[WHITE][KING] != 1 ||
      InCheck(pos, FlipColor(pos->uToMove))) {
    *psError = "not a playable position: " + pRecord->sFen;
    return false;
  }
  for (const OPERATION& op : operations) {
    if (op.sOpcode == "bm") {
      if (!ReadMoves(op.operands, pos, &pRecord->mvBest, psError)) return false;
    } else if (op.sOpcode == "am") {
      if (!ReadMoves(op.operands, pos, &pRecord->mvAvoid, psError)) return false;
    } else if (op.sOpcode == "id" && !op.operands.empty()) {
      pRecord->sId = op.operands[0];
    }
  }
  return true;
}
