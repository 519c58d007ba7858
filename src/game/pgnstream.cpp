// The collection reader: lines from a buffered stream, sorted into games.
#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "base/text.h"
#include "base/trace.h"
#include "game/pgn.h"

namespace {
constexpr size_t BUFFER_BYTES = 1 << 16;
}  // namespace

PGN_STREAM::~PGN_STREAM() {
  if (m_fOwnsFile && m_pFile != nullptr) fclose(m_pFile);
}

FLAG PGN_STREAM::Open(const char* szFileName) {
  FILE* pFile = fopen(szFileName, "rb");
  if (pFile == nullptr) {
    Trace("PgnReadNextGame: can't open \"%s\": %s.\n", szFileName, strerror(errno));
    return FALSE;
  }
  struct stat st;
  if (fstat(fileno(pFile), &st) != 0 || S_ISDIR(st.st_mode)) {
    Trace("PgnReadNextGame: \"%s\" is not a file.\n", szFileName);
    fclose(pFile);
    return FALSE;
  }
  Attach(pFile);
  m_fOwnsFile = true;
  m_u64Size = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<UINT64>(st.st_size) : 0;
  return TRUE;
}

void PGN_STREAM::Attach(FILE* pFile) {
  if (m_fOwnsFile && m_pFile != nullptr) fclose(m_pFile);
  m_pFile = pFile;
  m_fOwnsFile = false;
  m_fAtStart = true;
  m_fFailed = FALSE;
  m_fEnded = false;
  m_u64Offset = m_u64GameOffset = m_u64Size = 0;
  m_uSkippedLong = 0;
  m_uBufferUsed = m_uBufferRead = 0;
  m_fHavePending = false;
  if (!m_pBuffer) m_pBuffer = std::make_unique<char[]>(BUFFER_BYTES);
}

bool PGN_STREAM::Fill() {
  if (m_fEnded || m_pFile == nullptr) return false;
  m_uBufferRead = 0;
  m_uBufferUsed = fread(m_pBuffer.get(), 1, BUFFER_BYTES, m_pFile);
  if (m_uBufferUsed == 0) {
    if (ferror(m_pFile)) {
      Trace("PgnReadNextGame: read error after byte %" PRIu64 "; the rest of the file is not read.\n",
            m_u64Offset);
      m_fFailed = TRUE;
    }
    m_fEnded = true;
    return false;
  }
  if (m_fAtStart) {
    m_fAtStart = false;
    if (m_uBufferUsed >= 3 && memcmp(m_pBuffer.get(), "\xEF\xBB\xBF", 3) == 0) {
      m_uBufferRead = 3;
      m_u64Offset += 3;
    }
  }
  return true;
}

void PGN_STREAM::SayTooLong() {
  Trace("PgnReadNextGame: the game at byte %" PRIu64 " is longer than %zu bytes; skipped.\n", m_u64GameOffset,
        PGN_MAX_GAME_BYTES);
  m_uSkippedLong++;
}

bool PGN_STREAM::ReadLine(std::string* psLine, size_t uMaxBytes, bool* pfCut) {
  psLine->clear();
  *pfCut = false;
  bool fAny = false;
  for (;;) {
    if (m_uBufferRead >= m_uBufferUsed && !Fill()) break;
    const char* pStart = m_pBuffer.get() + m_uBufferRead;
    const size_t uAvailable = m_uBufferUsed - m_uBufferRead;
    const void* pNewline = memchr(pStart, '\n', uAvailable);
    const size_t uSegment = pNewline ? static_cast<size_t>(static_cast<const char*>(pNewline) - pStart) : uAvailable;
    fAny = true;
    const size_t uRoom = uMaxBytes > psLine->size() ? uMaxBytes - psLine->size() : 0;
    if (uSegment > uRoom) *pfCut = true;
    psLine->append(pStart, uSegment < uRoom ? uSegment : uRoom);
    const size_t uConsumed = uSegment + (pNewline ? 1 : 0);
    m_uBufferRead += uConsumed;
    m_u64Offset += uConsumed;
    if (pNewline) break;
  }
  if (!psLine->empty() && psLine->back() == '\r') psLine->pop_back();
  return fAny && !m_fFailed;
}

