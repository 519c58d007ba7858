// Runs the real engine binary as a child process for end-to-end tests: its
// arguments, the text written to its standard input, and what it printed
// and how it ended.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

struct ENGINE_RUN {
  std::string sOut;      // standard output
  std::string sErr;      // standard error
  int iExitStatus = -1;  // 0..255 when the process exited, else -1
  int iSignal = 0;       // the signal that ended it, 0 when it exited
  bool fTimedOut = false;
};

enum class STDIN_AFTER_INPUT { CLOSE, KEEP_OPEN };

struct ENGINE_OPTIONS {
  std::vector<std::string> args;  // after the program name
  std::string sInput;             // written to standard input
  // Written once sInput is and dLateInputSeconds have passed since the
  // start (a "quit" while the engine thinks).
  std::string sLateInput;
  double dLateInputSeconds = 0;
  STDIN_AFTER_INPUT eStdin = STDIN_AFTER_INPUT::CLOSE;
  double dTimeoutSeconds = 60;    // a hung engine is killed and fTimedOut set
  std::string sWorkDir;           // empty: a fresh temporary folder, removed afterwards
};

// Starts BRENVIK_BINARY with the options and waits for it to end.
ENGINE_RUN RunEngine(const ENGINE_OPTIONS& options);

// Shorthand: arguments and input, standard input closed after the input.
ENGINE_RUN RunEngine(const std::vector<std::string>& args, const std::string& sInput);

// Standard output after the start-up banner, without the input thread's
// own lines (their place among the others depends on timing), without the
// console's status prompts ("_white(move 1)_") and without the final
// "MAIN THREAD: thread terminating." line and the helper threads' lines
// after it.
std::string CommandOutput(const ENGINE_RUN& run);

// The text without its status-prompt lines.
std::string WithoutPrompts(const std::string& sText);

// Feeds the lines (standard input closed after them) and returns what the
// commands printed; the engine must end by itself with status 0.
std::string Served(const std::string& sInput);

// True when the run's standard error holds no sanitizer report.
bool SanitizerClean(const ENGINE_RUN& run);

// Success when the engine ended by itself with iStatus, within its time,
// and without a sanitizer report; otherwise a message with its output.
::testing::AssertionResult EndedWith(const ENGINE_RUN& run, int iStatus);

