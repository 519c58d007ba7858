/*
 * Starts the engine as a child process over three pipes, feeds it text, gathers what it prints and
 * turns the result into something tests can compare. A session forks in its constructor, and from
 * then on Pump does all the reading and writing; sending, waiting and finishing are loops or
 * single calls around it. Output gathers in one ENGINE_RUN, which Finish completes with the exit
 * status or signal once the child is reaped. RunEngine wraps a whole session for one fixed input,
 * and the text helpers at the end strip the lines that would make comparisons depend on timing.
 */
#include "engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace {

// CommandOutput cuts just past this text, line feed included, so that the first command's output
// starts at offset 0.
constexpr const char* BANNER_LAST_LINE = "    IID R-factor: 2 ply\n";

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is available; returns false at end of file.
bool Drain(int fd, std::string* psText) {
  // The descriptor is non-blocking, so the loop empties the pipe and then stops with EAGAIN. That
  // and EINTR mean "try again later"; any other error counts as end of file.
  char rgBuffer[4096];
  for (;;) {
    ssize_t n = read(fd, rgBuffer, sizeof(rgBuffer));
    if (n > 0) {
      psText->append(rgBuffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return false;
    return errno == EAGAIN || errno == EINTR;
  }
}

}  // namespace

// The child process and the three pipes; the input not yet written.
struct ENGINE_SESSION::PROCESS {
  // -1 means no child left to wait for; likewise a descriptor of -1 is closed and Pump passes over
  // it.
  pid_t pid = -1;
  int fdIn = -1, fdOut = -1, fdErr = -1;
  std::string sPending;
  bool fCloseWhenWritten = false;
  ENGINE_RUN run;
};

ENGINE_SESSION::ENGINE_SESSION(const std::vector<std::string>& args, const std::string& sWorkDir)
    : m_p(std::make_unique<PROCESS>()) {
  if (sWorkDir.empty()) {
    m_pDir = std::make_unique<TEMP_DIR>();
    Start(args, m_pDir->path());
  } else {
    Start(args, sWorkDir);
  }
}

ENGINE_SESSION::~ENGINE_SESSION() {
  // Skipped when the test has already called Finish, which resets pid. Otherwise the child is
  // reaped here, before the members, and with them the temporary folder, are destroyed.
  if (m_p->pid > 0) Finish(10);
}

void ENGINE_SESSION::Start(const std::vector<std::string>& argsAfterName, const std::string& sWorkDir) {
  signal(SIGPIPE, SIG_IGN);  // an engine that exits early must not kill the test
  std::vector<std::string> args{BRENVIK_BINARY};
  args.insert(args.end(), argsAfterName.begin(), argsAfterName.end());
  std::vector<char*> argv;
  // The pointers refer into the strings of args, so args must not change between here and execv.
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);

  int rgIn[2], rgOut[2], rgErr[2];
  if (pipe(rgIn) || pipe(rgOut) || pipe(rgErr)) return;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(rgIn[0], 0);
    dup2(rgOut[1], 1);
    dup2(rgErr[1], 2);
    // The child must drop its copy of the input pipe's write end, or it would never see end of
    // file on its own standard input.
    for (int fd : {rgIn[0], rgIn[1], rgOut[0], rgOut[1], rgErr[0], rgErr[1]}) close(fd);
    if (chdir(sWorkDir.c_str()) != 0) _exit(127);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit leaves out the exit handlers and stdio buffers copied
    // from the test process.
    _exit(127);
  }
  // With the parent's copies of the write ends still open, reading the output would never report
  // end of file.
  close(rgIn[0]);
  close(rgOut[1]);
  close(rgErr[1]);
  m_p->pid = pid;
  m_p->fdIn = rgIn[1];
  m_p->fdOut = rgOut[0];
  m_p->fdErr = rgErr[0];
  for (int fd : {m_p->fdIn, m_p->fdOut, m_p->fdErr}) SetNonBlocking(fd);
}

void ENGINE_SESSION::Send(const std::string& sText) {
  m_p->sPending += sText;
  Pump(0);
}

void ENGINE_SESSION::CloseInput() {
  m_p->fCloseWhenWritten = true;
  Pump(0);
}

