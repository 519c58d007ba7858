// Small text helpers for the parsers of typed input and the command line.
// Everything here is ASCII only and locale independent: a byte above 127
// is never white space and never changes case, so typed non-ASCII text is
// passed through as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

constexpr bool StartsWithNoCase(std::string_view sText, std::string_view sPrefix) {
  return sText.size() >= sPrefix.size() && EqualsNoCase(sText.substr(0, sPrefix.size()), sPrefix);
}

constexpr std::string_view SkipBlanks(std::string_view sText) {
  size_t i = 0;
  while (i < sText.size() && IsBlank(sText[i])) i++;
  return sText.substr(i);
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the decimal digits at the start of sText into *pu64Value, which
// saturates at UINT64_MAX instead of wrapping.  Returns the number of
// digits read (0 leaves *pu64Value at 0).
constexpr size_t ReadUnsignedDecimal(std::string_view sText, uint64_t* pu64Value) {
  uint64_t u64Value = 0;
  size_t i = 0;
  for (; i < sText.size() && IsDigit(sText[i]); i++) {
    const uint64_t u64Digit = static_cast<uint64_t>(sText[i] - '0');
    u64Value = (u64Value > (UINT64_MAX - u64Digit) / 10) ? UINT64_MAX : u64Value * 10 + u64Digit;
  }
  *pu64Value = u64Value;
  return i;
}

// A decimal number that is the whole text, within iMin..iMax: a sign only
// when iMin is negative ("+" or "-"), then digits and nothing else.
// Returns whether it is one; *piValue is set only then.
constexpr bool ReadWholeDecimal(std::string_view sText, int64_t iMin, int64_t iMax, int64_t* piValue) {
  bool fNegative = false;
  if (iMin < 0 && !sText.empty() && (sText[0] == '-' || sText[0] == '+')) {
    fNegative = sText[0] == '-';
    sText.remove_prefix(1);
  }
  uint64_t u64 = 0;
  if (sText.empty() || ReadUnsignedDecimal(sText, &u64) != sText.size() || u64 > (1ull << 62)) return false;
  const int64_t iValue = fNegative ? -static_cast<int64_t>(u64) : static_cast<int64_t>(u64);
  if (iValue < iMin || iValue > iMax) return false;
  *piValue = iValue;
  return true;
}

// Where the first command of a line ends: the first ";" outside double
// quotes (a double quote toggles the inside state), or the end of sText.
constexpr size_t FindCommandSeparator(std::string_view sText) {
  bool fInQuotes = false;
  for (size_t i = 0; i < sText.size(); i++) {
    if (sText[i] == '"') {
      fInQuotes = !fInQuotes;
    } else if (sText[i] == ';' && !fInQuotes) {
      return i;
    }
  }
  return sText.size();
}

// A short text handed back by value.  The formatters and notation writers
// return one of these instead of a pointer into a static buffer, so that
// any number of threads can format at the same time.  The text lives as
// long as the value: use .sz within the expression that made it (as a
// Trace argument, say), or keep the value itself.
template <size_t N>
struct FIXED_TEXT {
  char sz[N] = {};
};

// Copies at most uCapacity - 1 characters of sSource and always terminates
// the copy, so a text that is too long is cut rather than overrunning.
inline void CopyText(char* szDest, size_t uCapacity, std::string_view sSource) {
  if (uCapacity == 0) return;
  size_t uLength = sSource.size() < uCapacity - 1 ? sSource.size() : uCapacity - 1;
  memcpy(szDest, sSource.data(), uLength);
  szDest[uLength] = '\0';
}
