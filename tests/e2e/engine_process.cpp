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

constexpr const char* BANNER_LAST_LINE = "    IID R-factor: 2 ply\n";

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is available; returns false at end of file.
bool Drain(int fd, std::string* psText) {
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

ENGINE_RUN RunIn(const ENGINE_OPTIONS& options, const std::string& sWorkDir) {
  ENGINE_RUN run;
  signal(SIGPIPE, SIG_IGN);  // an engine that exits early must not kill the test

  std::vector<std::string> args{BRENVIK_BINARY};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);

  int rgIn[2], rgOut[2], rgErr[2];
  if (pipe(rgIn) || pipe(rgOut) || pipe(rgErr)) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(rgIn[0], 0);
    dup2(rgOut[1], 1);
    dup2(rgErr[1], 2);
    for (int fd : {rgIn[0], rgIn[1], rgOut[0], rgOut[1], rgErr[0], rgErr[1]}) close(fd);
    if (chdir(sWorkDir.c_str()) != 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(rgIn[0]);
  close(rgOut[1]);
  close(rgErr[1]);
  int fdIn = rgIn[1];
  SetNonBlocking(fdIn);
  SetNonBlocking(rgOut[0]);
  SetNonBlocking(rgErr[0]);

  const auto tStart = std::chrono::steady_clock::now();
  const auto tDeadline = tStart + std::chrono::milliseconds(static_cast<long>(options.dTimeoutSeconds * 1000));
  const auto tLate = tStart + std::chrono::milliseconds(static_cast<long>(options.dLateInputSeconds * 1000));
  std::string sInput = options.sInput;
  bool fLateWritten = options.sLateInput.empty();
  size_t uWritten = 0;
  bool fOutOpen = true, fErrOpen = true;
  while (fOutOpen || fErrOpen) {
    if (!fLateWritten && uWritten == sInput.size() && std::chrono::steady_clock::now() >= tLate) {
      sInput += options.sLateInput;
      fLateWritten = true;
    }
    if (fdIn >= 0 && fLateWritten && uWritten == sInput.size() && options.eStdin == STDIN_AFTER_INPUT::CLOSE) {
      close(fdIn);
      fdIn = -1;
    }
    const auto tNow = std::chrono::steady_clock::now();
    if (tNow >= tDeadline) {
      kill(pid, SIGKILL);
      run.fTimedOut = true;
      break;
    }
    pollfd rgPoll[3];
    nfds_t uCount = 0;
    if (fOutOpen) rgPoll[uCount++] = {rgOut[0], POLLIN, 0};
    if (fErrOpen) rgPoll[uCount++] = {rgErr[0], POLLIN, 0};
    const bool fWriting = fdIn >= 0 && uWritten < sInput.size();
    if (fWriting) rgPoll[uCount++] = {fdIn, POLLOUT, 0};
    const auto msLeft = std::chrono::duration_cast<std::chrono::milliseconds>(tDeadline - tNow).count();
    poll(rgPoll, uCount, static_cast<int>(std::min<long long>(msLeft, 200)) + 1);
    if (fOutOpen) fOutOpen = Drain(rgOut[0], &run.sOut);
    if (fErrOpen) fErrOpen = Drain(rgErr[0], &run.sErr);
    if (fWriting) {
      ssize_t n = write(fdIn, sInput.data() + uWritten, sInput.size() - uWritten);
      if (n > 0) {
        uWritten += static_cast<size_t>(n);
      } else if (n < 0 && errno == EPIPE) {
        uWritten = sInput.size();  // the engine is gone; nothing more to write
        fLateWritten = true;
      }
    }
  }
  if (fdIn >= 0) close(fdIn);
  close(rgOut[0]);
  close(rgErr[0]);

  int iStatus = 0;
  while (waitpid(pid, &iStatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(iStatus)) run.iExitStatus = WEXITSTATUS(iStatus);
  if (WIFSIGNALED(iStatus)) run.iSignal = WTERMSIG(iStatus);
  return run;
}

}  // namespace

ENGINE_RUN RunEngine(const ENGINE_OPTIONS& options) {
  if (!options.sWorkDir.empty()) return RunIn(options, options.sWorkDir);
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
    if (!(sLine.ends_with('\n') && IsPromptLine(sLine.substr(0, sLine.size() - 1)))) sResult += sLine;
    uStart = uEnd;
  }
  return sResult;
}

std::string CommandOutput(const ENGINE_RUN& run) {
  size_t uStart = run.sOut.find(BANNER_LAST_LINE);
  uStart = (uStart == std::string::npos) ? 0 : uStart + strlen(BANNER_LAST_LINE);
  std::string sResult = run.sOut.substr(uStart);
  // The input thread's messages may land anywhere, even inside a line that
  // the main thread prints in several pieces.
  for (const char* szThreadLine : {"INPUT THREAD: got end-of-file on stdin, exiting.\n",
                                   "INPUT THREAD: thread terminating.\n"}) {
    for (size_t uPos = sResult.find(szThreadLine); uPos != std::string::npos; uPos = sResult.find(szThreadLine)) {
      sResult.erase(uPos, strlen(szThreadLine));
    }
  }
  sResult = WithoutPrompts(sResult);
  // The helper threads of the parallel search end after the main thread.
  const std::string sHelperEnds = "HELPER THREAD: thread terminating.\n";
  while (sResult.size() >= sHelperEnds.size() &&
         sResult.compare(sResult.size() - sHelperEnds.size(), sHelperEnds.size(), sHelperEnds) == 0) {
    sResult.erase(sResult.size() - sHelperEnds.size());
  }
  const std::string sLast = "MAIN THREAD: thread terminating.\n";
  if (sResult.size() >= sLast.size() && sResult.compare(sResult.size() - sLast.size(), sLast.size(), sLast) == 0) {
    sResult.erase(sResult.size() - sLast.size());
  }
  return sResult;
}

std::string Served(const std::string& sInput) {
  const ENGINE_RUN run = RunEngine({}, sInput);
  EXPECT_TRUE(EndedWith(run, 0));
  return CommandOutput(run);
}

bool SanitizerClean(const ENGINE_RUN& run) {
  return run.sErr.find("Sanitizer") == std::string::npos &&
         run.sErr.find("runtime error:") == std::string::npos;
}

::testing::AssertionResult EndedWith(const ENGINE_RUN& run, int iStatus) {
  if (!run.fTimedOut && run.iSignal == 0 && run.iExitStatus == iStatus && SanitizerClean(run)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected exit status " << iStatus << "; got status " << run.iExitStatus << ", signal "
         << run.iSignal << (run.fTimedOut ? ", timed out" : "") << "\n--- stdout:\n"
         << run.sOut << "\n--- stderr:\n" << run.sErr;
}

