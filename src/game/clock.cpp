/*
 * Turns the text arguments of the clock and limit commands into numbers in g_Options, and runs the
 * engine's clock down itself when the interface does not report it. The handlers pass an argument
 * to the small readers at the top, which return false on malformed text, then test its range
 * before storing it. ChargeEngineClock and ResetEngineClock work from the base time that level
 * stored, and do nothing until SetClockReported(FALSE) has been called. SearchTimeLimitMs holds
 * the increment under CLOCK_INCREMENT but the time per move under CLOCK_FIXED, so it must be read
 * together with eClock.
 */
#include "game/clock.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "base/options.h"
#include "base/text.h"
#include "base/trace.h"

namespace {

// The engine's own clock, kept only while the interface does not report
// it; main thread only.
struct OWN_CLOCK {
  FLAG fReported = TRUE;
  UINT64 u64BaseMs = 0;  // the last level's base time
};
OWN_CLOCK g_OwnClock;

UINT64 SaturatingMul(UINT64 a, UINT64 b) {
  UINT64 u64Product;
  // The builtin returns true on overflow; the wrapped product is then dropped for the maximum,
  // which the callers' range tests refuse.
  return __builtin_mul_overflow(a, b, &u64Product) ? UINT64_MAX : u64Product;
}

// Comparing against the room left above b keeps the test itself from wrapping.
UINT64 SaturatingAdd(UINT64 a, UINT64 b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

ULONG ClampToUlong(UINT64 u64Value) { return u64Value > UINT32_MAX ? UINT32_MAX : static_cast<ULONG>(u64Value); }

// The whole text is an optional sign and decimal digits.  The magnitude
// saturates.
bool ReadWholeNumber(std::string_view sText, bool* pfNegative, UINT64* pu64Magnitude) {
  *pfNegative = false;
  if (!sText.empty() && (sText[0] == '-' || sText[0] == '+')) {
    *pfNegative = sText[0] == '-';
    sText.remove_prefix(1);
  }
  const size_t uDigits = ReadUnsignedDecimal(sText, pu64Magnitude);
  // Both tests are needed: a lone "-" has no digits, and "12x" has two digits in three characters.
  return uDigits != 0 && uDigits == sText.size();
}

// The whole text is "digits", "digits.digits" or ".digits", read in
// thousandths (milliseconds of a number of seconds); decimals after the
// third are dropped, and the value saturates.
bool ReadThousandths(std::string_view sText, UINT64* pu64Value) {
  UINT64 u64Whole = 0;
  const size_t uWholeDigits = ReadUnsignedDecimal(sText, &u64Whole);
  sText.remove_prefix(uWholeDigits);
  UINT64 u64Fraction = 0;
  size_t uFractionDigits = 0;
  if (!sText.empty() && sText[0] == '.') {
    sText.remove_prefix(1);
    while (uFractionDigits < sText.size() && IsDigit(sText[uFractionDigits])) uFractionDigits++;
    // Exactly three places are read, missing ones as 0: "2.5" gives 500 and so 2500 in all, while
    // "1.2345" gives 234. The test on uFractionDigits also keeps the index inside the text.
    for (size_t i = 0; i < 3; i++) {
      u64Fraction = u64Fraction * 10 + (i < uFractionDigits ? static_cast<UINT64>(sText[i] - '0') : 0);
    }
    sText.remove_prefix(uFractionDigits);
  }
  if (!sText.empty() || uWholeDigits + uFractionDigits == 0) return false;
  *pu64Value = SaturatingAdd(SaturatingMul(u64Whole, 1000), u64Fraction);
  return true;
}

// The base time of level in milliseconds: minutes ("5", "2.5") or
// minutes and seconds ("0:30", "1:05"), the form the interface sends for
// a base time that is not a whole number of minutes.
bool ReadBaseTime(std::string_view sText, UINT64* pu64Ms) {
  const size_t uColon = sText.find(':');
  // Without a colon the value is in thousandths of a minute, and each of those is 60 ms: "2.5"
  // reads as 2500 and becomes 150000 ms.
  if (uColon == std::string_view::npos) {
    UINT64 u64MilliMinutes = 0;
    if (!ReadThousandths(sText, &u64MilliMinutes)) return false;
    *pu64Ms = SaturatingMul(u64MilliMinutes, 60);
    return true;
  }
  UINT64 u64Minutes = 0, u64SecondsMs = 0;
  const std::string_view sMinutes = sText.substr(0, uColon);
  // The minutes before a colon must be plain digits, so ":30" and "1.5:00" are refused. "1:05"
  // gives 60000 + 5000 = 65000 ms.
  if (sMinutes.empty() || ReadUnsignedDecimal(sMinutes, &u64Minutes) != sMinutes.size()) return false;
  if (!ReadThousandths(sText.substr(uColon + 1), &u64SecondsMs)) return false;
  *pu64Ms = SaturatingAdd(SaturatingMul(u64Minutes, 60000), u64SecondsMs);
  return true;
}

// Stores the engine's clock, never below 0 nor above the longest clock.
void SetEngineClockMs(int64_t i64Ms) {
  // The sign is tested before the cast: a negative value turned unsigned would be huge, and
  // std::min would make it a full week.
  g_Options.ComputerTimeRemainingMs =
      i64Ms <= 0 ? 0 : std::min(static_cast<UINT64>(i64Ms), MAX_CLOCK_MS);
}

// time and otim: centiseconds; a negative clock counts as 0.
void SetClock(ULONG argc, char* argv[], UINT64* pu64ClockMs, FLAG fOpponent) {
  if (argc < 2) {
    PrintClockReport(fOpponent);
    return;
  }
  bool fNegative = false;
  UINT64 u64Centis = 0;
  // The limit is compared in centiseconds, so the multiplication by 10 below cannot overflow. A
  // negative number skips the limit because it is stored as 0 whatever its size.
  if (!ReadWholeNumber(argv[1], &fNegative, &u64Centis) || (!fNegative && u64Centis > MAX_CLOCK_MS / 10)) {
    Trace("Error (illegal time): %s\n", argv[1]);
    return;
  }
  *pu64ClockMs = fNegative ? 0 : u64Centis * 10;
}

// A number of seconds with its fraction: "12", "0.5", "2.25".
struct SECONDS_TEXT {
  char sz[32];
};

// The text is returned by value, not in a shared buffer, so one Trace call can print two of them,
// as LevelCommand does.
SECONDS_TEXT SecondsText(UINT64 u64Ms) {
  SECONDS_TEXT text;
  const unsigned long long uWhole = u64Ms / 1000;
  const unsigned uFraction = static_cast<unsigned>(u64Ms % 1000);
  if (uFraction == 0) {
    snprintf(text.sz, sizeof(text.sz), "%llu", uWhole);
  } else {
    // 2250 ms is written as "2.250" and trimmed to "2.25". The trimming stops before the point
    // because the fraction is not zero here; whole seconds take the other branch.
    int iLength = snprintf(text.sz, sizeof(text.sz), "%llu.%03u", uWhole, uFraction);
    while (iLength > 0 && text.sz[iLength - 1] == '0') text.sz[--iLength] = '\0';
  }
  return text;
}

}  // namespace

void SetClockReported(FLAG fReported) { g_OwnClock.fReported = fReported; }

void ChargeEngineClock(double dSeconds, ULONG uMovesMade) {
  if (g_OwnClock.fReported) return;
  // Under the other modes no clock runs down from move to move.
  if (g_Options.eClock != CLOCK_NORMAL && g_Options.eClock != CLOCK_INCREMENT) return;
  // Rounds to the nearest millisecond: 0.0126 s counts as 13 ms. A zero or negative duration costs
  // nothing.
  const int64_t i64Spent = dSeconds > 0 ? static_cast<int64_t>(dSeconds * 1000 + 0.5) : 0;
  int64_t i64Left = static_cast<int64_t>(g_Options.ComputerTimeRemainingMs) - i64Spent;
  if (g_Options.eClock == CLOCK_INCREMENT) i64Left += static_cast<int64_t>(g_Options.SearchTimeLimitMs);
  const ULONG uPeriod = g_Options.MovesPerTimePeriod;
  // The test for zero moves matters because 0 % uPeriod is 0 and would grant a base time before
  // the first move. With 40 moves per period the base time is added after moves 40, 80 and so on.
  if (uPeriod != 0 && uMovesMade != 0 && uMovesMade % uPeriod == 0) {
    i64Left += static_cast<int64_t>(g_OwnClock.u64BaseMs);
  }
  // The clamp comes after the additions, so overspent time is taken from them: 1000 ms left, 1500
  // spent and an increment of 2000 leave 1500, not 2000.
  SetEngineClockMs(i64Left);
}

void ResetEngineClock() {
  if (!g_OwnClock.fReported) SetEngineClockMs(static_cast<int64_t>(g_OwnClock.u64BaseMs));
}

void PrintClockReport(FLAG fOpponent) {
  if (fOpponent) {
    Trace("My opponent's clock stands at %s sec remaining.\n", SecondsText(g_Options.OpponentTimeRemainingMs).sz);
  } else {
    Trace("My clock stands at %s sec remaining.\n", SecondsText(g_Options.ComputerTimeRemainingMs).sz);
  }
  switch (g_Options.eClock) {
    case CLOCK_NORMAL:
      if (g_Options.MovesPerTimePeriod != 0) {
        Trace("The move timer is normal, %u moves / time period.\n", g_Options.MovesPerTimePeriod);
      } else {
        Trace("The move timer is normal, finish entire game in allotted time.\n");
      }
      break;
    case CLOCK_FIXED:
      Trace("The move timer is fixed, %s sec / move.\n", SecondsText(g_Options.SearchTimeLimitMs).sz);
      break;
    case CLOCK_INCREMENT:
      Trace("The move timer is increment, additional %s sec / move.\n", SecondsText(g_Options.SearchTimeLimitMs).sz);
      break;
    default:
      Trace("The clock and move timer are disabled.\n");
      break;
  }
}

void LevelCommand(const char* /*szInput*/, ULONG argc, char* argv[], POSITION* /*pos*/) {
  if (argc < 4) {
    Trace("Error (syntax): %s\n", argv[0]);
    return;
  }
  bool fNegative = false;
  UINT64 u64Moves = 0, u64BaseMs = 0, u64IncrementMs = 0;
  if (!ReadWholeNumber(argv[1], &fNegative, &u64Moves) || fNegative) {
    Trace("Error (illegal time control): %s\n", argv[1]);
    return;
  }
  // Neither the base time nor the increment may pass the longest clock.
  if (!ReadBaseTime(argv[2], &u64BaseMs) || u64BaseMs > MAX_CLOCK_MS) {
    Trace("Error (illegal time control): %s\n", argv[2]);
    return;
  }
  if (!ReadThousandths(argv[3], &u64IncrementMs) || u64IncrementMs > MAX_CLOCK_MS) {
    Trace("Error (illegal time control): %s\n", argv[3]);
    return;
  }

  g_Options.MovesPerTimePeriod = ClampToUlong(u64Moves);
  g_Options.SearchTimeLimitMs = u64IncrementMs;
  // A zero increment selects CLOCK_NORMAL: "level 40 5 0" means 40 moves in 300000 ms with nothing
  // added per move.
  g_Options.eClock = u64IncrementMs != 0 ? CLOCK_INCREMENT : CLOCK_NORMAL;
  // Stored even while the interface reports the clock, so the base time is there if the engine has
  // to keep its own clock later.
  g_OwnClock.u64BaseMs = u64BaseMs;
  SetEngineClockMs(static_cast<int64_t>(u64BaseMs));

  // The effective time, base minutes plus two thirds of the increment,
  // classifies the game.
  const ULONG uEffective = ClampToUlong(u64BaseMs / 60000 + u64IncrementMs * 2 / 3000);
  Trace("etime = %u (clock %s and inc %s)\n", uEffective, SecondsText(g_Options.ComputerTimeRemainingMs).sz,
        SecondsText(u64IncrementMs).sz);
  // Both divisions drop their remainder. 3 minutes with 12 seconds gives 3 + 24000 / 3000 = 11, a
  // blitz game. The class is only printed.
  if (uEffective <= 6) {
    Trace("bullet game\n");
  } else if (uEffective <= 14) {
    Trace("blitz game\n");
  } else {
    Trace("standard game\n");
  }
}

void TimeCommand(const char* /*szInput*/, ULONG argc, char* argv[], POSITION* /*pos*/) {
  SetClock(argc, argv, &g_Options.ComputerTimeRemainingMs, FALSE);
}

void OtimCommand(const char* /*szInput*/, ULONG argc, char* argv[], POSITION* /*pos*/) {
  SetClock(argc, argv, &g_Options.OpponentTimeRemainingMs, TRUE);
}

void StCommand(const char* /*szInput*/, ULONG argc, char* argv[], POSITION* /*pos*/) {
  if (argc < 2) {
    PrintClockReport(FALSE);
    return;
  }
  UINT64 u64Ms = 0;
  if (!ReadThousandths(argv[1], &u64Ms) || u64Ms > MAX_CLOCK_MS) {
    Trace("Error (illegal time): %s\n", argv[1]);
    return;
  }
  // This replaces any increment from level, and the new mode also stops ChargeEngineClock from
  // charging.
  g_Options.SearchTimeLimitMs = u64Ms;
  g_Options.eClock = CLOCK_FIXED;
}

void SdCommand(const char* /*szInput*/, ULONG argc, char* argv[], POSITION* /*pos*/) {
  if (argc < 2) {
    Trace("Current maximum depth limit is %u ply.\nThe largest depth the engine can search to is %u ply.\n",
          g_Options.SearchDepthLimit, MAX_PLY_PER_SEARCH);
    return;
  }
  bool fNegative = false;
  UINT64 u64Depth = 0;
  // Zero is refused here with text that is not a number; "-5" and "64" read well and get the
  // message naming the maximum instead.
  if (!ReadWholeNumber(argv[1], &fNegative, &u64Depth) || u64Depth == 0) {
    Trace("Error (illegal depth): %s\n", argv[1]);
    return;
  }
  if (fNegative || u64Depth > MAX_SEARCH_DEPTH_LIMIT) {
    Trace("Error (my max depth is %u): %s\n", MAX_SEARCH_DEPTH_LIMIT, argv[1]);
    return;
  }
  g_Options.SearchDepthLimit = static_cast<ULONG>(u64Depth);
}

void SnCommand(const char* /*szInput*/, ULONG argc, char* argv[], POSITION* /*pos*/) {
  if (argc < 2) {
    // Without an argument sn changes its setting, where time, otim, st and sd only report theirs.
    g_Options.u64NodeLimit = 0;
    Trace("Search nodecount limit disabled.\n");
    return;
  }
  bool fNegative = false;
  UINT64 u64Nodes = 0;
  if (!ReadWholeNumber(argv[1], &fNegative, &u64Nodes) || fNegative) {
    Trace("Error (illegal node count): %s\n", argv[1]);
    return;
  }
  g_Options.u64NodeLimit = u64Nodes;
  Trace("Search node limit set to %" PRIu64 ".\n", u64Nodes);
}