// Serves all three pipes in one step, so neither side can block for good on a full pipe while the
// other waits.
bool ENGINE_SESSION::Pump(int iWaitMs) {
  PROCESS& p = *m_p;
  if (p.fdIn >= 0 && p.sPending.empty() && p.fCloseWhenWritten) {
    close(p.fdIn);
    p.fdIn = -1;
  }
  pollfd rgPoll[3];
  nfds_t uCount = 0;
  if (p.fdOut >= 0) rgPoll[uCount++] = {p.fdOut, POLLIN, 0};
  if (p.fdErr >= 0) rgPoll[uCount++] = {p.fdErr, POLLIN, 0};
  const bool fWriting = p.fdIn >= 0 && !p.sPending.empty();
  if (fWriting) rgPoll[uCount++] = {p.fdIn, POLLOUT, 0};
  if (uCount == 0) return false;
  // The result is not needed: draining a descriptor that has nothing ready returns at once.
  poll(rgPoll, uCount, iWaitMs);
  if (p.fdOut >= 0 && !Drain(p.fdOut, &p.run.sOut)) {
    close(p.fdOut);
    p.fdOut = -1;
  }
  if (p.fdErr >= 0 && !Drain(p.fdErr, &p.run.sErr)) {
    close(p.fdErr);
    p.fdErr = -1;
  }
  if (fWriting) {
    // The pipe may take only part of the text; the rest stays queued for the next call, as does
    // everything on EAGAIN.
    const ssize_t n = write(p.fdIn, p.sPending.data(), p.sPending.size());
    if (n > 0) {
      p.sPending.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EPIPE) {
      p.sPending.clear();  // the engine is gone; nothing more to write
    }
  }
  // Closing right after the last write lets the engine see end of file without waiting for another
  // call.
  if (p.fdIn >= 0 && p.sPending.empty() && p.fCloseWhenWritten) {
    close(p.fdIn);
    p.fdIn = -1;
  }
  return p.fdOut >= 0 || p.fdErr >= 0;
}

bool ENGINE_SESSION::WaitFor(const std::string& sText, double dTimeoutSeconds) {
  const auto tDeadline = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<long>(dTimeoutSeconds * 1000));
  // A text that begins a line ("\nmove ") may begin right after the last
  // text waited for, which ended with the line feed.
  const size_t uFrom = m_uSeen > 0 && sText.size() > 1 && sText[0] == '\n' ? m_uSeen - 1 : m_uSeen;
  for (;;) {
    // Searching before looking at the clock lets text that has already arrived match even with a
    // timeout of 0.
    const size_t uFound = m_p->run.sOut.find(sText, uFrom);
    if (uFound != std::string::npos) {
      m_uSeen = uFound + sText.size();
      return true;
    }
    if (std::chrono::steady_clock::now() >= tDeadline) return false;
    if (!Pump(50)) {
      // Output has ended: only what is already there can match.
      const size_t uLast = m_p->run.sOut.find(sText, uFrom);
      if (uLast == std::string::npos) return false;
      m_uSeen = uLast + sText.size();
      return true;
    }
  }
}

bool ENGINE_SESSION::Wait(double dSeconds) { return Pump(static_cast<int>(dSeconds * 1000)); }

const std::string& ENGINE_SESSION::Out() const { return m_p->run.sOut; }

void ENGINE_SESSION::Signal(int iSignal) {
  if (m_p->pid > 0) kill(m_p->pid, iSignal);
}

ENGINE_RUN ENGINE_SESSION::Finish(double dTimeoutSeconds, bool fCloseInput) {
  PROCESS& p = *m_p;
  if (p.pid <= 0) return p.run;
  if (fCloseInput) p.fCloseWhenWritten = true;
  const auto tDeadline = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<long>(dTimeoutSeconds * 1000));
  for (;;) {
    const auto tNow = std::chrono::steady_clock::now();
    if (tNow >= tDeadline) {
      kill(p.pid, SIGKILL);
      p.run.fTimedOut = true;
      break;
    }
    const auto msLeft = std::chrono::duration_cast<std::chrono::milliseconds>(tDeadline - tNow).count();
    // Waits in slices of at most 201 ms. The added 1 makes up for msLeft being rounded down, which
    // could otherwise give a wait of 0 and a busy loop.
    if (!Pump(static_cast<int>(std::min<long long>(msLeft, 200)) + 1)) break;
  }
  for (int* pfd : {&p.fdIn, &p.fdOut, &p.fdErr}) {
    if (*pfd >= 0) close(*pfd);
    *pfd = -1;
  }
  int iStatus = 0;
  while (waitpid(p.pid, &iStatus, 0) < 0 && errno == EINTR) {
  }
  // A later Finish now returns the stored run, and Signal cannot reach a process that reuses the
  // number.
  p.pid = -1;
  if (WIFEXITED(iStatus)) p.run.iExitStatus = WEXITSTATUS(iStatus);
  if (WIFSIGNALED(iStatus)) p.run.iSignal = WTERMSIG(iStatus);
  return p.run;
}

namespace {

ENGINE_RUN RunIn(const ENGINE_OPTIONS& options, const std::string& sWorkDir) {
  ENGINE_SESSION session(options.args, sWorkDir);
  session.Send(options.sInput);
  return session.Finish(options.dTimeoutSeconds, options.eStdin == STDIN_AFTER_INPUT::CLOSE);
}

}  // namespace

ENGINE_RUN RunEngine(const ENGINE_OPTIONS& options) {
  if (!options.sWorkDir.empty()) return RunIn(options, options.sWorkDir);
  // The folder outlives the engine, because the session inside RunIn ends before dir is destroyed.
  TEMP_DIR dir;
  return RunIn(options, dir.path());
}

