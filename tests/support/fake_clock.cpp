/*
 * Gives the move timer a settable time from process-wide atomics and counts its reads; time and
 * count are set before the clock is installed.
 */
#include "support/fake_clock.h"

#include <atomic>

#include "search/timer.h"

namespace {

std::atomic<double> g_dFakeNow{0};
std::atomic<unsigned long> g_uReads{0};

double FakeNow() {
  g_uReads++;
  return g_dFakeNow.load();
}

}  // namespace

FAKE_TIMER_CLOCK::FAKE_TIMER_CLOCK(double dNow) {
  Set(dNow);
  g_uReads = 0;
  SetTimerClock(FakeNow);
}

FAKE_TIMER_CLOCK::~FAKE_TIMER_CLOCK() { SetTimerClock(nullptr); }

void FAKE_TIMER_CLOCK::Set(double dNow) { g_dFakeNow = dNow; }

unsigned long FAKE_TIMER_CLOCK::Reads() const { return g_uReads.load(); }
