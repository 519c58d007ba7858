// A value of a global record that one thread changes while others read it:
// the limits of the move timer, the flags of the running search, the last
// evaluation.  Every read and every write is one indivisible access, so a
// reader never sees a torn value and the sanitizers see no data race; no
// ordering with other data is implied (what a reader must see first is
// published through a lock or the timer's flags).
//
// Unlike std::atomic it copies (by value), so the records that hold one
// stay ordinary records that can be reset by assignment.
#pragma once

#include <atomic>

template <typename T>
class SHARED_VALUE {
 public:
  constexpr SHARED_VALUE() : m_value(T{}) {}
  constexpr SHARED_VALUE(T value) : m_value(value) {}
  SHARED_VALUE(const SHARED_VALUE& other) : m_value(other.Load()) {}
  SHARED_VALUE& operator=(const SHARED_VALUE& other) {
    Store(other.Load());
    return *this;
  }
  SHARED_VALUE& operator=(T value) {
    Store(value);
    return *this;
  }
  operator T() const { return Load(); }

  T Load() const { return m_value.load(std::memory_order_relaxed); }
  void Store(T value) { m_value.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<T> m_value;
};
