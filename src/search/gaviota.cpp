// The tablebase component on the Gaviota probing library.
//
// Gaviota keeps one file per material ("kqkr.gtb.cp4": white's men, then
// black's), both sides to move in it, distances to mate in plies.  Files
// come in five compression schemes, told by the name's ending (".gtb" for
// none, ".gtb.cp1" .. ".gtb.cp4"); the library reads one scheme at a time,
// so the component reads the scheme most of the listed tables use and
// names the directories whose files it skips.
//
// A table number is a slot of the registry of the files found.  The
// position index packs the squares (colour-flipped when the table stores
// the colours exchanged) six bits a man, in the table's order, then the
// en-passant square; TbValue unpacks it and asks the library.
#include "search/tablebase_component.h"

#if BRENVIK_HAVE_GAVIOTA

#include <gtb-probe.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/trace.h"

namespace {

constexpr ULONG MAX_TABLES = 256;
constexpr ULONG MAX_MEN = 5;       // the largest tables Gaviota has
constexpr ULONG SCHEMES = 5;       // 0 uncompressed, 1 .. 4
constexpr ULONG PREFERRED_SCHEME = 4;
constexpr char g_szKinds[] = "pnbrq";  // kind t of the counts is g_szKinds[t]

struct GTB_TABLE {
  ULONG rgCounts[TB_COUNTS];  // as the file stores it: its white men first
  ULONG uKey;
  ULONG uMen;
};

// Three bits a count.
ULONG MaterialKey(const ULONG* pCounts, bool fSwapped) {
  ULONG uKey = 0;
  for (ULONG i = 0; i < TB_COUNTS; i++) {
    const ULONG j = fSwapped ? (i + 5) % TB_COUNTS : i;
    uKey = (uKey << 3) | (pCounts[j] & 7);
  }
  return uKey;
}

// Reads a file name "k<men>k<men>.gtb[.cpN]" into counts and a scheme.
bool ParseTableName(const std::string& sName, ULONG* pCounts, ULONG* puScheme) {
  const size_t uExt = sName.find(".gtb");
  if (uExt == std::string::npos || sName.empty() || sName[0] != 'k') return false;
  const std::string sExt = sName.substr(uExt);
  if (sExt == ".gtb") {
    *puScheme = 0;
  } else if (sExt.size() == 8 && sExt.compare(0, 7, ".gtb.cp") == 0 && sExt[7] >= '1' && sExt[7] <= '4') {
    *puScheme = static_cast<ULONG>(sExt[7] - '0');
  } else {
    return false;
  }
  for (ULONG i = 0; i < TB_COUNTS; i++) pCounts[i] = 0;
  ULONG uSide = 0;  // 0 white, then 1 black after the second king
  ULONG uMen = 0;
  for (size_t i = 1; i < uExt; i++) {
    const char ch = sName[i];
    if (ch == 'k') {
      if (uSide == 1) return false;
      uSide = 1;
      uMen++;
      continue;
    }
    const char* pKind = nullptr;
    for (const char* p = g_szKinds; *p; p++) {
      if (*p == ch) pKind = p;
    }
    if (pKind == nullptr) return false;
    pCounts[uSide * 5 + static_cast<ULONG>(pKind - g_szKinds)]++;
    uMen++;
  }
  return uSide == 1 && uMen + 1 <= MAX_MEN;
}

// The library reads a compressed file through its block index and trusts
// it: an empty, truncated or overwritten file makes it read wild memory.
// The index sits after a 40-byte header, begins at the header's end (the
// 32-bit word at byte 32), rises block by block and ends at the file's
// size; a file whose index does not is not handed to the library.  Files
// of 4 GB and more (beyond the 32-bit offsets) and uncompressed ones are
// taken as they are.
bool CompressedFileIsWhole(const std::string& sPath) {
  std::error_code ec;
  const uintmax_t uSize = std::filesystem::file_size(sPath, ec);
  if (ec) return false;
  if (uSize >= (uintmax_t{1} << 32)) return true;
  FILE* pFile = fopen(sPath.c_str(), "rb");
  if (pFile == nullptr) return false;
  auto Read32 = [pFile](uint32_t* pu) {
    unsigned char rgb[4];
    if (fread(rgb, 1, 4, pFile) != 4) return false;
    *pu = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16) | (static_cast<uint32_t>(rgb[3]) << 24);
    return true;
  };
  constexpr uint32_t HEADER = 40;
  uint32_t uIndexEnd = 0;
  bool fWhole = fseek(pFile, 32, SEEK_SET) == 0 && Read32(&uIndexEnd) && uIndexEnd > HEADER &&
                uIndexEnd <= uSize && (uIndexEnd - HEADER) % 4 == 0 && fseek(pFile, HEADER, SEEK_SET) == 0;
  uint32_t uPrevious = uIndexEnd;
  for (uint32_t uAt = HEADER; fWhole && uAt < uIndexEnd; uAt += 4) {
    uint32_t uOffset = 0;
    fWhole = Read32(&uOffset) && (uAt == HEADER ? uOffset == uIndexEnd : uOffset >= uPrevious);
    uPrevious = uOffset;
  }
  fclose(pFile);
  return fWhole && uPrevious == uSize;
}

