#include "engine_tables.h"

#include <mutex>

#include "position/board.h"
#include "position/data.h"
#include "position/sig.h"

void EnsureEngineTables() {
  static std::once_flag s_once;
  std::call_once(s_once, [] {
    InitializeSignatures();
    InitializeWhiteSquareTable();
    InitializeVectorDeltaTable();
    InitializeDistanceTable();
  });
}
