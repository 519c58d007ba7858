// libFuzzer target for the book reader (make fuzz-book): the input is the
// book file, its first byte also picks the position and the call's flags.
// Any move played must be a legal move of the position; the book check
// must agree with the bytes on whether they are a well-formed book.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/options.h"
#include "base/text.h"
#include "book/book.h"
#include "context.h"
#include "game/gamelist.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "position/data.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/sig.h"

namespace {

const char* const FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "4k3/8/8/8/8/8/4q3/R3K3 w Q - 0 1",
    "1r5k/P7/8/8/8/8/8/K7 w - - 0 1",
};

std::string g_sBook;

bool Setup() {
  SetDefaultOptions();
  InitializeSignatures();
  InitializeWhiteSquareTable();
  InitializeVectorDeltaTable();
  InitializeDistanceTable();
  g_Options.PostLines = FALSE;
  g_sBook = "/tmp/brenvik-book-fuzz-" + std::to_string(getpid()) + ".bin";
  CopyText(g_Options.BookFileName, sizeof(g_Options.BookFileName), g_sBook);
  GameListNewGame(TRUE);
  return true;
}

bool IsWellFormed(const uint8_t* pData, size_t uSize) {
  if (uSize % BOOK_ENTRY_SIZE != 0) return false;
  BOOK_ENTRY previous{};
  for (size_t i = 0; i < uSize; i += BOOK_ENTRY_SIZE) {
    BOOK_ENTRY_BYTES bytes;
    for (size_t b = 0; b < BOOK_ENTRY_SIZE; b++) bytes[b] = pData[i + b];
    const BOOK_ENTRY entry = BookEntryFromBytes(bytes);
    if (BookEntryBefore(entry, previous)) return false;
    previous = entry;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize) {
  static const bool fReady = Setup();
  (void)fReady;
  const uint8_t uPick = uSize > 0 ? pData[0] : 0;
  POSITION pos;
  if (!FenToPosition(&pos, FENS[uPick % 4])) __builtin_trap();
  // Random signatures almost never meet the position's, so with the high
  // bit of the first byte the records whose next signature starts with an
  // even byte are given the position's signature.
  // Likewise with the next bit, records whose next signature's second byte
  // is even name one of the generated moves (legal or not) by their move
  // field modulo the number generated.
  std::string sBytes(reinterpret_cast<const char*>(pData), uSize);
  static SEARCHER_THREAD_CONTEXT ctx;
  InitializeLightweightSearcherContext(&pos, &ctx);
  GenerateMoves(&ctx, MOVE{0}, GENERATE_FOR_PERFT);
  const ULONG uGenerated = ctx.sMoveStack.uEnd[0] - ctx.sMoveStack.uBegin[0];
  for (size_t i = 0; i + BOOK_ENTRY_SIZE <= sBytes.size(); i += BOOK_ENTRY_SIZE) {
    if ((uPick & 0x80) && !(sBytes[i + 8] & 1)) {
      const UINT64 u64Key = PositionSig(&pos);
      for (size_t b = 0; b < 8; b++) sBytes[i + b] = static_cast<char>(u64Key >> (8 * b));
    }
    if ((uPick & 0x40) && !(sBytes[i + 9] & 1) && uGenerated > 0) {
      const ULONG uIndex = static_cast<uint8_t>(sBytes[i + 16]) % uGenerated;
      const ULONG uMove = ctx.sMoveStack.mvf[ctx.sMoveStack.uBegin[0] + uIndex].mv.uMove;
      for (size_t b = 0; b < 4; b++) sBytes[i + 16 + b] = static_cast<char>(uMove >> (8 * b));
    }
  }
  FILE* pFile = fopen(g_sBook.c_str(), "wb");
  if (pFile == nullptr) return 0;
  fwrite(sBytes.data(), 1, sBytes.size(), pFile);
  fclose(pFile);

  g_fTournamentMode = (uPick >> 2) & 1;
  const MOVE mv = BookMove(&pos, 1 + ((uPick >> 3) % 3));
  if (!mv.IsNull()) {
    InitializeLightweightSearcherContext(&pos, &ctx);
    if (MakeGeneratedMove(&ctx, mv) != mv) __builtin_trap();  // not a legal move as generated
  }
  const uint8_t* pWritten = reinterpret_cast<const uint8_t*>(sBytes.data());
  if (VerifyBook(g_sBook.c_str()) != (IsWellFormed(pWritten, sBytes.size()) ? TRUE : FALSE)) __builtin_trap();
  unlink(g_sBook.c_str());
  return 0;
}
