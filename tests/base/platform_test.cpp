/*
 * Checks the platform layer against the real system: text formatters, clock, memory, semaphores,
 * threads, spin locks and file lookup. The semaphore table and the thread list are shared by the
 * whole process, so tests that use them free their slots and join their threads before they end.
 * Tests that need the clock, semaphores or threads call SystemDependentInitialization first, which
 * may therefore run several times in one process.
 */
#include "base/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

namespace {

TEST(Formatters, ScoreToText) {
  struct Case {
    SCORE iScore;
    const char* szExpected;
  };
  // The mate number is half the distance to 32767, rounded down: 32765 gives 2 / 2 = 1 and 32700
  // gives 67 / 2 = 33. A result of 0 prints no number, as for 32766. 32566 still prints as pawns,
  // and 32768, beyond the range, prints as a plain mate.
  const Case cases[] = {
      {0, "+0.00"},       {150, "+1.50"},       {-5, "-0.05"},         {-150, "-1.50"},
      {32566, "+325.66"}, {-32566, "-325.66"},  {32765, "+MATE1"},     {32767, "+MATE"},
      {32766, "+MATE"},   {32700, "+MATE33"},   {-32766, "-MATE"},     {-32765, "-MATE1"},
      {-32700, "-MATE33"},      {32768, "+MATE"},     {-32768, "-MATE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(ScoreToText(c.iScore).sz), c.szExpected) << "score " << c.iScore;
  }
}

TEST(Formatters, TimeToText) {
  struct Case {
    double dSeconds;
    const char* szExpected;
  };
  // The hours field appears only from 3600 seconds on and is padded with a blank to two places:
  // 3725.5 is 1 h, 2 min and 5.5 s. A negative time prints as zero.
  const Case cases[] = {
      {0.0, "00:00.000"},        {59.25, "00:59.250"},    {61.5, "01:01.500"},
      {3599.5, "59:59.500"},   {3725.5, " 1:02:05.500"}, {36000.0, "10:00:00.000"},
      {-3.0, "00:00.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(TimeToText(c.dSeconds).sz), c.szExpected) << "seconds " << c.dSeconds;
  }
}

TEST(Formatters, DateAndTimeOfDayShapes) {
  std::string sDate = DateText().sz;
  int iYear = 0, iMonth = 0, iDay = 0;
  ASSERT_EQ(sscanf(sDate.c_str(), "%d.%d.%d", &iYear, &iMonth, &iDay), 3) << sDate;
  EXPECT_GE(iYear, 2024);
  EXPECT_TRUE(iMonth >= 1 && iMonth <= 12);
  EXPECT_TRUE(iDay >= 1 && iDay <= 31);
  std::string sTime = TimeOfDayText().sz;
  int iHour = -1, iMinute = -1, iSecond = -1;
  ASSERT_EQ(sscanf(sTime.c_str(), "%d:%d:%d", &iHour, &iMinute, &iSecond), 3) << sTime;
  EXPECT_TRUE(iHour >= 0 && iHour < 24);
  // From the first colon on, ":MM:SS" is six characters, so 9:05:07 has its colon at index 1 and a
  // length of 7. The hour may have one digit or two.
  EXPECT_EQ(sTime.size(), sTime.find(':') + 6);  // minutes and seconds have two digits
}

TEST(Platform, TimeStampAdvances) {
  ASSERT_EQ(SystemDependentInitialization(), TRUE);
  double dStart = SystemTimeStamp();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  double dElapsed = SystemTimeStamp() - dStart;
  // The lower bound leaves 10 ms of slack below the sleep. The upper one is wide enough for a busy
  // machine, yet would catch a stamp counted in milliseconds.
  EXPECT_GT(dElapsed, 0.09);
  EXPECT_LT(dElapsed, 5.0);
}

TEST(Platform, AllocatedMemoryIsZeroFilled) {
  unsigned char* p = static_cast<unsigned char*>(SystemAllocMemory(4096));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 4096; i++) ASSERT_EQ(p[i], 0) << i;
  SystemFreeMemory(p);
}

TEST(Platform, PagesAreZeroFilledWritableAndReturned) {
  // Twice the size, so that the second request may reuse the first's pages
  // once they are returned: they must come back zero-filled.
  constexpr size_t kBytes = (40u << 20) + 123;
  for (int iRound = 0; iRound < 2; iRound++) {
    unsigned char* p = static_cast<unsigned char*>(SystemAllocPages(kBytes));
    ASSERT_NE(p, nullptr);
    // Samples one page in 97 to keep the test quick. The stride steps past the final byte, which
    // is why that one is checked separately. The bytes written here would show up in the second
    // round if pages came back uncleared.
    for (size_t i = 0; i < kBytes; i += 4096 * 97) {
      ASSERT_EQ(p[i], 0) << i;
      p[i] = 0xA5;
    }
    EXPECT_EQ(p[kBytes - 1], 0);
    p[kBytes - 1] = 0xA5;
    SystemFreePages(p, kBytes);
  }
}

TEST(Platform, EightSemaphoreSlotsThenNone) {
  ASSERT_EQ(SystemDependentInitialization(), TRUE);
  int rgIndex[SYSTEM_SEMAPHORE_SLOTS];
  for (int i = 0; i < SYSTEM_SEMAPHORE_SLOTS; i++) {
    rgIndex[i] = SystemCreateSemaphore(1);
    // Slots are handed out from 0 upward, so this holds only if no earlier test left a semaphore
    // behind.
    EXPECT_EQ(rgIndex[i], i);
  }
  EXPECT_EQ(SystemCreateSemaphore(1), -1);
  EXPECT_EQ(SystemDeleteSemaphore(3), TRUE);
  EXPECT_EQ(SystemDeleteSemaphore(3), FALSE);
  EXPECT_EQ(SystemDeleteSemaphore(8), FALSE);
  // With the table otherwise full, the slot just deleted is the only one free. Getting 3 back also
  // keeps rgIndex[3] valid for the clean-up loop.
  EXPECT_EQ(SystemCreateSemaphore(1), 3);
  for (int i = 0; i < SYSTEM_SEMAPHORE_SLOTS; i++) SystemDeleteSemaphore(rgIndex[i]);
}

TEST(Platform, SemaphoreCountsAndCapsAtItsMaximum) {
  ASSERT_EQ(SystemDependentInitialization(), TRUE);
  int iSem = SystemCreateSemaphore(1);
  ASSERT_GE(iSem, 0);
  SystemWaitForSemaphore(iSem);    // takes the initial count
  SystemReleaseSemaphore(iSem);    // 0 -> 1
  SystemReleaseSemaphore(iSem);    // already at the maximum: no-op
  SystemWaitForSemaphore(iSem);    // 1 -> 0
  std::atomic<bool> fWoken{false};
  std::thread waiter([&] {
    SystemWaitForSemaphore(iSem);
    fWoken = true;
  });
  // Gives the waiter time to get through if the count had reached 2. A waiter that starts late
  // also leaves fWoken false, so a slow machine cannot make the check fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fWoken.load()) << "the second release above must not have been counted";
  // Without this release the waiter would block for good and the join below would never return.
  SystemReleaseSemaphore(iSem);
  waiter.join();
  EXPECT_TRUE(fWoken.load());
  SystemDeleteSemaphore(iSem);
}

ULONG g_uThreadSawParam = 0;
std::atomic<int> g_iThreadDone{0};
ULONG RecordParam(ULONG uParam) {
  g_uThreadSawParam = uParam;
  g_iThreadDone = 1;
  return 0;
}

TEST(Platform, CreatedThreadRunsWithItsArgumentAndIsJoined) {
  ASSERT_EQ(SystemDependentInitialization(), TRUE);
  // Counts are compared with this starting value because other threads may already be listed.
  const ULONG uListed = SystemThreadCount();
  ULONG uId = 0;
  ASSERT_EQ(SystemCreateThread(RecordParam, 4242, &uId), TRUE);
  EXPECT_NE(uId, 0u);
  EXPECT_EQ(SystemThreadCount(), uListed + 1);
  // Joining waits for the thread: what it wrote is there afterwards.
  ASSERT_EQ(SystemJoinThread(uId), TRUE);
  EXPECT_EQ(g_iThreadDone.load(), 1);
  EXPECT_EQ(g_uThreadSawParam, 4242u);
  EXPECT_EQ(SystemThreadCount(), uListed);
  EXPECT_EQ(SystemJoinThread(uId), FALSE) << "a joined thread is no longer listed";
}

TEST(Platform, SpinLockExcludesAndCountsFailures) {
  SPIN_LOCK lock{0};
  EXPECT_EQ(AcquireSpinLock(&lock), 0u);
  EXPECT_EQ(lock.load(), 1u);
  ReleaseSpinLock(&lock);
  EXPECT_EQ(lock.load(), 0u);

  // Deliberately a plain long: if both threads were ever inside the lock together, increments
  // could be lost and the total could fall short of 2 * 20000.
  long lCounter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; i++) {
      AcquireSpinLock(&lock);
      lCounter++;
      ReleaseSpinLock(&lock);
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(lCounter, 40000);
}

TEST(Platform, FileExistence) {
  // A directory counts as an existing file.
  EXPECT_EQ(SystemDoesFileExist("/"), TRUE);
  EXPECT_EQ(SystemDoesFileExist("/definitely/not/here/brenvik.txt"), FALSE);
}

// Large blocks are zeroed by handing whole pages back; the partial pages at
// both ends are written.  Every byte reads zero either way.
TEST(Memory, ZeroMemoryClearsEveryByte) {
  // One size is far below a page and the other spans many, so both ways of clearing are exercised.
  // The 64 spare bytes leave 13 in front of p and 51 behind it for the guard checks.
  for (size_t uBytes : {size_t{100}, size_t{3} << 20}) {
    char* pBlock = static_cast<char*>(SystemAllocMemory(uBytes + 64));
    memset(pBlock, 0xA5, uBytes + 64);
    char* p = pBlock + 13;  // not on a page boundary
    SystemZeroMemory(p, uBytes);
    size_t uNonZero = 0;
    for (size_t i = 0; i < uBytes; i++) uNonZero += p[i] != 0;
    EXPECT_EQ(uNonZero, 0u) << uBytes;
    EXPECT_EQ(static_cast<unsigned char>(pBlock[12]), 0xA5) << "the byte before is kept";
    EXPECT_EQ(static_cast<unsigned char>(p[uBytes]), 0xA5) << "the byte after is kept";
    SystemFreeMemory(pBlock);
  }
}

TEST(Memory, LargeBlocksAreZeroAndFailureIsReported) {
  // The Try form hands back nullptr for a request that cannot be met, whereas SystemAllocMemory
  // ends the process with a panic.
  EXPECT_EQ(SystemTryAllocPages(SIZE_MAX / 2), nullptr);
  constexpr size_t BYTES = size_t{64} << 20;
  char* p = static_cast<char*>(SystemAllocPages(BYTES));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[BYTES / 2], 0);
  EXPECT_EQ(p[BYTES - 1], 0);
  p[BYTES - 1] = 1;
  SystemFreePages(p, BYTES);
}

}  // namespace
