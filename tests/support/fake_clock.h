// A clock for the move timer that stands still until a test moves it, so
// time limits are tested without sleeping.  One at a time; installed for
// the life of the instance.
#pragma once

class FAKE_TIMER_CLOCK {
 public:
  explicit FAKE_TIMER_CLOCK(double dNow = 1000);
  ~FAKE_TIMER_CLOCK();
  FAKE_TIMER_CLOCK(const FAKE_TIMER_CLOCK&) = delete;
  FAKE_TIMER_CLOCK& operator=(const FAKE_TIMER_CLOCK&) = delete;

  void Set(double dNow);
  unsigned long Reads() const;  // how often the timer read the clock
};
