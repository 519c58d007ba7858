// Reading games in PGN: a collection is streamed game by game
// (PgnReadNextGame), and one game's text is replayed into the game record
// (PgnLoadGame), after which the caller walks the game list.  The book
// import, the mate scan, the best-move suites and the placement statistics
// all read their collections this way:
//
//     PGN_STREAM stream;
//     if (!stream.Open(szFile)) ...;           // says why on failure
//     GAME_LIST_KEEPER keeper;                 // the engine's own game comes back
//     std::string sGame;
//     while (PgnReadNextGame(&stream, &sGame)) {
//       if (!PgnLoadGame(sGame)) continue;      // a line said why
//       for (const GAME_MOVE* p = g_GameData.pFirstMove; p; p = p->pNext) ...
//     }
//
// The file is read once from front to back and never sought, so a pipe
// works as well as a file; offsets are 64-bit, so a file beyond 4 GB does.
// Everything in the file is outside input: a game that is malformed fails
// alone with one line saying why, and nothing is read beyond a buffer.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "chess.h"
#include "game/gamelist.h"

// The longest game text a reader returns; a longer game is skipped with a
// line saying so, and its text is never held in memory.
constexpr size_t PGN_MAX_GAME_BYTES = 1 << 20;

// A PGN collection read from front to back.
class PGN_STREAM {
 public:
  PGN_STREAM() = default;
  ~PGN_STREAM();
  PGN_STREAM(const PGN_STREAM&) = delete;
  PGN_STREAM& operator=(const PGN_STREAM&) = delete;

  // Opens the file for reading; 0, with a line saying why, when it cannot
  // be opened (or is a directory).
  FLAG Open(const char* szFileName);
  // Reads an already open stream (standard input, a pipe); it is not
  // closed by this object.
  void Attach(FILE* pFile);

  // Bytes read so far: after a game is returned, where it ended.
  UINT64 Offset() const { return m_u64Offset; }
  // The byte offset where the game returned last began.
  UINT64 GameOffset() const { return m_u64GameOffset; }
  // The file's size when it is a regular file, else 0 (for progress).
  UINT64 Size() const { return m_u64Size; }
  // A read error ended the stream (it then reads as ended).
  FLAG Failed() const { return m_fFailed; }
  // Games skipped for being longer than PGN_MAX_GAME_BYTES.
  ULONG SkippedLongGames() const { return m_uSkippedLong; }

  // The next line without its end (LF, CRLF or CR before LF), at most
  // uMaxBytes of it kept in *psLine; the rest of a longer line is read
  // and dropped, and *pfCut says so.  False at the end of the stream.
  bool ReadLine(std::string* psLine, size_t uMaxBytes, bool* pfCut);

 private:
  // The line read ahead: a tag line that ended the game before it belongs
  // to the next one.
  std::string m_sPending;
  bool m_fHavePending = false;
  bool m_fPendingCut = false;
  UINT64 m_u64PendingOffset = 0;

  bool Fill();
  void SayTooLong();
  FILE* m_pFile = nullptr;
  bool m_fOwnsFile = false;
  bool m_fAtStart = true;  // a UTF-8 byte-order mark is dropped here
  FLAG m_fFailed = FALSE;
  UINT64 m_u64Offset = 0;
  UINT64 m_u64GameOffset = 0;
  UINT64 m_u64Size = 0;
  ULONG m_uSkippedLong = 0;
  std::unique_ptr<char[]> m_pBuffer;
  size_t m_uBufferUsed = 0;
  size_t m_uBufferRead = 0;
  bool m_fEnded = false;

  friend bool PgnReadNextGame(PGN_STREAM* pStream, std::string* psGame);
};

// The next game's text (its tag lines and its movetext, lines ending in
// "\n") in *psGame; false at the end of the stream or after a read error.
// Games begin at a line whose first non-blank character is "[" and end at
// a blank line (outside a "{" comment, which may hold blank lines), at a
// tag line after the movetext (even inside a comment left open), or at
// the end of the stream; text before the first tag and "%" escape lines
// are skipped.
bool PgnReadNextGame(PGN_STREAM* pStream, std::string* psGame);

// One tag pair, as read from "[Name "value"]": the value without its
// quotes, its escapes (\" and \\) resolved.
struct PGN_TAG {
  std::string sName;
  std::string sValue;
};
// Reads the tag pair that sText begins with (at its "[").  Returns the
// characters read, the "]" included, or 0 when there is no "]" (in a
// quoted value a "]" or "{" is text).
size_t PgnParseTag(std::string_view sText, PGN_TAG* pTag);

// Replays the game's text into the game record: a new game from the
// standard start or from the FEN tag (unless SetUp is "0"), the White,
// Black and Result tags into the header, then every move of the main line
// (SAN or coordinates; comments, variations, glyphs, move numbers and
// results skipped).  1 when every move was played; 0, with one line
// saying why, at the first move that cannot be played, a comment or tag
// left open, a FEN that cannot be set up or a variant other than
// standard chess.  The record then holds the moves played so far.
// Prints no board: the position is set with PostLines off.
FLAG PgnLoadGame(std::string_view sGame);

// Keeps the engine's own game while a collection is replayed into the
// game record, and puts it back, exactly as it was, when it goes out of
// scope.
class GAME_LIST_KEEPER {
 public:
  GAME_LIST_KEEPER() { GameListSave(&m_saved); }
  ~GAME_LIST_KEEPER() { GameListRestore(&m_saved); }
  GAME_LIST_KEEPER(const GAME_LIST_KEEPER&) = delete;
  GAME_LIST_KEEPER& operator=(const GAME_LIST_KEEPER&) = delete;

 private:
  SAVED_GAME_LIST m_saved{};
};
