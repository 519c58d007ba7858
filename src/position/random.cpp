// The engine's one pseudo-random generator: MT19937 with the classic
// multiplicative seeding (state[i] = 69069 * state[i - 1]).  Start-up draws
// the signature keys from it with a fixed seed, so every later draw (the
// opening book's weighted choice) sees the same sequence in every run.  It
// has no lock: only the main thread draws from it.
#include <array>
#include <cstdint>

#include "position/sig.h"

namespace {

constexpr int MT_N = 624;
constexpr int MT_M = 397;
constexpr uint32_t MT_MATRIX_A = 0x9908B0DF;
constexpr uint32_t MT_UPPER_MASK = 0x80000000;
constexpr uint32_t MT_LOWER_MASK = 0x7FFFFFFF;
constexpr uint32_t MT_DEFAULT_SEED = 4357;

struct MERSENNE_TWISTER {
  std::array<uint32_t, MT_N> rgState{};
  int iNext = MT_N + 1;  // MT_N + 1: never seeded

  void Seed(uint32_t uSeed) {
    rgState[0] = uSeed;
    for (int i = 1; i < MT_N; i++) rgState[i] = 69069u * rgState[i - 1];
    iNext = MT_N;  // the next draw regenerates the whole state
  }

  void Regenerate() {
    auto Twist = [&](int i, int j) {
      const uint32_t y = (rgState[i] & MT_UPPER_MASK) | (rgState[(i + 1) % MT_N] & MT_LOWER_MASK);
      rgState[i] = rgState[j] ^ (y >> 1) ^ ((y & 1) ? MT_MATRIX_A : 0);
    };
    for (int i = 0; i < MT_N; i++) Twist(i, (i + MT_M) % MT_N);
    iNext = 0;
  }

  uint32_t Draw() {
    if (iNext >= MT_N) {
      if (iNext == MT_N + 1) Seed(MT_DEFAULT_SEED);
      Regenerate();
    }
    uint32_t y = rgState[iNext++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680;
    y ^= (y << 15) & 0xEFC60000;
    y ^= y >> 18;
    return y;
  }
};

MERSENNE_TWISTER g_Random;

}  // namespace

ULONG RandomNumber32() { return g_Random.Draw(); }

void SeedRandom(ULONG uSeed) { g_Random.Seed(uSeed | 1); }