class GAVIOTA_COMPONENT final : public TABLEBASE_COMPONENT {
 public:
  INT TbInitialize(const char* szPaths) override;
  void TbSetCache(size_t uBytes) override;
  INT TbFindTable(const ULONG rgCounts[TB_COUNTS]) override;
  FLAG TbIsAvailable(INT iTable, ULONG uSide) override;
  TB_INDEX_FUNCTION TbIndexFunction(INT iTable, ULONG uSide) override;
  INT TbValue(INT iTable, ULONG uSide, UINT64 u64Index) override;

  // The registry: every table found, in slot order (table number - 1).
  static GTB_TABLE s_rgTables[MAX_TABLES];
  static ULONG s_uTables;

 private:
  void Release();

  const char** m_ppPaths = nullptr;  // the library reads them as long as it is up
  bool m_fUp = false;
  bool m_fCache = false;
};

GTB_TABLE GAVIOTA_COMPONENT::s_rgTables[MAX_TABLES];
ULONG GAVIOTA_COMPONENT::s_uTables = 0;

void GAVIOTA_COMPONENT::Release() {
  if (m_fCache) tbcache_done();
  if (m_fUp) tb_done();
  if (m_ppPaths != nullptr) m_ppPaths = tbpaths_done(m_ppPaths);
  m_fCache = m_fUp = false;
  s_uTables = 0;
}

struct FOUND_FILE {
  ULONG rgCounts[TB_COUNTS];
  ULONG uScheme;
  size_t uDirectory;
};

INT GAVIOTA_COMPONENT::TbInitialize(const char* szPaths) {
  Release();

  // The table files of every listed directory.
  std::vector<std::string> rgDirectories;
  std::vector<FOUND_FILE> rgFiles;
  ForEachTablebaseDirectory(szPaths, [&](std::string_view sDir) {
    rgDirectories.emplace_back(sDir);
    std::error_code ec;
    std::filesystem::directory_iterator it(rgDirectories.back(), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
      FOUND_FILE file;
      if (!ParseTableName(it->path().filename().string(), file.rgCounts, &file.uScheme)) continue;
      if (file.uScheme != 0 && !CompressedFileIsWhole(it->path().string())) {
        Trace("TbInitialize: \"%s\" is damaged or incomplete and is skipped.\n", it->path().c_str());
        continue;
      }
      file.uDirectory = rgDirectories.size() - 1;
      rgFiles.push_back(file);
    }
  });
  if (rgFiles.empty()) return 0;

  // The scheme with the most materials (the library's default on a tie),
  // and the registry of its files; the first directory wins a material.
  std::array<std::vector<ULONG>, SCHEMES> rgKeys;
  for (const FOUND_FILE& file : rgFiles) {
    const ULONG uKey = MaterialKey(file.rgCounts, false);
    std::vector<ULONG>& keys = rgKeys[file.uScheme];
    if (std::find(keys.begin(), keys.end(), uKey) == keys.end()) keys.push_back(uKey);
  }
  ULONG uScheme = PREFERRED_SCHEME;
  for (ULONG s = 0; s < SCHEMES; s++) {
    if (rgKeys[s].size() > rgKeys[uScheme].size()) uScheme = s;
  }
  std::vector<bool> rgUsed(rgDirectories.size(), false);
  std::vector<bool> rgSkipped(rgDirectories.size() * SCHEMES, false);
  ULONG rgByMen[MAX_MEN + 1] = {};
  for (const FOUND_FILE& file : rgFiles) {
    if (file.uScheme != uScheme) {
      rgSkipped[file.uDirectory * SCHEMES + file.uScheme] = true;
      continue;
    }
    rgUsed[file.uDirectory] = true;
    const ULONG uKey = MaterialKey(file.rgCounts, false);
    const bool fSeen =
        std::any_of(s_rgTables, s_rgTables + s_uTables, [uKey](const GTB_TABLE& t) { return t.uKey == uKey; });
    if (fSeen || s_uTables == MAX_TABLES) continue;
    GTB_TABLE& table = s_rgTables[s_uTables++];
    table.uMen = 2;
    for (ULONG i = 0; i < TB_COUNTS; i++) {
      table.rgCounts[i] = file.rgCounts[i];
      table.uMen += file.rgCounts[i];
    }
    table.uKey = uKey;
    rgByMen[table.uMen]++;
  }
  for (size_t d = 0; d < rgDirectories.size(); d++) {
    for (ULONG s = 0; s < SCHEMES; s++) {
      if (rgSkipped[d * SCHEMES + s]) {
        Trace("TbInitialize: the tables in \"%s\" compressed with scheme %u are skipped; scheme %u is read.\n",
              rgDirectories[d].c_str(), s, uScheme);
      }
    }
  }

  m_ppPaths = tbpaths_init();
  for (size_t d = 0; d < rgDirectories.size(); d++) {
    if (rgUsed[d]) m_ppPaths = tbpaths_add(m_ppPaths, rgDirectories[d].c_str());
  }
  tb_init(0, static_cast<int>(uScheme), m_ppPaths);
  m_fUp = true;

  // What the library could open: bit 0 some 3-men table, bit 2 some
  // 4-men, bit 4 some 5-men.
  const unsigned uAvailable = tb_availability();
  const INT iMen = (uAvailable & 0x30) ? 5 : (uAvailable & 0x0C) ? 4 : (uAvailable & 0x03) ? 3 : 0;
  if (iMen == 0) {
    Release();
    return 0;
  }
  Trace("TbInitialize: %u tables of 3 men, %u of 4 and %u of 5, compressed with scheme %u.\n", rgByMen[3],
        rgByMen[4], rgByMen[5], uScheme);
  return iMen;
}

