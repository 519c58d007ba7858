// Replaying one game's PGN text into the game record.
#include <cstring>
#include <string>

#include "base/options.h"
#include "base/platform.h"
#include "base/text.h"
#include "base/trace.h"
#include "game/gamelist.h"
#include "game/pgn.h"
#include "movegen/san.h"
#include "position/fen.h"
#include "position/move.h"

size_t PgnParseTag(std::string_view sText, PGN_TAG* pTag) {
  pTag->sName.clear();
  pTag->sValue.clear();
  if (sText.empty() || sText[0] != '[') return 0;
  size_t i = 1;
  while (i < sText.size() && IsBlank(sText[i])) i++;
  while (i < sText.size() && !IsBlank(sText[i]) && sText[i] != '"' && sText[i] != ']') pTag->sName.push_back(sText[i++]);
  while (i < sText.size() && IsBlank(sText[i])) i++;
  if (i < sText.size() && sText[i] == '"') {
    // A quoted value: "\" and "\\" are escapes; "]" and "{" are text.
    for (i++; i < sText.size() && sText[i] != '"'; i++) {
      if (sText[i] == '\\' && i + 1 < sText.size()) i++;
      pTag->sValue.push_back(sText[i]);
    }
    if (i >= sText.size()) return 0;  // the quote is never closed
    i++;
  } else {
    // An unquoted value runs to the "]".
    while (i < sText.size() && sText[i] != ']') pTag->sValue.push_back(sText[i++]);
    while (!pTag->sValue.empty() && IsBlank(pTag->sValue.back())) pTag->sValue.pop_back();
  }
  while (i < sText.size() && sText[i] != ']') i++;
  if (i >= sText.size()) return 0;
  return i + 1;
}

namespace {

// Keeps the board from being printed while games are set up.
class POST_LINES_OFF {
 public:
  POST_LINES_OFF() : m_fSaved(g_Options.PostLines) { g_Options.PostLines = FALSE; }
  ~POST_LINES_OFF() { g_Options.PostLines = m_fSaved; }
  POST_LINES_OFF(const POST_LINES_OFF&) = delete;
  POST_LINES_OFF& operator=(const POST_LINES_OFF&) = delete;

 private:
  FLAG m_fSaved;
};

// Names of standard chess in the Variant tag ("From Position" is what some
// servers write for a game set up from a FEN).
bool IsStandardVariant(const std::string& sVariant) {
  static constexpr std::string_view rgsStandard[] = {"", "standard", "chess", "normal", "from position"};
  for (std::string_view s : rgsStandard) {
    if (EqualsNoCase(sVariant, s)) return true;
  }
  return false;
}

bool IsResultText(std::string_view s) { return s == "1-0" || s == "0-1" || s == "1/2-1/2" || s == "*"; }

// Characters that end a move token besides white space.
bool EndsToken(char c) { return IsBlank(c) || strchr("{}()[];$.", c) != nullptr; }

// The game being read: its tags until the position is set up, then the
// moves.
class PGN_LOADER {
 public:
  explicit PGN_LOADER(std::string_view sGame) : m_s(sGame) {}
  FLAG Load();

 private:
  // One line: the text shown is cut at its first line end and at 64
  // characters.
  bool Fail(const char* szWhat, std::string_view sText) {
    sText = sText.substr(0, sText.find_first_of("\r\n"));
    if (sText.size() > 64) sText = sText.substr(0, 64);
    Trace("Error in PGN(?)  %s \"%.*s\"\n", szWhat, static_cast<int>(sText.size()), sText.data());
    return false;
  }
  void SkipToLineEnd() {
    while (m_i < m_s.size() && m_s[m_i] != '\n') m_i++;
  }
  bool SkipComment();
  bool SkipVariation();
  bool ReadTag();
  void ApplyHeaderTag(const PGN_TAG& tag);
  bool SetUpPosition();
  bool PlayMove(std::string_view sToken);

