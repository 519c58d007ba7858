// Writing a file so that a crash, a kill or a full disk at any moment
// leaves either the old file or the new one whole, never a torn one: the
// text goes to a temporary file of a unique name beside the target (so on
// the same file system), which is flushed to disk, and only then renamed
// onto the target.  Every way out without Commit removes the temporary
// file.
#pragma once

#include <cstddef>
#include <string>

#include "chess.h"

class SAFE_FILE_WRITER {
 public:
  SAFE_FILE_WRITER() = default;
  ~SAFE_FILE_WRITER() { Abandon(); }
  SAFE_FILE_WRITER(const SAFE_FILE_WRITER&) = delete;
  SAFE_FILE_WRITER& operator=(const SAFE_FILE_WRITER&) = delete;

  // Creates the temporary file beside szTarget.  It takes the target's
  // permissions when the target exists (owner read and write otherwise,
  // as the process's file-creation mask allows).  0, with the reason in
  // Error(), when it cannot be created.
  FLAG Open(const char* szTarget);
  // Appends the bytes; 0 (and every later call fails too) when they could
  // not all be written.
  FLAG Write(const void* pData, size_t uBytes);
  // Flushes the text to disk and closes the file, which can then be read
  // back under TempPath() before it replaces the target.
  FLAG Finish();
  // Renames the finished file onto the target and flushes the folder.
  FLAG Commit();
  // Removes the temporary file (nothing when there is none).
  void Abandon();

  const std::string& TempPath() const { return m_sTemp; }
  // What failed last, as the system words it.
  const std::string& Error() const { return m_sError; }

 private:
  FLAG Fail(const char* szWhat);
  std::string m_sTarget;
  std::string m_sTemp;
  std::string m_sError;
  int m_iFd = -1;
  bool m_fFailed = false;
};
