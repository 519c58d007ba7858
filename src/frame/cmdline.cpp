/*
 * Turns the program's arguments into option settings. ParseCommandLine first sets the defaults,
 * then walks the arguments once and hands each value to a parser that changes its target only when
 * the value is accepted; a refused value is reported and the earlier setting stays. Reading a hash
 * size is split in two: ReadHashSize only interprets text against a limit it is given, while
 * ParseHashSize supplies this machine's limit and the messages. CommandLineAsksForUci is a
 * separate pass that changes nothing and shares TakesArgument with the main one, so both agree on
 * which words are values.
 */
#include "frame/cmdline.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/options.h"
#include "base/panic.h"
#include "base/platform.h"
#include "base/text.h"
#include "base/trace.h"
#include "eval/dna.h"

// The 3 extra characters hold the "\r\n" that ParseCommandLine appends and the terminating null.
char szInitialCommand[INITIAL_COMMAND_CHARS + 3];
FLAG g_fUciFromStart = FALSE;

namespace {

// Rounds down to a power of two: each step clears the lowest set bit until one is left, so 12
// (1100) becomes 8 (1000). 0 stays 0.
ULONG HighestBitOnly(ULONG u) {
  while (u & (u - 1)) u &= u - 1;
  return u;
}

constexpr UINT64 HASH_ENTRY_BYTES = 16;
// The largest power of two that fits a 32-bit count; at 16 bytes an entry it makes a table of 32
// GB.
constexpr UINT64 MAX_HASH_ENTRIES = UINT64{1} << 31;

// The text for a refused value: at most 40 characters of it, so that a
// huge argument does not flood the console.
std::string Quoted(std::string_view sText) {
  if (sText.size() <= 40) return "\"" + std::string(sText) + "\"";
  return "\"" + std::string(sText.substr(0, 40)) + "...\"";
}

}  // namespace

// A physical size of 0 sets no limit of its own, which leaves the 32 GB maximum.
UINT64 MaxHashTableBytes(UINT64 u64PhysicalBytes) {
  const UINT64 u64Largest = MAX_HASH_ENTRIES * HASH_ENTRY_BYTES;
  return (u64PhysicalBytes != 0 && u64PhysicalBytes < u64Largest) ? u64PhysicalBytes : u64Largest;
}

// Writes *puEntries only when it returns HASH_SIZE_READ. The count is rounded down to a power of
// two: "100m" is 104857600 bytes or 6553600 entries, which becomes 4194304, the same table as
// "64m".
HASH_SIZE_READING ReadHashSize(std::string_view sText, UINT64 u64MaxBytes, ULONG* puEntries) {
  if (EqualsNoCase(sText, "none") || EqualsNoCase(sText, "no")) {
    *puEntries = 0;
    return HASH_SIZE_READ;
  }
  uint64_t u64Number = 0;
  const size_t uDigits = ReadUnsignedDecimal(sText, &u64Number);
  if (uDigits == 0) return HASH_SIZE_UNRECOGNIZED;
  std::string_view sSuffix = sText.substr(uDigits);
  UINT64 u64Bytes = 0;
  if (sSuffix.empty()) {
    // A plain number counts entries.
    if (u64Number > MAX_HASH_ENTRIES) return HASH_SIZE_TOO_LARGE;
    // Cannot overflow, since the check above keeps the number at 2^31 or less.
    u64Bytes = u64Number * HASH_ENTRY_BYTES;
  } else {
    ULONG uShift = 0;
    switch (sSuffix[0]) {
      case 'k': case 'K': uShift = 10; break;
      case 'm': case 'M': uShift = 20; break;
      case 'g': case 'G': uShift = 30; break;
      default: return HASH_SIZE_UNRECOGNIZED;
    }
    sSuffix.remove_prefix(1);
    // The unit letter may be followed by one b, so "64m" and "64mb" are equal, while "64mib" is
    // refused for what remains.
    if (!sSuffix.empty() && (sSuffix[0] == 'b' || sSuffix[0] == 'B')) sSuffix.remove_prefix(1);
    if (!sSuffix.empty()) return HASH_SIZE_UNRECOGNIZED;
    // Compared before shifting, because a shift that lost high bits could make a huge size look
    // small enough. For g the largest number passed is 2^34 - 1.
    if (u64Number > (UINT64_MAX >> uShift)) return HASH_SIZE_TOO_LARGE;
    u64Bytes = u64Number << uShift;
  }
  if (u64Bytes > u64MaxBytes) return HASH_SIZE_TOO_LARGE;
  // A size of 0 gives 0 entries, the same result as "none". The clamp below keeps the cast to
  // ULONG from losing bits when the caller's limit is above 32 GB.
  const UINT64 u64Entries = u64Bytes / HASH_ENTRY_BYTES;
  *puEntries = u64Entries >= MAX_HASH_ENTRIES ? static_cast<ULONG>(MAX_HASH_ENTRIES)
                                              : HighestBitOnly(static_cast<ULONG>(u64Entries));
  return HASH_SIZE_READ;
}