ENGINE_RUN RunEngine(const std::vector<std::string>& args, const std::string& sInput) {
  ENGINE_OPTIONS options;
  options.args = args;
  options.sInput = sInput;
  return RunEngine(options);
}

namespace {

// "_white(move 12)_", or "_[pondering e4] black(move 3)_".
bool IsPromptLine(std::string_view sLine) {
  if (!sLine.starts_with('_') || !sLine.ends_with(")_")) return false;
  sLine.remove_prefix(1);
  if (sLine.starts_with("[pondering ")) {
    const size_t uEnd = sLine.find("] ");
    if (uEnd == std::string_view::npos) return false;
    sLine.remove_prefix(uEnd + 2);
  }
  for (std::string_view sColor : {"white(move ", "black(move "}) {
    if (!sLine.starts_with(sColor)) continue;
    // Drops the closing ")_": "white(move 12)_" has 15 characters, less 11 for the colour part and
    // 2 for the end, which leaves "12".
    const std::string_view sNumber = sLine.substr(sColor.size(), sLine.size() - sColor.size() - 2);
    return !sNumber.empty() && sNumber.find_first_not_of("0123456789") == std::string_view::npos;
  }
  return false;
}

}  // namespace

std::string WithoutPrompts(const std::string& sText) {
  std::string sResult;
  for (size_t uStart = 0; uStart < sText.size();) {
    size_t uEnd = sText.find('\n', uStart);
    uEnd = uEnd == std::string::npos ? sText.size() : uEnd + 1;
    const std::string_view sLine(sText.data() + uStart, uEnd - uStart);
    // A last line without a line feed is kept even when it looks like a prompt.
    if (!(sLine.ends_with('\n') && IsPromptLine(sLine.substr(0, sLine.size() - 1)))) sResult += sLine;
    uStart = uEnd;
  }
  return sResult;
}

std::string CommandOutput(const ENGINE_RUN& run) {
  size_t uStart = run.sOut.find(BANNER_LAST_LINE);
  // Without a banner the whole output is kept.
  uStart = (uStart == std::string::npos) ? 0 : uStart + strlen(BANNER_LAST_LINE);
  std::string sResult = run.sOut.substr(uStart);
  // The input thread's messages may land anywhere, even inside a line that
  // the main thread prints in several pieces; under xboard's debug feature
  // they are marked with "# ".
  for (const char* szThreadLine : {"# INPUT THREAD: got end-of-file on stdin, exiting.\n",
                                   "# INPUT THREAD: thread terminating.\n",
                                   "INPUT THREAD: got end-of-file on stdin, exiting.\n",
                                   "INPUT THREAD: thread terminating.\n"}) {
    for (size_t uPos = sResult.find(szThreadLine); uPos != std::string::npos; uPos = sResult.find(szThreadLine)) {
      sResult.erase(uPos, strlen(szThreadLine));
    }
  }
  // Prompts go after the thread lines, because a thread line printed inside a prompt would keep it
  // from being recognised.
  sResult = WithoutPrompts(sResult);
  for (const std::string sLast : {"# MAIN THREAD: thread terminating.\n", "MAIN THREAD: thread terminating.\n"}) {
    if (sResult.size() >= sLast.size() && sResult.compare(sResult.size() - sLast.size(), sLast.size(), sLast) == 0) {
      sResult.erase(sResult.size() - sLast.size());
      break;
    }
  }
  return sResult;
}

std::string Served(const std::string& sInput) {
  const ENGINE_RUN run = RunEngine({}, sInput);
  EXPECT_TRUE(EndedWith(run, 0));
  return CommandOutput(run);
}

size_t CountOccurrences(const std::string& sText, const std::string& sNeedle) {
  size_t uCount = 0;
  // Stepping by one character counts overlaps: "aa" occurs twice in "aaa".
  for (size_t i = sText.find(sNeedle); i != std::string::npos; i = sText.find(sNeedle, i + 1)) uCount++;
  return uCount;
}

bool SanitizerClean(const ENGINE_RUN& run) {
  return run.sErr.find("Sanitizer") == std::string::npos &&
         run.sErr.find("runtime error:") == std::string::npos;
}

::testing::AssertionResult EndedWith(const ENGINE_RUN& run, int iStatus) {
  // A run killed by a signal keeps exit status -1, so it cannot pass for a normal exit.
  if (!run.fTimedOut && run.iSignal == 0 && run.iExitStatus == iStatus && SanitizerClean(run)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected exit status " << iStatus << "; got status " << run.iExitStatus << ", signal "
         << run.iSignal << (run.fTimedOut ? ", timed out" : "") << "\n--- stdout:\n"
         << run.sOut << "\n--- stderr:\n" << run.sErr;
}