  std::string_view m_s;
  size_t m_i = 0;
  bool m_fPositionSet = false;
  std::string m_sFen;
  std::string m_sSetUp;
  std::string m_sVariant;
  // Header tags read before the position is set up (which empties the
  // header), applied after it.
  PGN_TAG m_rgHeader[3];
  ULONG m_uHeaderTags = 0;
};

bool PGN_LOADER::SkipComment() {
  const size_t uEnd = m_s.find('}', m_i + 1);
  if (uEnd == std::string_view::npos) return Fail("Comment not closed:", m_s.substr(m_i));
  m_i = uEnd + 1;
  return true;
}

// A variation, nested ones inside it too, with its comments (which may
// hold parentheses).
bool PGN_LOADER::SkipVariation() {
  const size_t uStart = m_i;
  ULONG uDepth = 0;
  while (m_i < m_s.size()) {
    const char c = m_s[m_i];
    if (c == '{') {
      if (!SkipComment()) return false;
      continue;
    }
    if (c == ';') {
      SkipToLineEnd();
      continue;
    }
    m_i++;
    if (c == '(') uDepth++;
    if (c == ')' && --uDepth == 0) return true;
  }
  return Fail("Variation not closed:", m_s.substr(uStart));
}

void PGN_LOADER::ApplyHeaderTag(const PGN_TAG& tag) {
  GAME_HEADER* h = &g_GameData.sHeader;
  if (EqualsNoCase(tag.sName, "White") || EqualsNoCase(tag.sName, "Black")) {
    char** pszName = &h->sPlayer[EqualsNoCase(tag.sName, "White") ? WHITE : BLACK].szName;
    SystemFreeMemory(*pszName);
    *pszName = SystemCopyText(tag.sValue.c_str());
  } else if (EqualsNoCase(tag.sName, "Result")) {
    const std::string_view s = tag.sValue;
    if (s.starts_with("1-0")) {
      h->result = MakeResult(RESULT_WHITE_WON, "PGN game");
    } else if (s.starts_with("0-1")) {
      h->result = MakeResult(RESULT_BLACK_WON, "PGN game");
    } else if (s.starts_with("1/2")) {
      h->result = MakeResult(RESULT_DRAW, "PGN game");
    }
  }
}

bool PGN_LOADER::ReadTag() {
  PGN_TAG tag;
  const size_t uUsed = PgnParseTag(m_s.substr(m_i), &tag);
  if (uUsed == 0) return Fail("Tag not closed:", m_s.substr(m_i));
  m_i += uUsed;
  if (EqualsNoCase(tag.sName, "FEN")) {
    if (!m_fPositionSet) m_sFen = tag.sValue;
  } else if (EqualsNoCase(tag.sName, "SetUp")) {
    m_sSetUp = tag.sValue;
  } else if (EqualsNoCase(tag.sName, "Variant")) {
    m_sVariant = tag.sValue;
  } else if (EqualsNoCase(tag.sName, "White") || EqualsNoCase(tag.sName, "Black") ||
             EqualsNoCase(tag.sName, "Result")) {
    if (m_fPositionSet) {
      ApplyHeaderTag(tag);
    } else if (m_uHeaderTags < 3) {
      m_rgHeader[m_uHeaderTags++] = std::move(tag);
    }
  }
  return true;
}

bool PGN_LOADER::SetUpPosition() {
  if (m_fPositionSet) return true;
  m_fPositionSet = true;
  if (!IsStandardVariant(m_sVariant)) return Fail("Not a game of standard chess: Variant", m_sVariant);
  // A FEN tag sets the start unless SetUp says "0" (many files give the
  // FEN without SetUp).
  const bool fFen = !m_sFen.empty() && m_sSetUp != "0";
  if (!GameListSetPosition(fFen ? m_sFen.c_str() : STARTING_POSITION)) {
    return Fail("Can't set up the position", fFen ? m_sFen : STARTING_POSITION);
  }
  for (ULONG k = 0; k < m_uHeaderTags; k++) ApplyHeaderTag(m_rgHeader[k]);
  return true;
}

bool PGN_LOADER::PlayMove(std::string_view sToken) {
  // The longest sound move text is "Qa1xb2+!?" and the like; 15 characters
  // are kept and a longer token is no move.
  char szMove[16];
  if (sToken.size() >= sizeof(szMove)) return Fail("Can't play move", sToken);
  CopyText(szMove, sizeof(szMove), sToken);
  // Annotation suffixes ("!", "?", "!?") are no part of the move.
  for (size_t n = strlen(szMove); n > 0 && (szMove[n - 1] == '!' || szMove[n - 1] == '?'); n--) szMove[n - 1] = '\0';
  // Castling written with zeros reads as with the letter O.
  if (szMove[0] == '0') {
    for (char* p = szMove; *p; p++) {
      if (*p == '0') *p = 'O';
    }
  }
  if (!SetUpPosition()) return false;
  const POSITION* pos = GetRootPosition();
  MOVE mv{0};
  switch (LooksLikeMove(szMove)) {
    case MOVE_TEXT_COORDINATE:
      mv = ParseCoordinateMove(szMove, pos);
      break;
    case MOVE_TEXT_SAN:
      mv = ParseSanMove(szMove, pos);
      break;
    default:
      break;
  }
  if (mv.IsNull() || !GameListAddMove(mv)) return Fail("Can't play move", sToken);
  return true;
}

FLAG PGN_LOADER::Load() {
  GameListReset();
  while (m_i < m_s.size()) {
    const char c = m_s[m_i];
    if (IsBlank(c)) {
      m_i++;
    } else if (c == '%' && (m_i == 0 || m_s[m_i - 1] == '\n')) {
      SkipToLineEnd();  // an escape line
    } else if (c == ';') {
      SkipToLineEnd();  // a comment to the end of the line
    } else if (c == '[') {
      if (!ReadTag()) return FALSE;
    } else if (c == '{') {
      if (!SkipComment()) return FALSE;
    } else if (c == '(') {
      if (!SkipVariation()) return FALSE;
    } else if (c == '$') {
      for (m_i++; m_i < m_s.size() && IsDigit(m_s[m_i]); m_i++) {
      }
    } else {
      size_t uEnd = m_i;
      while (uEnd < m_s.size() && !EndsToken(m_s[uEnd])) uEnd++;
      // A move number, with its dots ("12." or "12...").
      if (IsDigit(c) && uEnd < m_s.size() && m_s[uEnd] == '.') {
        while (uEnd < m_s.size() && m_s[uEnd] == '.') uEnd++;
        m_i = uEnd;
        continue;
      }
      if (uEnd == m_i) uEnd++;  // a lone "." or ")"
      const std::string_view sToken = m_s.substr(m_i, uEnd - m_i);
      m_i = uEnd;
      const bool fZeroCastle = sToken.starts_with("0-0");
      if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || fZeroCastle) && !IsResultText(sToken)) {
        if (!PlayMove(sToken)) return FALSE;
      }
      // Anything else (results, "*", glyphs such as "!!", a stray ")") is
      // skipped.
    }
  }
  // A game of tags alone still sets up its position.
  return SetUpPosition() ? TRUE : FALSE;
}

}  // namespace

FLAG PgnLoadGame(std::string_view sGame) {
  POST_LINES_OFF quiet;
  PGN_LOADER loader(sGame);
  return loader.Load();
}
