// Cost of the main hash table's operations (Release build: make bench-hash).
//
// The large table (256 MiB, a million positions stored over 64 MiB of
// buckets) shows a probe as the search meets it, dominated by the cache
// and TLB misses of a random bucket; the small one (64 KiB, in cache, a
// thousand positions) shows the work of the lock and the bucket scan.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/options.h"
#include "search/hash.h"

namespace {

// A fixed pseudo-random sequence of keys, the same in every run.
std::vector<UINT64> Keys(size_t uCount, UINT64 u64Seed) {
  std::vector<UINT64> keys(uCount);
  UINT64 x = u64Seed;
  for (UINT64& k : keys) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    k = x | 1;
  }
  return keys;
}

constexpr size_t MAX_KEYS = 1 << 20;
constexpr UINT64 STORED_SEED = 0x9E3779B97F4A7C15ull;
constexpr UINT64 MISSING_SEED = 0xD1B54A32D192ED03ull;

// A quarter as many positions as the table has entries (one a bucket).
size_t KeyCount(ULONG uEntries) { return std::min<size_t>(MAX_KEYS, uEntries / 4); }

// Makes the table and fills it with the stored keys.
void MakeTable(ULONG uEntries) {
  g_Options.uNumHashEntries = uEntries;
  InitializeHashSystem();
  for (UINT64 k : Keys(KeyCount(uEntries), STORED_SEED)) {
    POSITION pos{};
    pos.u64NonPawnSig = k;
    HashStoreExact(MOVE{0x1234}, &pos, static_cast<SCORE>(k & 1023) - 512, 256 + (k & 511), 0, 0);
  }
}

ULONG EntriesOf(const benchmark::State& state) { return static_cast<ULONG>(state.range(0)); }

// Thread 0 makes the table before the timed loop and frees it after; the
// loop's start and end are barriers for all threads, and each thread has
// its own copy of the keys, so only the table is shared.
void Probe(benchmark::State& state, bool fHits) {
  if (state.thread_index() == 0) MakeTable(EntriesOf(state));
  auto ctx = std::make_unique<SEARCHER_THREAD_CONTEXT>();
  const size_t uKeys = KeyCount(EntriesOf(state));
  const std::vector<UINT64> keys = Keys(uKeys, fHits ? STORED_SEED : MISSING_SEED);
  size_t i = static_cast<size_t>(state.thread_index()) * 977;
  for (auto _ : state) {
    ctx->sPosition.u64NonPawnSig = keys[i++ & (uKeys - 1)];
    FLAG fThreat, fAvoidNull;
    MOVE mv{0};
    SCORE iScore = 0;
    const HASH_ENTRY e = HashProbe(ctx.get(), 256, 64, -20, 20, &fThreat, &fAvoidNull, &mv, &iScore);
    benchmark::DoNotOptimize(e);
    benchmark::DoNotOptimize(mv);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hits"] = benchmark::Counter(
      static_cast<double>(ctx->sCounters.u64HashHits) / static_cast<double>(state.iterations()),
      benchmark::Counter::kAvgThreads);
  if (state.thread_index() == 0) CleanupHashSystem();
}

void BM_HashProbeHit(benchmark::State& state) { Probe(state, true); }
void BM_HashProbeMiss(benchmark::State& state) { Probe(state, false); }

void BM_HashStore(benchmark::State& state) {
  MakeTable(EntriesOf(state));
  const size_t uKeys = KeyCount(EntriesOf(state));
  const std::vector<UINT64> keys = Keys(uKeys, MISSING_SEED);
  size_t i = 0;
  POSITION pos{};
  for (auto _ : state) {
    pos.u64NonPawnSig = keys[i++ & (uKeys - 1)];
    HashStoreLowerBound(MOVE{0x4321}, &pos, 77, 320, 0);
  }
  state.SetItemsProcessed(state.iterations());
  CleanupHashSystem();
}

constexpr int64_t LARGE = 1 << 24;  // 256 MiB
constexpr int64_t SMALL = 1 << 12;  // 64 KiB

BENCHMARK(BM_HashProbeHit)->Arg(LARGE)->Arg(SMALL);
BENCHMARK(BM_HashProbeMiss)->Arg(LARGE)->Arg(SMALL);
BENCHMARK(BM_HashStore)->Arg(LARGE)->Arg(SMALL);
// Four searchers probing one table at once (different buckets mostly).
BENCHMARK(BM_HashProbeHit)->Arg(LARGE)->Threads(4)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