void GAVIOTA_COMPONENT::TbSetCache(size_t uBytes) {
  // Only distances to mate are read, so none of the cache goes to the
  // win-draw-loss tables.
  constexpr int WDL_FRACTION = 0;
  if (uBytes == 0 || !m_fUp) {
    if (m_fCache) tbcache_done();
    m_fCache = false;
    return;
  }
  m_fCache = (m_fCache ? tbcache_restart(uBytes, WDL_FRACTION) : tbcache_init(uBytes, WDL_FRACTION)) != 0;
}

INT GAVIOTA_COMPONENT::TbFindTable(const ULONG rgCounts[TB_COUNTS]) {
  const ULONG uKey = MaterialKey(rgCounts, false);
  const ULONG uSwapped = MaterialKey(rgCounts, true);
  for (ULONG i = 0; i < s_uTables; i++) {
    if (s_rgTables[i].uKey == uKey) return static_cast<INT>(i + 1);
    if (s_rgTables[i].uKey == uSwapped) return -static_cast<INT>(i + 1);
  }
  return 0;
}

// Every file holds both sides to move.
FLAG GAVIOTA_COMPONENT::TbIsAvailable(INT iTable, ULONG /*uSide*/) {
  return (iTable >= 1 && static_cast<ULONG>(iTable) <= s_uTables) ? TRUE : FALSE;
}

// The index of table t: the men of each colour in the table's order, kind
// by kind and the king last, six bits each; then the en-passant square in
// seven bits.  With the colours exchanged every square is flipped top to
// bottom, so that the table's white pawns move up the board.
UINT64 PackIndex(ULONG uTable, const ULONG* pFirst, const ULONG* pSecond, ULONG uEp, FLAG fExchanged) {
  const ULONG uFlip = fExchanged ? 56 : 0;
  const ULONG* pCounts = GAVIOTA_COMPONENT::s_rgTables[uTable - 1].rgCounts;
  UINT64 u64Index = 0;
  ULONG uShift = 0;
  for (ULONG c = 0; c < 2; c++) {
    const ULONG* pSquares = c == 0 ? pFirst : pSecond;
    for (ULONG t = 0; t < 5; t++) {
      for (ULONG i = 0; i < pCounts[5 * c + t]; i++, uShift += 6) {
        u64Index |= static_cast<UINT64>((pSquares[3 * t + i] ^ uFlip) & 63) << uShift;
      }
    }
    u64Index |= static_cast<UINT64>((pSquares[TB_KING_SLOT] ^ uFlip) & 63) << uShift;
    uShift += 6;
  }
  const ULONG uEpIndex = uEp == TB_NO_EN_PASSANT ? TB_NO_EN_PASSANT : ((uEp ^ uFlip) & 63);
  return u64Index | (static_cast<UINT64>(uEpIndex) << uShift);
}

// One index routine per table number (the routine has no other way to
// know its table); number 0 is never handed out.
template <size_t T>
UINT64 IndexOfTable(const ULONG* pFirst, const ULONG* pSecond, ULONG uEp, FLAG fExchanged) {
  return T == 0 ? 0 : PackIndex(T, pFirst, pSecond, uEp, fExchanged);
}
template <size_t... T>
constexpr std::array<TB_INDEX_FUNCTION, sizeof...(T)> MakeIndexFunctions(std::index_sequence<T...>) {
  return {{&IndexOfTable<T>...}};
}
constexpr std::array<TB_INDEX_FUNCTION, MAX_TABLES + 1> g_IndexFunctions =
    MakeIndexFunctions(std::make_index_sequence<MAX_TABLES + 1>());

