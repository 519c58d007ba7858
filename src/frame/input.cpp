#include "frame/input.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include "base/panic.h"
#include "base/text.h"
#include "base/trace.h"
#include "frame/cmdline.h"

std::atomic<INT> PendingInputEvents{0};
std::atomic<FLAG> g_fExitProgram{FALSE};

namespace {

struct INPUT_QUEUE_ENTRY {
  INPUT_QUEUE_ENTRY* pPrev;
  INPUT_QUEUE_ENTRY* pNext;
  char* szText;
  double dReadTime;  // when the input thread read it; 0 = queued by the engine
};

// The list, PendingInputEvents and g_fInputEnded change only under
// g_QueueLock.
INPUT_QUEUE_ENTRY* g_pQueueHead = nullptr;
INPUT_QUEUE_ENTRY* g_pQueueTail = nullptr;
SPIN_LOCK g_QueueLock{0};
// No more lines will arrive from standard input.  Once set, the
// queue-not-empty semaphore stays signalled so that no reader blocks again.
std::atomic<FLAG> g_fInputEnded{FALSE};
// The queued "quit" line that set g_fExitProgram, or nullptr.
INPUT_QUEUE_ENTRY* g_pQuitEntry = nullptr;
// Queue-not-empty signal; -1 when there is none (readers then poll).
std::atomic<int> g_iInputSemaphore{-1};
// The input thread, 0 when none runs, and whether it has left (or is about
// to leave, having queued a "quit") its read loop, so that it can be joined.
std::atomic<ULONG> g_uReaderThreadId{0};
std::atomic<FLAG> g_fReaderLeaving{FALSE};
// UCI's rules: long lines, no splitting at semicolons.
std::atomic<FLAG> g_fUciInputRules{FALSE};

void WaitForQueueSignal() {
  int iSemaphore = g_iInputSemaphore.load();
  if (iSemaphore >= 0) {
    SystemWaitForSemaphore(iSemaphore);
    SystemReleaseSemaphore(iSemaphore);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void AppendLocked(INPUT_QUEUE_ENTRY* pEntry) {
  pEntry->pPrev = g_pQueueTail;
  pEntry->pNext = nullptr;
  if (g_pQueueTail) {
    g_pQueueTail->pNext = pEntry;
  } else {
    g_pQueueHead = pEntry;
  }
  g_pQueueTail = pEntry;
  if (PendingInputEvents.fetch_add(1) == 0) SystemReleaseSemaphore(g_iInputSemaphore.load());
}

// Unlinks the head.  When the queue becomes empty the semaphore's signal is
// consumed; this cannot block, since it was signalled while the queue held
// a line.  After the end of input the signal is left set.
INPUT_QUEUE_ENTRY* TakeHeadLocked() {
  INPUT_QUEUE_ENTRY* pEntry = g_pQueueHead;
  if (pEntry == nullptr) return nullptr;
  g_pQueueHead = pEntry->pNext;
  if (g_pQueueHead) {
    g_pQueueHead->pPrev = nullptr;
  } else {
    g_pQueueTail = nullptr;
  }
  if (PendingInputEvents.fetch_sub(1) == 1 && !g_fInputEnded) {
    SystemWaitForSemaphore(g_iInputSemaphore.load());
  }
  return pEntry;
}

void FreeEntry(INPUT_QUEUE_ENTRY* pEntry) {
  SystemFreeMemory(pEntry->szText);
  SystemFreeMemory(pEntry);
}

void FreeQueue() {
  AcquireSpinLock(&g_QueueLock);
  INPUT_QUEUE_ENTRY* pEntry = g_pQueueHead;
  g_pQueueHead = g_pQueueTail = nullptr;
  g_pQuitEntry = nullptr;
  PendingInputEvents = 0;
  ReleaseSpinLock(&g_QueueLock);
  while (pEntry) {
    INPUT_QUEUE_ENTRY* pNext = pEntry->pNext;
    FreeEntry(pEntry);
    pEntry = pNext;
  }
}


void CloseQueueSemaphore() {
  int iSemaphore = g_iInputSemaphore.exchange(-1);
  if (iSemaphore >= 0) SystemDeleteSemaphore(iSemaphore);
}

INPUT_QUEUE_ENTRY* NewEntry(std::string_view sText, double dReadTime) {
  INPUT_QUEUE_ENTRY* pEntry = static_cast<INPUT_QUEUE_ENTRY*>(SystemAllocMemory(sizeof(INPUT_QUEUE_ENTRY)));
  pEntry->szText = static_cast<char*>(SystemAllocMemory(sText.size() + 1));
  memcpy(pEntry->szText, sText.data(), sText.size());
  pEntry->dReadTime = dReadTime;
  return pEntry;
}

// PushNewInput; fFromReader marks the input thread's own lines, so that a
// "quit" it queues also tells shutdown that it is leaving its loop.
void QueueInputText(const char* szText, bool fFromReader, double dReadTime) {
  std::string_view sRest(szText);
  for (;;) {
    // Under UCI a semicolon is part of the text.
    const size_t uEnd = g_fUciInputRules.load() ? sRest.size() : FindCommandSeparator(sRest);
    const std::string_view sPiece = sRest.substr(0, uEnd);
    INPUT_QUEUE_ENTRY* pEntry = NewEntry(sPiece, dReadTime);
    const bool fQuit = StartsWithNoCase(SkipBlanks(sPiece), "quit");

    AcquireSpinLock(&g_QueueLock);
    AppendLocked(pEntry);
    if (fQuit) {
      g_pQuitEntry = pEntry;
      if (fFromReader) g_fReaderLeaving = TRUE;
      g_fExitProgram = TRUE;
      ReleaseSpinLock(&g_QueueLock);
      return;
    }
    ReleaseSpinLock(&g_QueueLock);

    if (uEnd + 1 >= sRest.size()) return;  // no semicolon, or nothing after it
    sRest.remove_prefix(uEnd + 1);
  }
}

}  // namespace

void _InitInputSystemCommonCode() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  setvbuf(stdin, nullptr, _IONBF, 0);
  setvbuf(stderr, nullptr, _IONBF, 0);

  int iSemaphore = SystemCreateSemaphore(1);
  if (iSemaphore < 0) {
    TraceError("_InitInputSystemCommonCode: Failed to create input semaphore.\n");
  } else {
    SystemWaitForSemaphore(iSemaphore);  // the signal means "queue not empty"
  }
  g_iInputSemaphore = iSemaphore;
  FreeQueue();
  g_fInputEnded = FALSE;
  g_QueueLock = 0;

  if (szInitialCommand[0] != '\0') {
    Trace("INPUT SYSTEM INIT: Pushing \"%s\"\n", szInitialCommand);
    PushNewInput(szInitialCommand);
    szInitialCommand[0] = '\0';
  }
}

void InitInputSystemWithThread() {
  _InitInputSystemCommonCode();
  ULONG uThreadId = 0;
  if (!SystemCreateThread(InputThreadEntry, 0, &uThreadId)) {
    TraceError("Failed to start input thread!\n");
    _MarkInputEnded();
    return;
  }
  g_uReaderThreadId = uThreadId;
}

void ShutdownInputSystem() {
  CloseQueueSemaphore();
  const ULONG uReader = g_uReaderThreadId.exchange(0);
  if (uReader != 0 && g_fReaderLeaving) SystemJoinThread(uReader);
}

void InitInputSystemInBatchMode() {
  if (szInitialCommand[0] == '\0') {
    PanicAt(SITE_BATCH_NO_COMMAND, nullptr, "Batch mode specified with no initial command", 0, 0);
  }
  _InitInputSystemCommonCode();
}

INPUT_LINE_STATUS ReadInputLine(FILE* pStream, size_t uMaxChars, std::string* psLine) {
  psLine->clear();
  bool fTooLong = false;
  bool fAny = false;
  int ch;
  while ((ch = getc(pStream)) != EOF && ch != '\n') {
    fAny = true;
    if (psLine->size() < uMaxChars) {
      psLine->push_back(static_cast<char>(ch));
    } else if (ch != '\r') {
      fTooLong = true;
    }
  }
  if (ch == EOF && !fAny) return INPUT_LINE_END;
  return fTooLong ? INPUT_LINE_TOO_LONG : INPUT_LINE_READ;
}

INPUT_LINE_STATUS ReadInputLine(FILE* pStream, char (&szLine)[INPUT_PIECE_CHARS + 1]) {
  std::string sLine;
  const INPUT_LINE_STATUS eStatus = ReadInputLine(pStream, INPUT_PIECE_CHARS, &sLine);
  memcpy(szLine, sLine.data(), sLine.size());
  szLine[sLine.size()] = '\0';
  return eStatus;
}

void UseUciInputRules() { g_fUciInputRules = TRUE; }

bool IsCommentLine(std::string_view sLine) {
  sLine = SkipBlanks(sLine);
  return sLine.starts_with('#') || sLine.starts_with("//");
}

ULONG InputThreadEntry(ULONG /*uUnused*/) {
  std::string sLine;
  while (!g_fExitProgram) {
    INPUT_LINE_STATUS eStatus = ReadInputLine(stdin, UCI_INPUT_LINE_CHARS, &sLine);
    // The rules in force once the line has ended decide: the interface
    // sends its first long line only after the engine has turned to UCI.
    // A carriage return at the end is the line's end, not one of its characters.
    const size_t uChars = !sLine.empty() && sLine.back() == '\r' ? sLine.size() - 1 : sLine.size();
    if (eStatus == INPUT_LINE_READ && !g_fUciInputRules.load() && uChars > INPUT_PIECE_CHARS) {
      eStatus = INPUT_LINE_TOO_LONG;
    }
    const char* szLine = sLine.c_str();
    if (eStatus == INPUT_LINE_END) {
      g_fReaderLeaving = TRUE;
      Trace("INPUT THREAD: got end-of-file on stdin, exiting.\n");
      break;
    }
    if (eStatus == INPUT_LINE_TOO_LONG) {
      if (!IsCommentLine(szLine)) Trace("Error (line too long): %.32s...\n", szLine);
      continue;
    }
    // The time of a move counts from here: the interface's clock is
    // already running.
    QueueInputText(szLine, true, SystemTimeStamp());
  }
  Trace("INPUT THREAD: thread terminating.\n");
  // The lines still queued are kept: a script piped into the engine ends
  // with end of file right after its last commands, and those must run.
  _MarkInputEnded();
  return 0;
}

void PushNewInput(const char* szText, double dReadTime) { QueueInputText(szText, false, dReadTime); }

FLAG HasInputEnded() { return g_fInputEnded.load(); }

FLAG IsQuitDue() {
  if (!g_fExitProgram) return FALSE;
  AcquireSpinLock(&g_QueueLock);
  const FLAG fDue = g_pQueueHead == nullptr || g_pQueueHead == g_pQuitEntry;
  ReleaseSpinLock(&g_QueueLock);
  return fDue;
}

OWNED_TEXT ReadNextInput(double* pdReadTime) {
  for (;;) {
    WaitForQueueSignal();
    if (IsQuitDue()) {
      CloseQueueSemaphore();
      return nullptr;
    }
    AcquireSpinLock(&g_QueueLock);
    INPUT_QUEUE_ENTRY* pEntry = TakeHeadLocked();
    const FLAG fEnded = g_fInputEnded.load();
    ReleaseSpinLock(&g_QueueLock);

    if (pEntry == nullptr) {
      if (fEnded) {
        // Nothing queued and nothing more to come: end as "quit" does.
        g_fExitProgram = TRUE;
        return nullptr;
      }
      continue;
    }
    OWNED_TEXT pText(pEntry->szText);
    if (pdReadTime) *pdReadTime = pEntry->dReadTime;
    SystemFreeMemory(pEntry);
    if (pText.get()[0] != '\0') return pText;
  }
}

const char* PeekNextInput(double* pdReadTime) {
  AcquireSpinLock(&g_QueueLock);
  const char* szText = g_pQueueHead ? g_pQueueHead->szText : nullptr;
  if (pdReadTime) *pdReadTime = g_pQueueHead ? g_pQueueHead->dReadTime : 0;
  ReleaseSpinLock(&g_QueueLock);
  return szText;
}

void RemoveExaminedInput(const char* szExamined) {
  AcquireSpinLock(&g_QueueLock);
  INPUT_QUEUE_ENTRY* pEntry = nullptr;
  if (g_pQueueHead && g_pQueueHead->szText == szExamined) pEntry = TakeHeadLocked();
  ReleaseSpinLock(&g_QueueLock);
  if (pEntry) FreeEntry(pEntry);
}

void _MarkInputEnded() {
  AcquireSpinLock(&g_QueueLock);
  g_fInputEnded = TRUE;
  SystemReleaseSemaphore(g_iInputSemaphore.load());
  ReleaseSpinLock(&g_QueueLock);
}

void _ResetInputSystem() {
  FreeQueue();
  CloseQueueSemaphore();
  g_fInputEnded = FALSE;
  g_fExitProgram = FALSE;
  g_fReaderLeaving = FALSE;
  g_fUciInputRules = FALSE;
}
