// A slot of a table that threads share without a lock: one data word and
// a check word, the key XOR the data, each a relaxed atomic.  A reader
// takes both words and trusts them only when check XOR data gives back the
// key it looks for; a slot whose words come from two different writes
// (threads writing it at once) gives some other key and reads as a slot of
// another position, so a torn slot is never used.  All zero is an empty
// slot of key 0.
#pragma once

#include <atomic>

#include "chess.h"

// A slot's two words as read at one moment.
struct CHECKED_WORDS {
  UINT64 u64Data;
  UINT64 u64Check;
  UINT64 Key() const { return u64Data ^ u64Check; }
};

struct CHECKED_SLOT {
  std::atomic<UINT64> u64Data;
  std::atomic<UINT64> u64Check;

  CHECKED_WORDS Read() const {
    return CHECKED_WORDS{u64Data.load(std::memory_order_relaxed), u64Check.load(std::memory_order_relaxed)};
  }
  void Write(UINT64 u64NewData, UINT64 u64Key) { Copy(CHECKED_WORDS{u64NewData, u64NewData ^ u64Key}); }
  void Copy(const CHECKED_WORDS& w) {
    u64Data.store(w.u64Data, std::memory_order_relaxed);
    u64Check.store(w.u64Check, std::memory_order_relaxed);
  }
};
static_assert(sizeof(CHECKED_SLOT) == 16);