std::string HashSizeText(ULONG uEntries) {
  if (uEntries == 0) return "no table";
  // The 64-bit constant makes this a 64-bit product; 2^31 entries times 16 would wrap in 32 bits.
  const UINT64 u64Bytes = uEntries * HASH_ENTRY_BYTES;
  char szText[32];
  if (u64Bytes >= (UINT64{1} << 20)) {
    snprintf(szText, sizeof(szText), "%llu MB", static_cast<unsigned long long>(u64Bytes >> 20));
  } else if (u64Bytes >= (UINT64{1} << 10)) {
    snprintf(szText, sizeof(szText), "%llu KB", static_cast<unsigned long long>(u64Bytes >> 10));
  } else {
    snprintf(szText, sizeof(szText), "%llu bytes", static_cast<unsigned long long>(u64Bytes));
  }
  return szText;
}

// *puEntries must hold the current size on entry, since the messages quote it as the size that
// stays.
FLAG ParseHashSize(const char* szArgument, ULONG* puEntries) {
  const UINT64 u64MaxBytes = MaxHashTableBytes(SystemPhysicalMemoryBytes());
  switch (ReadHashSize(szArgument, u64MaxBytes, puEntries)) {
    case HASH_SIZE_READ:
      return TRUE;
    case HASH_SIZE_UNRECOGNIZED:
      Trace("Error (unrecognized size, give entries or bytes as in 64m or 1g): %s; the hash table stays at %s\n",
            Quoted(szArgument).c_str(), HashSizeText(*puEntries).c_str());
      return FALSE;
    case HASH_SIZE_TOO_LARGE:
      Trace("Error (size too large, at most %llu MB here): %s; the hash table stays at %s\n",
            static_cast<unsigned long long>(u64MaxBytes >> 20), Quoted(szArgument).c_str(),
            HashSizeText(*puEntries).c_str());
      return FALSE;
  }
  return FALSE;
}

FLAG ParseCpuCount(const char* szArgument, ULONG* puThreads) {
  const std::string_view sText(szArgument);
  uint64_t u64Value = 0;
  const size_t uDigits = ReadUnsignedDecimal(sText, &u64Value);
  // Comparing the digit count with the length refuses trailing text such as "4x".
  if (uDigits == 0 || uDigits != sText.size() || u64Value == 0 || u64Value > MAX_THREADS) {
    Trace("Error (number of cpus must be 1..%u): %s; using %u\n", MAX_THREADS, Quoted(sText).c_str(), *puThreads);
    return FALSE;
  }
  *puThreads = static_cast<ULONG>(u64Value);
  return TRUE;
}

// Taking the array by reference lets sizeof give its full size, so a name must leave room for the
// null. "-" empties the name.
FLAG SetNameOption(const char* szOption, char (&szName)[SMALL_STRING_LEN_PLUS_NULL], const char* szArgument) {
  if (strcmp(szArgument, "-") == 0) {
    szName[0] = '\0';
    return TRUE;
  }
  if (strlen(szArgument) >= sizeof(szName)) {
    Trace("Error (name too long, at most %u characters): %s %s; keeping \"%s\"\n", SMALL_STRING_LEN_PLUS_NULL - 1,
          szOption, Quoted(szArgument).c_str(), szName);
    return FALSE;
  }
  CopyText(szName, sizeof(szName), szArgument);
  return TRUE;
}

namespace {

void PrintUsage(const char* szProgram) {
  Trace(
      "Usage: %s [--batch] [--command arg] [--logfile arg] [--egtbpath arg]\n"
      "                [--dnafile arg] [--cpus arg] [--hash arg]\n"
      "\n"
      "    --batch    : operate the engine without an input thread\n"
      "    --book     : specify the opening book to use or '-' for none\n"
      "    --command  : specify initial command(s) (requires arg)\n"
      "    --cpus     : indicate the number of cpus to use (1..64)\n"
      "    --hash     : indicate desired hash size (e.g. 16m, 1g)\n"
      "    --egtbpath : supplies the egtb path or '-' for none\n"
      "    --logfile  : indicate desired output logfile name or '-' for none\n"
      "    --dnafile  : indicate desired eval profile input (requres arg)\n"
      "    --uci      : speak the UCI protocol from the start (else the first command decides)\n"
      "\n"
      "Example: %s --hash 256m --cpus 2\n"
      "         %s --logfile test.out --batch --command \"test\" --dnafile test.in\n",
      szProgram, szProgram, szProgram);
}

// ParseCommandLine treats a listed name without a branch of its own as --dnafile, so a new option
// with a value needs both an entry here and a branch there.
bool TakesArgument(std::string_view sOption) {
  static constexpr std::string_view rgszWithArgument[] = {"--cpus", "--command", "--hash", "--egtbpath",
                                                          "--book", "--dnafile", "--logfile"};
  for (std::string_view s : rgszWithArgument) {
    if (EqualsNoCase(sOption, s)) return true;
  }
  return false;
}

}  // namespace

