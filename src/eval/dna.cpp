/*
 * Turns the evaluation's parameter tables into one text and back. The descriptor array lists where
 * each table lies and how many values it has, and the code below walks it in order, so a value's
 * number means the same in the text, in DNA_VALUES and in the mirror lookup. On the way in, a file
 * loses its comments, its text is parsed into a scratch array, and only a complete set is copied
 * into the live tables. On the way out, the text goes to a temporary file that takes the final
 * name last.
 */
#include "eval/dna.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/platform.h"
#include "base/trace.h"
#include "eval/parameters.h"

namespace {

// Takes the table by reference, so T keeps its full array type and sizeof covers all rows: an INT
// [2][9] gives 18 values. A single INT works too and gives 1. The table must not be const, since
// the cast cannot remove that.
template <DNA_MIRROR eMirror = MIRROR_NONE, typename T>
constexpr DNA_DESCRIPTOR Describe(T& table, const char* szName) {
  constexpr ULONG uCount = static_cast<ULONG>(sizeof(T) / sizeof(INT));
  static_assert(eMirror != MIRROR_SQUARES || uCount == 128, "a square table has 128 values");
  static_assert(eMirror != MIRROR_COLOUR_RANKS || uCount == 18, "a table by colour and rank has 2 x 9 values");
  static_assert(eMirror != MIRROR_COLOUR_SQUARES || uCount == 256, "a square table by colour has 2 x 128 values");
  return DNA_DESCRIPTOR{reinterpret_cast<INT*>(&table), uCount, szName, eMirror};
}

#define DNA_TABLE(x) Describe(x, #x)
// Tables whose values pair up for the colour mirror (see DNA_MIRROR).
#define DNA_SQUARES(x) Describe<MIRROR_SQUARES>(x, #x)
#define DNA_COLOUR_RANKS(x) Describe<MIRROR_COLOUR_RANKS>(x, #x)
#define DNA_COLOUR_SQUARES(x) Describe<MIRROR_COLOUR_SQUARES>(x, #x)

}  // namespace

// The order is the text format: exchanging two entries would send the values of existing texts to
// the wrong tables, with no error as long as the total stays the same. The counts must add up to
// DNA_VALUE_COUNT, because CurrentDnaValues and SetDnaValues step through an array of that size by
// these counts.
const std::array<DNA_DESCRIPTOR, DNA_TABLE_COUNT> g_DnaDescriptors = {
    DNA_TABLE(g_iTradeDownBonus),         DNA_TABLE(g_iKeepPawnsBonus),
    DNA_TABLE(g_iMiddlegameScale),        DNA_TABLE(g_iEndgameScale),
    DNA_TABLE(g_iPassedKingDistScale),    DNA_SQUARES(g_iPawnPsq),
    DNA_SQUARES(g_iBackwardPawn),         DNA_SQUARES(g_iBackwardPawnOpenFile),
    DNA_TABLE(g_iDoubledPawns),           DNA_TABLE(g_iIsolatedPawnCount),
    DNA_TABLE(g_iIsolatedPawn),           DNA_TABLE(g_iIsolatedPawnOpenFile),
    DNA_TABLE(g_iIsolatedDoubledPawn),    DNA_COLOUR_RANKS(g_iPassedPawn),
    DNA_COLOUR_RANKS(g_iCandidatePawn),   DNA_COLOUR_RANKS(g_iConnectedPassers),
    DNA_COLOUR_RANKS(g_iSupportedPasser), DNA_TABLE(g_iOutsidePasser),
    DNA_TABLE(g_iPasserByEnemyMaterial),  DNA_TABLE(g_iUnstoppablePasser),
    DNA_TABLE(g_iUndevelopedMinors),      DNA_TABLE(g_iBishopPawnsBothWings),
    DNA_TABLE(g_iBishopPair),             DNA_SQUARES(g_iBishopOwnWeakPawn),
    DNA_SQUARES(g_iBishopPawnOnColour),   DNA_TABLE(g_iBishopMobility),
    DNA_TABLE(g_iBishopLongestRay),       DNA_TABLE(g_iBishopOutpostKingDist),
    DNA_TABLE(g_iBishopOpenness),         DNA_SQUARES(g_iKnightPsq),
    DNA_TABLE(g_iKnightKingDist),         DNA_TABLE(g_iKnightOutpostKingDist),
    DNA_COLOUR_RANKS(g_iKnightAdvance),   DNA_TABLE(g_iKnightMobility),
    DNA_TABLE(g_iKnightOutpostSupport),   DNA_TABLE(g_iKnightClosedness),
    DNA_TABLE(g_iRookOpenFile),           DNA_TABLE(g_iRookHalfOpenFile),
    DNA_TABLE(g_iRookOwnPawnsFile),       DNA_COLOUR_RANKS(g_iRookBehindPasser),
    DNA_COLOUR_RANKS(g_iRookInFrontOfPasser),DNA_TABLE(g_iRookTrappedByKing),
    DNA_TABLE(g_iRookOnSeventh),          DNA_TABLE(g_iRookByPawnCount),
    DNA_TABLE(g_iRookDoubledOnFile),      DNA_TABLE(g_iRookConnectedOnRank),
    DNA_TABLE(g_iRookMobility),           DNA_TABLE(g_iRookLongestRay),
    DNA_TABLE(g_iQueenMobility),          DNA_TABLE(g_iQueenEarlyDevelopment),
    DNA_TABLE(g_iQueenKingDist),          DNA_TABLE(g_iQueenKingZone),
    DNA_COLOUR_SQUARES(g_iKingExposure),  DNA_SQUARES(g_iKingEndgamePsq),
    DNA_TABLE(g_iKingDanger),             DNA_TABLE(g_iLostCastlingRight),
    // Beyond the original 56: the tempo, the mobility weights, the king
    // danger past the table's last entry, the material mix, the passers'
    // stop squares and the king's shelter and zone counts.
    DNA_TABLE(g_iSideToMove),             DNA_TABLE(g_iMobilityWeight),
    DNA_TABLE(g_iKingDangerBeyondTable),  DNA_TABLE(g_iMaterialMixOwn),
    DNA_TABLE(g_iMaterialMixTheirs),      DNA_TABLE(g_iPasserStop),
    DNA_TABLE(g_iKingFileOpenness),       DNA_TABLE(g_iKingPawnStorm),
    DNA_TABLE(g_iKingEscapeSquares),      DNA_TABLE(g_iKingAttackerKinds),
};

