#include "frame/cmdline.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/options.h"
#include "base/panic.h"
#include "base/text.h"
#include "base/trace.h"
#include "eval/dna.h"

char szInitialCommand[INITIAL_COMMAND_CHARS + 3];

namespace {

// Reads the unsigned decimal number at the start of sText.  Returns the
// number of digits read (0 when there is none); *pfOverflow tells whether
// the value did not fit in 32 bits.
size_t ReadDecimal(std::string_view sText, ULONG* puValue, bool* pfOverflow) {
  uint64_t u64Value = 0;
  const size_t uDigits = ReadUnsignedDecimal(sText, &u64Value);
  *pfOverflow = u64Value > UINT32_MAX;
  *puValue = *pfOverflow ? UINT32_MAX : static_cast<ULONG>(u64Value);
  return uDigits;
}

ULONG HighestBitOnly(ULONG u) {
  while (u & (u - 1)) u &= u - 1;
  return u;
}

}  // namespace

FLAG ParseHashSize(const char* szArgument, ULONG* puEntries) {
  const std::string_view sArgument(szArgument);
  if (EqualsNoCase(sArgument, "none") || EqualsNoCase(sArgument, "no")) {
    *puEntries = 0;
    return TRUE;
  }
  ULONG uNumber = 0;
  bool fOverflow = false;
  const size_t uDigits = ReadDecimal(sArgument, &uNumber, &fOverflow);
  if (uDigits == 0) {
    Trace("Error (unrecognized size): \"%s\"\n", szArgument);
    return FALSE;
  }
  if (fOverflow) {
    Trace("Error (size too large): \"%s\"\n", szArgument);
    return FALSE;
  }
  ULONG uEntries = uNumber;
  if (uDigits < sArgument.size()) {
    // A byte count with a scale letter.
    ULONG uShift = 0;
    switch (sArgument[uDigits]) {
      case 'k': case 'K': uShift = 10; break;
      case 'm': case 'M': uShift = 20; break;
      case 'g': case 'G': uShift = 30; break;
      default: Trace("Error (unrecognized size): \"%s\"\n", szArgument); break;
    }
    ULONG uBytes = uNumber;
    if (uShift != 0) {
      // Compare before shifting: a shift that loses high bits can still
      // leave a value above the number, so "5g" would silently become 1 GiB.
      if (uNumber > (UINT32_MAX >> uShift)) {
        Trace("Error (size too large): \"%s\"\n", szArgument);
      } else {
        uBytes = uNumber << uShift;
      }
    }
    uEntries = uBytes / 16;
  }
  *puEntries = HighestBitOnly(uEntries);
  return TRUE;
}

ULONG ParseCpuCount(const char* szArgument) {
  std::string_view sText = SkipBlanks(szArgument);
  bool fNegative = false;
  if (!sText.empty() && (sText[0] == '-' || sText[0] == '+')) {
    fNegative = (sText[0] == '-');
    sText.remove_prefix(1);
  }
  ULONG uValue = 0;
  bool fOverflow = false;
  ReadDecimal(sText, &uValue, &fOverflow);
  if (fNegative || fOverflow || uValue == 0 || uValue > MAX_THREADS) return 2;
  return uValue;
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
      "\n"
      "Example: %s --hash 256m --cpus 2\n"
      "         %s --logfile test.out --batch --command \"test\" --dnafile test.in\n",
      szProgram, szProgram, szProgram);
}

// "-" empties the name; anything else is copied, cut to fit.
void SetNameOrNone(char (&szName)[SMALL_STRING_LEN_PLUS_NULL], const char* szArgument) {
  if (strcmp(szArgument, "-") == 0) {
    szName[0] = '\0';
  } else {
    CopyText(szName, sizeof(szName), szArgument);
  }
}

bool TakesArgument(std::string_view sOption) {
  static constexpr std::string_view rgszWithArgument[] = {"--cpus", "--command", "--hash", "--egtbpath",
                                                          "--book", "--dnafile", "--logfile"};
  for (std::string_view s : rgszWithArgument) {
    if (EqualsNoCase(sOption, s)) return true;
  }
  return false;
}

}  // namespace

FLAG ParseCommandLine(int argc, char* argv[]) {
  SetDefaultOptions();
  szInitialCommand[0] = '\0';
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
    if (!TakesArgument(sOption)) {
      Trace("Error (unknown argument): \"%s\"; try --help\n", argv[i]);
      continue;
    }
    if (i + 1 >= argc) {
      Trace("Error (missing argument): \"%s\"; try --help\n", argv[i]);
      break;
    }
    const char* szArgument = argv[++i];
    if (EqualsNoCase(sOption, "--cpus")) {
      g_Options.uNumThreads = ParseCpuCount(szArgument);
    } else if (EqualsNoCase(sOption, "--command")) {
      CopyText(szInitialCommand, INITIAL_COMMAND_CHARS + 1, szArgument);
      strcat(szInitialCommand, "\r\n");
    } else if (EqualsNoCase(sOption, "--hash")) {
      ParseHashSize(szArgument, &g_Options.uNumHashEntries);
    } else if (EqualsNoCase(sOption, "--egtbpath")) {
      SetNameOrNone(g_Options.EGTBPath, szArgument);
    } else if (EqualsNoCase(sOption, "--book")) {
      SetNameOrNone(g_Options.BookFileName, szArgument);
    } else if (EqualsNoCase(sOption, "--logfile")) {
      SetNameOrNone(g_Options.LogfileName, szArgument);
      fOpenLog = (g_Options.LogfileName[0] != '\0');
    } else if (!ReadDnaFile(szArgument)) {
      // --dnafile: the parameters are read at once; no searcher context
      // exists yet, so there is no hash entry to forget.
      PanicAt(SITE_DNA_FILE, nullptr, "Bad DNA file", szArgument, "read");
    }
  }

  if (fOpenLog && !OpenLogStream(g_Options.LogfileName)) {
    Trace("Error (can't open logfile): \"%s\"\n", g_Options.LogfileName);
  }
  return TRUE;
}