FLAG CommandLineAsksForUci(int argc, char* argv[]) {
  for (int i = 1; i < argc; i++) {
    if (TakesArgument(argv[i])) {
      // Skips the value, so in "--command --uci" the second word is not taken as the option.
      i++;
    } else if (EqualsNoCase(argv[i], "--uci")) {
      return TRUE;
    }
  }
  return FALSE;
}

FLAG ParseCommandLine(int argc, char* argv[]) {
  // Must come before the loop, as it would overwrite what the arguments set.
  SetDefaultOptions();
  szInitialCommand[0] = '\0';
  g_fUciFromStart = FALSE;
  const char* szProgram = (argc > 0 && argv[0]) ? argv[0] : "brenvik";
  bool fOpenLog = false;

  for (int i = 1; i < argc; i++) {
    const std::string_view sOption(argv[i]);
    if (EqualsNoCase(sOption, "--help")) {
      PrintUsage(szProgram);
      ExitWithoutCleanup(-1);
    }
    if (EqualsNoCase(sOption, "--batch")) {
      g_Options.BatchMode = TRUE;
      continue;
    }
    if (EqualsNoCase(sOption, "--uci")) {
      g_fUciFromStart = TRUE;
      continue;
    }
    if (!TakesArgument(sOption)) {
      Trace("Error (unknown argument): \"%s\"; try --help\n", argv[i]);
      // Only this word is skipped; a value after an unknown option is then examined as an option
      // itself.
      continue;
    }
    if (i + 1 >= argc) {
      Trace("Error (missing argument): \"%s\"; try --help\n", argv[i]);
      break;
    }
    // Steps onto the value, so argv[i - 1] below is the option as typed, for the messages.
    const char* szArgument = argv[++i];
    if (EqualsNoCase(sOption, "--cpus")) {
      // The flag is set only for an accepted count, so a refused one does not pass for a choice
      // made on the command line.
      if (ParseCpuCount(szArgument, &g_Options.uNumThreads)) g_Options.fThreadsFromCommandLine = TRUE;
    } else if (EqualsNoCase(sOption, "--command")) {
      if (strlen(szArgument) > INITIAL_COMMAND_CHARS) {
        Trace("Error (command too long, at most %u characters): --command %s; ignored\n",
              static_cast<unsigned>(INITIAL_COMMAND_CHARS), Quoted(szArgument).c_str());
      } else {
        CopyText(szInitialCommand, INITIAL_COMMAND_CHARS + 1, szArgument);
        strcat(szInitialCommand, "\r\n");
      }
    } else if (EqualsNoCase(sOption, "--hash")) {
      if (ParseHashSize(szArgument, &g_Options.uNumHashEntries)) g_Options.fHashFromCommandLine = TRUE;
    } else if (EqualsNoCase(sOption, "--egtbpath")) {
      SetNameOption(argv[i - 1], g_Options.EGTBPath, szArgument);
    } else if (EqualsNoCase(sOption, "--book")) {
      SetNameOption(argv[i - 1], g_Options.BookFileName, szArgument);
    } else if (EqualsNoCase(sOption, "--logfile")) {
      if (SetNameOption(argv[i - 1], g_Options.LogfileName, szArgument)) {
        // The last accepted name decides: "-" after an earlier file name cancels the log.
        fOpenLog = (g_Options.LogfileName[0] != '\0');
      }
    } else if (!ReadDnaFile(szArgument)) {
      // --dnafile: the parameters are read at once; no searcher context
      // exists yet, so there is no hash entry to forget.
      PanicAt(SITE_DNA_FILE, nullptr, "Bad DNA file", szArgument, "read");
    }
  }

  // Opened after the loop, so of several --logfile names only the final one is opened.
  if (fOpenLog && !OpenLogStream(g_Options.LogfileName)) {
    Trace("Error (can't open logfile): \"%s\"\n", g_Options.LogfileName);
  }
  return TRUE;
}