#undef DNA_TABLE
#undef DNA_SQUARES
#undef DNA_COLOUR_RANKS
#undef DNA_COLOUR_SQUARES

namespace {

// The text of one table: its values separated by ",", no line feed.
std::string TableText(const DNA_DESCRIPTOR& d) {
  std::string s;
  // Room for a comma, a sign, the ten digits of a 32-bit value and the terminator, 13 characters
  // in all.
  char sz[16];
  for (ULONG i = 0; i < d.uCount; i++) {
    snprintf(sz, sizeof(sz), i == 0 ? "%d" : ",%d", d.piValues[i]);
    s += sz;
  }
  return s;
}

// The table and the place within it of value number uIndex of the text.
std::string WhereIs(ULONG uIndex) {
  ULONG uTable = 0, uOffset = 0;
  // Reached when a bad word follows a complete set of values, as the index then equals the total.
  if (!FindDnaValue(uIndex, &uTable, &uOffset)) return "after the last table";
  const DNA_DESCRIPTOR& d = g_DnaDescriptors[uTable];
  return "table " + std::to_string(uTable) + " (" + d.szName + "), value " + std::to_string(uOffset + 1) + " of " +
         std::to_string(d.uCount);
}

// A comma counts the same as white space, so ",," is one gap and not an empty value read as 0.
bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

FLAG FindDnaValue(ULONG uIndex, ULONG* puTable, ULONG* puOffset) {
  ULONG uFirst = 0;
  // uFirst is the number of values in the tables before t. With tables of 3 and 4 values, index 5
  // fails 5 < 3, then passes 5 < 7, which gives table 1 and offset 2.
  for (ULONG t = 0; t < DNA_TABLE_COUNT; t++) {
    if (uIndex < uFirst + g_DnaDescriptors[t].uCount) {
      *puTable = t;
      *puOffset = uIndex - uFirst;
      return 1;
    }
    uFirst += g_DnaDescriptors[t].uCount;
  }
  return 0;
}

ULONG DnaMirrorIndex(ULONG uIndex) {
  ULONG uTable = 0, uOffset = 0;
  if (!FindDnaValue(uIndex, &uTable, &uOffset)) return uIndex;
  const ULONG uFirst = uIndex - uOffset;
  switch (g_DnaDescriptors[uTable].eMirror) {
    case MIRROR_SQUARES:
      // Flips the rank and keeps the file: offset 0x14 becomes 0x64, and 0x64 becomes 0x14 again.
      return uFirst + (uOffset ^ 0x70);
    case MIRROR_COLOUR_RANKS: {
      // Offset 12 is c = 1, r = 3; its partner is 0 * 9 + 6 = 6, which leads back to 12 the same
      // way.
      const ULONG c = uOffset / 9, r = uOffset % 9;
      // Rank 0 stands for no rank: it has no partner.
      return r == 0 ? uIndex : uFirst + (c ^ 1) * 9 + (9 - r);
    }
    case MIRROR_COLOUR_SQUARES:
      // 128 changes the colour half and 0x70 the rank: offset 148 (128 + 0x14) pairs with 100
      // (0x64).
      return uFirst + (uOffset ^ 128 ^ 0x70);
    case MIRROR_NONE:
      break;
  }
  return uIndex;
}

std::string DnaToText() {
  std::string s;
  s.reserve(DnaTextCapacity());
  for (const DNA_DESCRIPTOR& d : g_DnaDescriptors) {
    s += TableText(d);
    s += '\n';
  }
  return s;
}

DNA_VALUES CurrentDnaValues() {
  DNA_VALUES values{};
  ULONG u = 0;
  for (const DNA_DESCRIPTOR& d : g_DnaDescriptors) {
    for (ULONG i = 0; i < d.uCount; i++) values[u++] = d.piValues[i];
  }
  return values;
}

// The reverse of CurrentDnaValues, so a saved array restores the tables. It checks nothing and
// writes straight into the live tables, one value after another.
void SetDnaValues(const DNA_VALUES& values) {
  ULONG u = 0;
  for (const DNA_DESCRIPTOR& d : g_DnaDescriptors) {
    for (ULONG i = 0; i < d.uCount; i++) d.piValues[i] = values[u++];
  }
}

FLAG ParseDnaText(std::string_view sText, DNA_VALUES* pValues, std::string* psError) {
  ULONG uRead = 0;
  size_t i = 0;
  const size_t n = sText.size();
  // Each turn skips separators, reads one word, checks it and stores it. uRead is both the count
  // so far and the index of the value being read, which is why the messages can pass it to
  // WhereIs.
  for (;;) {
    while (i < n && IsSeparator(sText[i])) i++;
    // Tested after the skip, so a closing line feed or comma ends the text cleanly.
    if (i == n) break;
    const size_t uStart = i;
    bool fNegative = false;
    if (sText[i] == '-') {
      fNegative = true;
      i++;
    }
    long long llValue = 0;
    bool fTooLarge = false;
    while (i < n && IsDigit(sText[i])) {
      llValue = llValue * 10 + (sText[i] - '0');
      // Holding the value just past the limit keeps it from overflowing however many digits
      // follow: "123456" reaches 12345, is set to 10001, then 100016 is set to 10001 again. The
      // digits are still consumed, so the message can quote the whole number.
      if (llValue > DNA_VALUE_LIMIT) {
        fTooLarge = true;
        llValue = DNA_VALUE_LIMIT + 1;
      }
      i++;
    }
    // A number must run up to a separator or the end, so "12x", "1-2" and "+5" are all refused.
    const bool fNumberEnds = (i == n || IsSeparator(sText[i]));
    const bool fHasDigits = i > uStart + (fNegative ? 1 : 0);
    if (!fNumberEnds || (!fHasDigits && !fNegative)) {
      // Find the whole word for the message.
      size_t uEnd = i;
      while (uEnd < n && !IsSeparator(sText[uEnd]) && uEnd - uStart < 20) uEnd++;
      *psError = "\"" + std::string(sText.substr(uStart, uEnd - uStart)) + "\" is not a number (" + WhereIs(uRead) + ")";
      return 0;
    }
    // Checked before the store, which would otherwise write past the array. It takes one more
    // number to get here; separators after the last value do no harm.
    if (uRead == DNA_VALUE_COUNT) {
      *psError = "more than " + std::to_string(DNA_VALUE_COUNT) + " values";
      return 0;
    }
    if (fTooLarge) {
      *psError = "\"" + std::string(sText.substr(uStart, i - uStart)) + "\" is out of range -" +
                 std::to_string(DNA_VALUE_LIMIT) + ".." + std::to_string(DNA_VALUE_LIMIT) + " (" + WhereIs(uRead) + ")";
      return 0;
    }
    // A lone "-" reads as 0.
    (*pValues)[uRead++] = static_cast<INT>(fNegative ? -llValue : llValue);
  }
  // uRead is now the index of the first missing value, so the message names the table where the
  // text broke off; an empty text reports table 0.
  if (uRead < DNA_VALUE_COUNT) {
    *psError = "the text ends after " + std::to_string(uRead) + " of " + std::to_string(DNA_VALUE_COUNT) +
               " values, in " + WhereIs(uRead);
    return 0;
  }
  return 1;
}

FLAG TextToDna(std::string_view sText, std::string* psError) {
  // Left unset, since a successful parse has written every element. A failed one may have written
  // some, which is why the tables are not its target.
  DNA_VALUES values;
  // ParseDnaText writes its reason without testing the pointer, while psError may be null here.
  std::string sError;
  if (!ParseDnaText(sText, &values, &sError)) {
    if (psError) *psError = sError;
    return 0;
  }
  SetDnaValues(values);
  return 1;
}

FLAG ReadDnaFile(const char* szFileName) {
  std::ifstream file(szFileName, std::ios::binary);
  if (!file) {
    Trace("Failed to open file \"%s\"\n", szFileName);
    return 0;
  }
  std::string sText, sLine;
  while (std::getline(file, sLine)) {
    const size_t uComment = sLine.find('#');
    if (uComment != std::string::npos) sLine.resize(uComment);
    sText += sLine;
    // getline drops the line feed; without it a line ending in 5 and a next one starting with 7
    // would read as 57.
    sText += '\n';
  }
  // The loop ends alike at the end of the file and on a read error. A read cut short inside the
  // last number could still yield the full count, with a wrong value.
  if (file.bad()) {
    Trace("Error reading file \"%s\"\n", szFileName);
    return 0;
  }
  std::string sError;
  if (!TextToDna(sText, &sError)) {
    Trace("Bad dna file \"%s\": %s\n", szFileName, sError.c_str());
    return 0;
  }
  return 1;
}

namespace {

bool WriteAll(int fd, const std::string& s) {
  size_t uDone = 0;
  // write may take only part of the data, so each turn goes on from uDone. An interrupted call is
  // repeated; a result of 0 counts as failure, so the loop cannot spin.
  while (uDone < s.size()) {
    const ssize_t iWritten = write(fd, s.data() + uDone, s.size() - uDone);
    if (iWritten < 0 && errno == EINTR) continue;
    if (iWritten <= 0) return false;
    uDone += static_cast<size_t>(iWritten);
  }
  return true;
}

// Gives the complete temporary file the name, which must still be free:
// a hard link fails rather than replace a file made meanwhile; where the
// file system has no hard links, a rename after one more look.
bool TakeName(const std::string& sTemp, const char* szFileName) {
  // After the link both names lead to the same file, so removing the temporary one leaves the data
  // under the final name. When this function returns false, the caller removes the temporary file.
  if (link(sTemp.c_str(), szFileName) == 0) {
    unlink(sTemp.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  struct stat st;
  // Only ENOENT shows that the name is free. Any other error leaves that open, and rename would
  // replace an existing file.
  if (stat(szFileName, &st) == 0 || errno != ENOENT) return false;
  return rename(sTemp.c_str(), szFileName) == 0;
}

}  // namespace

FLAG WriteDnaFile(const char* szFileName) {
  struct stat st;
  if (stat(szFileName, &st) == 0 || errno != ENOENT) return 0;

  // Beside the target, so that the rename stays on one file system.
  const std::string sTemp = std::string(szFileName) + ".tmp" + std::to_string(getpid());
  // O_EXCL makes this fail if the temporary name is already in use, so the unlink calls below
  // concern a file created here.
  const int fd = open(sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return 0;
  // The data is synced before the file gets its name, so the name does not appear ahead of the
  // contents.
  const bool fWritten = WriteAll(fd, DnaToText()) && fsync(fd) == 0;
  // Closed in a statement of its own, so that a failed write does not leak the descriptor. close
  // can also report a late write error.
  const bool fClosed = close(fd) == 0;
  if (!fWritten || !fClosed || !TakeName(sTemp, szFileName)) {
    unlink(sTemp.c_str());
    return 0;
  }
  return 1;
}

namespace {

typedef void (*TRACE_FUNCTION)(const char* szFormat, ...);

void TraceTables(TRACE_FUNCTION pfnTrace, const char* szPrefix, const char* szSuffix) {
  for (ULONG t = 0; t < DNA_TABLE_COUNT; t++) {
    // The prefix shares the call and the line of the first table. The temporary string lives until
    // the call returns, so its c_str() stays valid.
    pfnTrace("%s%s\n", t == 0 ? szPrefix : "", TableText(g_DnaDescriptors[t]).c_str());
  }
  // The suffix gets no line feed of its own; an empty one makes no call at all.
  if (*szSuffix) pfnTrace("%s", szSuffix);
}

}  // namespace

void TraceDnaText(const char* szPrefix, const char* szSuffix) { TraceTables(Trace, szPrefix, szSuffix); }

void TraceDnaTextToLog(const char* szPrefix, const char* szSuffix) { TraceTables(TraceToLog, szPrefix, szSuffix); }

void LogDnaText() { TraceDnaTextToLog("", ""); }

// Written, not handed back to the system: the contexts stay pre-faulted.
void ClearEvaluationHashes(SEARCHER_THREAD_CONTEXT* ctx) { ClearSearcherCaches(ctx); }