TB_INDEX_FUNCTION GAVIOTA_COMPONENT::TbIndexFunction(INT iTable, ULONG /*uSide*/) {
  return g_IndexFunctions[TbIsAvailable(iTable, 0) ? iTable : 0];
}

// The library's answer (tb_WMATE: white mates, tb_BMATE: black mates, in
// plies) as the stored value for the side to move.  A distance of the
// wrong parity for its winner cannot be trusted.
INT ValueOfResult(unsigned uInfo, unsigned uPlies, bool fWhiteToMove) {
  if (uInfo == tb_DRAW) return 0;
  if (uInfo != tb_WMATE && uInfo != tb_BMATE) return TB_NO_INFORMATION;
  const bool fMoverMates = (uInfo == tb_WMATE) == fWhiteToMove;
  if (fMoverMates) {
    if (uPlies % 2 != 1 || uPlies > 65531) return TB_NO_INFORMATION;
    return static_cast<INT>((65533 - uPlies) / 2);
  }
  if (uPlies % 2 != 0 || uPlies > 65532) return TB_NO_INFORMATION;
  return -static_cast<INT>((65532 - uPlies) / 2);
}

INT GAVIOTA_COMPONENT::TbValue(INT iTable, ULONG uSide, UINT64 u64Index) {
  if (!TbIsAvailable(iTable, uSide)) return TB_NO_INFORMATION;
  const ULONG* pCounts = s_rgTables[iTable - 1].rgCounts;
  unsigned rgSquares[2][MAX_MEN + 1];
  unsigned char rgPieces[2][MAX_MEN + 1];
  constexpr unsigned char g_rgGtbKinds[5] = {tb_PAWN, tb_KNIGHT, tb_BISHOP, tb_ROOK, tb_QUEEN};
  ULONG uShift = 0;
  for (ULONG c = 0; c < 2; c++) {
    ULONG n = 0;
    for (ULONG t = 0; t < 5; t++) {
      for (ULONG i = 0; i < pCounts[5 * c + t]; i++, uShift += 6) {
        rgSquares[c][n] = static_cast<unsigned>((u64Index >> uShift) & 63);
        rgPieces[c][n++] = g_rgGtbKinds[t];
      }
    }
    rgSquares[c][n] = static_cast<unsigned>((u64Index >> uShift) & 63);
    rgPieces[c][n++] = tb_KING;
    uShift += 6;
    rgSquares[c][n] = tb_NOSQUARE;
    rgPieces[c][n] = tb_NOPIECE;
  }
  const unsigned uEp = static_cast<unsigned>((u64Index >> uShift) & 127);
  const bool fWhiteToMove = uSide == 0;
  unsigned uInfo = tb_UNKNOWN;
  unsigned uPlies = 0;
  if (!tb_probe_hard(fWhiteToMove ? tb_WHITE_TO_MOVE : tb_BLACK_TO_MOVE,
                     uEp == TB_NO_EN_PASSANT ? static_cast<unsigned>(tb_NOSQUARE) : uEp, tb_NOCASTLE, rgSquares[0], rgSquares[1],
                     rgPieces[0], rgPieces[1], &uInfo, &uPlies)) {
    return TB_NO_INFORMATION;
  }
  return ValueOfResult(uInfo, uPlies, fWhiteToMove);
}

}  // namespace

TABLEBASE_COMPONENT* DefaultTablebaseComponent() {
  static GAVIOTA_COMPONENT s_Component;
  return &s_Component;
}

#else  // built without the library

#include <cstring>

#include "base/options.h"
#include "base/trace.h"

namespace {

class NO_TABLEBASES final : public TABLEBASE_COMPONENT {
 public:
  // A path the user gave is answered with the reason; the default place is
  // passed over in silence.
  INT TbInitialize(const char* szPaths) override {
    if (szPaths[0] != '\0' && strcmp(szPaths, DEFAULT_EGTB_PATH) != 0) {
      Trace("TbInitialize: built without the Gaviota library, no tablebases are read.\n");
    }
    return 0;
  }
  void TbSetCache(size_t /*uBytes*/) override {}
  INT TbFindTable(const ULONG* /*rgCounts*/) override { return 0; }
  FLAG TbIsAvailable(INT /*iTable*/, ULONG /*uSide*/) override { return FALSE; }
  TB_INDEX_FUNCTION TbIndexFunction(INT /*iTable*/, ULONG /*uSide*/) override { return nullptr; }
  INT TbValue(INT /*iTable*/, ULONG /*uSide*/, UINT64 /*u64Index*/) override { return TB_NO_INFORMATION; }
};

}  // namespace

TABLEBASE_COMPONENT* DefaultTablebaseComponent() {
  static NO_TABLEBASES s_Component;
  return &s_Component;
}

#endif
