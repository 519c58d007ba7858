// Setting the tablebase component up from EGTBPath.
#include "search/tablebase.h"

#include <cstring>
#include <string>

#include "base/options.h"
#include "base/text.h"
#include "base/trace.h"

std::atomic<INT> g_iTablebaseMaxMen{0};
SPIN_LOCK g_TablebaseLock{0};

TABLEBASE_COMPONENT* g_pTablebaseComponent = DefaultTablebaseComponent();

TABLEBASE_COMPONENT* SetTablebaseComponent(TABLEBASE_COMPONENT* pComponent) {
  AcquireSpinLock(&g_TablebaseLock);
  TABLEBASE_COMPONENT* pPrevious = g_pTablebaseComponent;
  g_pTablebaseComponent = pComponent;
  g_iTablebaseMaxMen.store(0);
  ReleaseSpinLock(&g_TablebaseLock);
  return pPrevious;
}

namespace {

// Registers the tables of szPaths (none for "") with the component and
// sizes its cache; probes see the new men count only when both are done.
INT Register(const char* szPaths) {
  AcquireSpinLock(&g_TablebaseLock);
  g_iTablebaseMaxMen.store(0);
  INT iMen = g_pTablebaseComponent->TbInitialize(szPaths);
  if (iMen < 0) iMen = 0;
  g_pTablebaseComponent->TbSetCache(iMen > 0 ? TABLEBASE_CACHE_BYTES : 0);
  g_iTablebaseMaxMen.store(iMen);
  ReleaseSpinLock(&g_TablebaseLock);
  return iMen;
}

}  // namespace

void InitializeTablebases() {
  // The path may be changed by the next command; work on a copy.
  char szPaths[sizeof(g_Options.EGTBPath)];
  CopyText(szPaths, sizeof(szPaths), g_Options.EGTBPath);

  // A directory that is not there, or one without tables, is worth a word,
  // unless it is the default place: a user who never installed tables is
  // not told.
  const bool fDefault = strcmp(szPaths, DEFAULT_EGTB_PATH) == 0;
  bool fAnyDirectory = false;
  ForEachTablebaseDirectory(szPaths, [&](std::string_view sDir) {
    const std::string sName(sDir);
    if (SystemIsDirectory(sName.c_str())) {
      fAnyDirectory = true;
    } else if (!fDefault) {
      Trace("InitializeTablebases: no directory \"%s\".\n", sName.c_str());
    }
  });

  const INT iMen = Register(szPaths);
  if (szPaths[0] == '\0') {
    Trace("InitializeTablebases: no tablebase path; endgame tablebases are off.\n");
  } else if (iMen > 0) {
    Trace("Found %d-men endgame tablebases.\n\n", iMen);
  } else if (!fDefault && fAnyDirectory) {
    Trace("InitializeTablebases: no endgame tablebases in \"%s\"; playing without them.\n", szPaths);
  } else if (!fDefault) {
    Trace("InitializeTablebases: playing without endgame tablebases.\n");
  }
}

FLAG SetTablebasePath(std::string_view sPath) {
  if (sPath.size() >= sizeof(g_Options.EGTBPath)) return FALSE;
  CopyText(g_Options.EGTBPath, sizeof(g_Options.EGTBPath), sPath);
  InitializeTablebases();
  return TRUE;
}

void CleanupTablebases() { Register(""); }
