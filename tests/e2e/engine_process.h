// Runs the real engine binary as a child process for end-to-end tests: its
// arguments, the text written to its standard input, and what it printed
// and how it ended.
#pragma once

#include <gtest/gtest.h>

#include <memory>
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
  STDIN_AFTER_INPUT eStdin = STDIN_AFTER_INPUT::CLOSE;
  double dTimeoutSeconds = 60;    // a hung engine is killed and fTimedOut set
  std::string sWorkDir;           // empty: a fresh temporary folder, removed afterwards
};

// The engine as a running process that a test talks to line by line: it
// sends input, waits for a text to appear in the output, and sends more
// (an interface's side of a game: "go", wait for the move, then the reply).
class ENGINE_SESSION {
 public:
  // Starts BRENVIK_BINARY with args in sWorkDir (empty: a fresh temporary
  // folder, removed afterwards).
  explicit ENGINE_SESSION(const std::vector<std::string>& args = {}, const std::string& sWorkDir = "");
  ~ENGINE_SESSION();
  ENGINE_SESSION(const ENGINE_SESSION&) = delete;
  ENGINE_SESSION& operator=(const ENGINE_SESSION&) = delete;

  // Queues text for standard input (written as the engine reads it).
  void Send(const std::string& sText);
  // Standard input is closed once the queued text is written.
  void CloseInput();
  // Waits until sText appears in standard output after the end of the last
  // text waited for; true when it did within the time.
  bool WaitFor(const std::string& sText, double dTimeoutSeconds = 30);
  // Moves input and output for at most dSeconds (less once output comes);
  // false once the engine's output has ended.
  bool Wait(double dSeconds);
  // Standard output so far.
  const std::string& Out() const;
  // Sends the signal to the engine.
  void Signal(int iSignal);
  // Closes standard input (unless fCloseInput is false) once the queued
  // text is written, and waits for the engine to end (killed after the
  // time).
  ENGINE_RUN Finish(double dTimeoutSeconds = 60, bool fCloseInput = true);

 private:
  struct PROCESS;
  void Start(const std::vector<std::string>& args, const std::string& sWorkDir);
  // Moves input and output for at most iWaitMs; false once both output
  // streams have ended.
  bool Pump(int iWaitMs);
  std::unique_ptr<TEMP_DIR> m_pDir;
  std::unique_ptr<PROCESS> m_p;
  size_t m_uSeen = 0;
};

// Starts BRENVIK_BINARY with the options and waits for it to end.
ENGINE_RUN RunEngine(const ENGINE_OPTIONS& options);

// Shorthand: arguments and input, standard input closed after the input.
ENGINE_RUN RunEngine(const std::vector<std::string>& args, const std::string& sInput);

// Standard output after the start-up banner, without the input thread's
// own lines (their place among the others depends on timing), without the
// console's status prompts ("_white(move 1)_") and without the final
// "MAIN THREAD: thread terminating." line.
std::string CommandOutput(const ENGINE_RUN& run);

// The text without its status-prompt lines.
std::string WithoutPrompts(const std::string& sText);

// Feeds the lines (standard input closed after them) and returns what the
// commands printed; the engine must end by itself with status 0.
std::string Served(const std::string& sInput);

// How often sNeedle occurs in sText (overlapping occurrences counted).
size_t CountOccurrences(const std::string& sText, const std::string& sNeedle);

// True when the run's standard error holds no sanitizer report.
bool SanitizerClean(const ENGINE_RUN& run);

// Success when the engine ended by itself with iStatus, within its time,
// and without a sanitizer report; otherwise a message with its output.
::testing::AssertionResult EndedWith(const ENGINE_RUN& run, int iStatus);

