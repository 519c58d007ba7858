// Fits the evaluation's parameters to game results and writes them as a
// DNA file that the engine loads with --dnafile or "evaldna read".  A
// benchmark tool, not an engine command.
//
//     tuner [options] OUT.dna GAMES.pgn...
//
//   --threads N        evaluation threads (4)
//   --passes N         passes over the parameters (2)
//   --skip-plies N     plies left out at the start of every game (8)
//   --every N          one position of every N (1)
//   --max-positions N  positions to keep at most (0: all)
//   --validation N     one position of every N is held out to check the fit (10; 0: none)
//   --tables LIST      descriptor numbers to tune, "5,29,52" (all)
//   --seconds S        stop tuning after S seconds, keeping the best so far (no limit)
//   --dna FILE         start from these values instead of the built-in ones
//
// It prints what it read, the fitted scaling constant, the error before
// and after on the training positions and the held-out ones, the ten
// values that moved most, and the time taken (wall and processor).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eval/dna.h"
#include "tuner/tune.h"

namespace {

double ProcessorSeconds() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

int Usage(const char* szProgram) {
  fprintf(stderr,
          "usage: %s [--threads N] [--passes N] [--skip-plies N] [--every N] [--max-positions N]\n"
          "          [--validation N] [--tables LIST] [--seconds S] [--dna FILE] OUT.dna GAMES.pgn...\n",
          szProgram);
  return 2;
}

bool ReadNumber(const char* szText, unsigned long* pu) {
  char* pEnd = nullptr;
  const unsigned long u = strtoul(szText, &pEnd, 10);
  if (pEnd == szText || *pEnd != '\0') return false;
  *pu = u;
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  typedef std::chrono::steady_clock CLOCK;
  const CLOCK::time_point start = CLOCK::now();
  auto Elapsed = [&] { return std::chrono::duration<double>(CLOCK::now() - start).count(); };

  setvbuf(stdout, nullptr, _IOLBF, 0);  // progress shows as it comes, also in a file
  unsigned long uThreads = 4, uValidation = 10;
  TUNE_READ_SETTINGS read;
  TUNE_SETTINGS tune;
  const char* szStartDna = nullptr;
  std::vector<const char*> files;
  for (int i = 1; i < argc; i++) {
    const std::string sOption = argv[i];
    if (sOption.rfind("--", 0) != 0) {
      files.push_back(argv[i]);
      continue;
    }
    if (i + 1 >= argc) return Usage(argv[0]);
    const char* szValue = argv[++i];
    unsigned long u = 0;
    bool fGood = true;
    if (sOption == "--dna") {
      szStartDna = szValue;
    } else if (sOption == "--seconds") {
      tune.dSecondsLimit = atof(szValue);
    } else if (sOption == "--tables") {
      for (const char* p = szValue; *p;) {
        char* pEnd = nullptr;
        const unsigned long t = strtoul(p, &pEnd, 10);
        if (pEnd == p || t >= DNA_TABLE_COUNT) {
          fGood = false;
          break;
        }
        tune.tables.push_back(static_cast<ULONG>(t));
        p = (*pEnd == ',') ? pEnd + 1 : pEnd;
        if (*pEnd != ',' && *pEnd != '\0') fGood = false;
        if (!fGood) break;
      }
    } else if (!(fGood = ReadNumber(szValue, &u))) {
    } else if (sOption == "--threads") {
      uThreads = std::clamp(u, 1ul, 64ul);
    } else if (sOption == "--passes") {
      tune.uPasses = static_cast<ULONG>(u);
    } else if (sOption == "--skip-plies") {
      read.uSkipPlies = static_cast<ULONG>(u);
    } else if (sOption == "--every") {
      read.uEvery = static_cast<ULONG>(std::max(u, 1ul));
    } else if (sOption == "--max-positions") {
      read.uMaxPositions = u;
    } else if (sOption == "--validation") {
      uValidation = u;
    } else {
      fGood = false;
    }
    if (!fGood) {
      fprintf(stderr, "tuner: bad option %s %s\n", sOption.c_str(), szValue);
      return Usage(argv[0]);
    }
  }
  if (files.size() < 2) return Usage(argv[0]);
  const char* szOut = files[0];
  if (FILE* pExisting = fopen(szOut, "rb")) {
    fclose(pExisting);
    fprintf(stderr, "tuner: %s exists; give a new name\n", szOut);
    return 1;
  }

  InitializeTunerEngine();
  if (szStartDna && !ReadDnaFile(szStartDna)) return 1;

  std::vector<TUNE_POSITION> all;
  TUNE_READ_REPORT readReport;
  for (size_t f = 1; f < files.size(); f++) {
    if (!ReadTuningPositions(files[f], read, &all, &readReport)) {
      fprintf(stderr, "tuner: reading %s failed\n", files[f]);
      return 1;
    }
  }
  printf("tuner: %u games read, %u with a result replayed; %llu positions, %zu quiet ones kept (%.1f s)\n",
         readReport.uGames, readReport.uGamesUsed, static_cast<unsigned long long>(readReport.u64Positions), all.size(),
         Elapsed());
  if (all.empty()) {
    fprintf(stderr, "tuner: no position to fit\n");
    return 1;
  }
  std::vector<TUNE_POSITION> training, validation;
  for (size_t i = 0; i < all.size(); i++) {
    (uValidation && i % uValidation == uValidation - 1 ? validation : training).push_back(all[i]);
  }
  all.clear();
  all.shrink_to_fit();
  printf("tuner: %zu training positions, %zu held out\n", training.size(), validation.size());

  TUNE_EVALUATOR trainer(&training, static_cast<ULONG>(uThreads));
  TUNE_EVALUATOR checker(&validation, static_cast<ULONG>(uThreads));
  const DNA_VALUES before = CurrentDnaValues();
  const std::vector<INT> validationScoresBefore = checker.Scores();

  tune.progress = [](const std::string& s) {
    printf("tuner: %s\n", s.c_str());
    fflush(stdout);
  };
  const TUNE_REPORT report = TuneParameters(&trainer, tune);
  const DNA_VALUES after = CurrentDnaValues();

  if (report.uMirrorPairsEvened != 0) {
    printf("tuner: %u colour-mirror pairs of the starting values differed; each took its mean\n",
           report.uMirrorPairsEvened);
  }
  printf("tuner: K = %.4f\n", report.dK);
  printf("tuner: training error %.7f -> %.7f (%u passes, %u steps, %llu evaluations of the set)\n",
         report.dErrorBefore, report.dErrorAfter, report.uPassesDone, report.uChanges,
         static_cast<unsigned long long>(report.u64Evaluations));
  if (!validation.empty()) {
    printf("tuner: held-out error %.7f -> %.7f\n", ErrorOfScores(validation, validationScoresBefore, report.dK),
           checker.Error(report.dK));
  }

  // The ten values that moved most, against their own size.
  std::vector<ULONG> moved;
  for (ULONG i = 0; i < DNA_VALUE_COUNT; i++) {
    if (after[i] != before[i]) moved.push_back(i);
  }
  auto Weight = [&](ULONG i) {
    return std::abs(after[i] - before[i]) / std::max(4.0, std::abs(static_cast<double>(before[i])));
  };
  std::sort(moved.begin(), moved.end(), [&](ULONG a, ULONG b) { return Weight(a) > Weight(b); });
  printf("tuner: %zu values changed; the ten that moved most:\n", moved.size());
  for (size_t k = 0; k < moved.size() && k < 10; k++) {
    printf("    %-32s %6d -> %6d\n", DnaValueName(moved[k]).c_str(), before[moved[k]], after[moved[k]]);
  }
  if (!WriteDnaFile(szOut)) {
    fprintf(stderr, "tuner: writing %s failed\n", szOut);
    return 1;
  }
  printf("tuner: wrote %s; %.1f s, %.1f s of processor time\n", szOut, Elapsed(), ProcessorSeconds());
  return 0;
}
