/*
 * Fills the global engine tables that position, move generation and evaluation tests rely on.
 */
#include "engine_tables.h"

#include <mutex>

#include "eval/exchange.h"
#include "eval/recognize.h"
#include "eval/threat.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "position/data.h"
#include "position/sig.h"
#include "search/ordering.h"

void EnsureEngineTables() {
  static std::once_flag s_once;
  // Fixtures may call this for every test; concurrent callers wait until the first has finished.
  std::call_once(s_once, [] {
    InitializeSignatures();
    InitializeRecognizers();
    InitializePickLimits();
    InitializeWhiteSquareTable();
    InitializeVectorDeltaTable();
    InitializeExchangeTable();
    InitializeDistanceTable();
    ClearThreatTable();
    SetThreatenedSquareLookup(ThreatenedSquare);
  });
}