namespace {

// The first character that is not white space, or '\0' for a blank line.
char FirstNonBlank(const std::string& sLine) {
  for (char c : sLine) {
    if (!IsBlank(c)) return c;
  }
  return '\0';
}

// A line that holds a tag pair: "[" and a tag name's first character.
// "[%clk ...]" inside a comment is no tag.
bool IsTagLine(const std::string& sLine) {
  const std::string_view s = SkipBlanks(sLine);
  if (s.size() < 2 || s[0] != '[') return false;
  const char c = s[1];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_';
}

enum class PGN_PART { BEFORE_GAME, TAGS, MOVES };

// Whether a "{" comment is still open at the end of a movetext line that
// began with one open.  A ";" outside a comment hides the rest of the line.
bool CommentOpenAfter(const std::string& sLine, bool fOpen) {
  for (char c : sLine) {
    if (fOpen) {
      fOpen = c != '}';
    } else if (c == '{') {
      fOpen = true;
    } else if (c == ';') {
      break;
    }
  }
  return fOpen;
}

}  // namespace

bool PgnReadNextGame(PGN_STREAM* pStream, std::string* psGame) {
  psGame->clear();
  PGN_PART ePart = PGN_PART::BEFORE_GAME;
  bool fTooLong = false;
  // A comment may hold blank lines; they end no game.
  bool fInComment = false;
  std::string sLine;
  bool fCut = false;
  for (;;) {
    UINT64 u64LineStart = pStream->m_u64Offset;
    if (pStream->m_fHavePending) {
      sLine.swap(pStream->m_sPending);
      fCut = pStream->m_fPendingCut;
      u64LineStart = pStream->m_u64PendingOffset;
      pStream->m_fHavePending = false;
    } else if (!pStream->ReadLine(&sLine, PGN_MAX_GAME_BYTES + 1, &fCut)) {
      break;
    }
    // "%" in the first column escapes the whole line.
    if (!sLine.empty() && sLine[0] == '%') continue;
    const char cFirst = FirstNonBlank(sLine);
    bool fEndsGame = false;
    switch (ePart) {
      case PGN_PART::BEFORE_GAME:
        if (cFirst != '[') continue;
        ePart = PGN_PART::TAGS;
        pStream->m_u64GameOffset = u64LineStart;
        break;
      case PGN_PART::TAGS:
        if (cFirst == '\0') {
          ePart = PGN_PART::MOVES;
          continue;
        }
        // Movetext straight after the tags, without a blank line.
        if (cFirst != '[') {
          ePart = PGN_PART::MOVES;
          fInComment = CommentOpenAfter(sLine, false);
        }
        break;
      case PGN_PART::MOVES:
        if (cFirst == '\0') {
          fEndsGame = !fInComment;
        } else if (IsTagLine(sLine)) {
          // Even inside a comment: one left open ends with its game.
          // The next game's first tag, without a blank line before it.
          pStream->m_sPending.swap(sLine);
          pStream->m_fPendingCut = fCut;
          pStream->m_u64PendingOffset = u64LineStart;
          pStream->m_fHavePending = true;
          fEndsGame = true;
        } else {
          fInComment = CommentOpenAfter(sLine, fInComment);
        }
        break;
    }
    if (fEndsGame) {
      if (!fTooLong) return true;
      pStream->SayTooLong();
      psGame->clear();
      fTooLong = fInComment = false;
      ePart = PGN_PART::BEFORE_GAME;
      continue;
    }
    if (fTooLong) continue;
    if (fCut || psGame->size() + sLine.size() + 1 > PGN_MAX_GAME_BYTES) {
      fTooLong = true;
      psGame->clear();
      continue;
    }
    psGame->append(sLine);
    psGame->push_back('\n');
  }
  // The end of the stream ends the last game, blank line or not; a read
  // error leaves it torn, so it is not returned.
  if (ePart == PGN_PART::BEFORE_GAME || pStream->Failed()) return false;
  if (fTooLong) {
    pStream->SayTooLong();
    psGame->clear();
    return false;
  }
  return true;
}
