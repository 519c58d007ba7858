/*
 * Replaces a file's contents through a temporary file, in the order Open, Write as often as
 * needed, Finish, Commit. The stage is held in two fields: m_iFd is open from Open to Finish, and
 * m_sTemp names a file still to be renamed or removed. A failure sets m_fFailed, which blocks the
 * later steps until the next Open; the temporary file then stays until Abandon, which Open and the
 * destructor both call.
 */
#include "base/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// The folder a path is in, for flushing the rename.
std::string FolderOf(const std::string& sPath) {
  const size_t uSlash = sPath.rfind('/');
  if (uSlash == std::string::npos) return ".";
  // "/a" gives "/", since cutting at 0 would leave an empty name; "x/a" gives "x".
  return uSlash == 0 ? "/" : sPath.substr(0, uSlash);
}
}  // namespace

FLAG SAFE_FILE_WRITER::Fail(const char* szWhat) {
  m_sError = std::string(szWhat) + ": " + strerror(errno);
  m_fFailed = true;
  return FALSE;
}

FLAG SAFE_FILE_WRITER::Open(const char* szTarget) {
  Abandon();
  m_sTarget = szTarget;
  m_sError.clear();
  m_fFailed = false;
  std::vector<char> name(m_sTarget.begin(), m_sTarget.end());
  const char szSuffix[] = ".tmp.XXXXXX";
  // sizeof counts the terminating zero, which mkstemp needs as it fills in the X's in place.
  name.insert(name.end(), szSuffix, szSuffix + sizeof(szSuffix));
  const int iFd = mkstemp(name.data());
  if (iFd < 0) return Fail("can't create a temporary file");
  m_iFd = iFd;
  m_sTemp = name.data();
  fcntl(m_iFd, F_SETFD, FD_CLOEXEC);
  struct stat st;
  mode_t mode;
  if (stat(szTarget, &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // A new file: read and write for everyone the creation mask allows.
    const mode_t mask = umask(0);
    umask(mask);
    // A mask of 022 gives 0644.
    mode = 0666 & ~mask;
  }
  if (fchmod(m_iFd, mode) != 0) return Fail("can't set the temporary file's permissions");
  return TRUE;
}

FLAG SAFE_FILE_WRITER::Write(const void* pData, size_t uBytes) {
  if (m_iFd < 0 || m_fFailed) return FALSE;
  const char* p = static_cast<const char*>(pData);
  while (uBytes > 0) {
    const ssize_t iDone = write(m_iFd, p, uBytes);
    if (iDone < 0 && errno == EINTR) continue;
    if (iDone <= 0) {
      // A write that returns 0 sets no errno, so one is supplied for Fail to word.
      if (iDone == 0) errno = ENOSPC;
      return Fail("can't write the temporary file");
    }
    p += iDone;
    uBytes -= static_cast<size_t>(iDone);
  }
  return TRUE;
}

FLAG SAFE_FILE_WRITER::Finish() {
  if (m_iFd < 0 || m_fFailed) return FALSE;
  if (fsync(m_iFd) != 0) return Fail("can't flush the temporary file to disk");
  const int iFd = m_iFd;
  // Forgotten before the close, so that Abandon cannot close the same number again if close fails.
  m_iFd = -1;
  if (close(iFd) != 0) return Fail("can't close the temporary file");
  return TRUE;
}

FLAG SAFE_FILE_WRITER::Commit() {
  if (m_fFailed || m_sTemp.empty() || m_iFd >= 0) return FALSE;
  if (rename(m_sTemp.c_str(), m_sTarget.c_str()) != 0) return Fail("can't rename the temporary file");
  m_sTemp.clear();
  // The rename itself reaches the disk with the folder.
  const int iDir = open(FolderOf(m_sTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (iDir >= 0) {
    fsync(iDir);
    close(iDir);
  }
  return TRUE;
}

void SAFE_FILE_WRITER::Abandon() {
  if (m_iFd >= 0) close(m_iFd);
  m_iFd = -1;
  if (!m_sTemp.empty()) unlink(m_sTemp.c_str());
  m_sTemp.clear();
}
