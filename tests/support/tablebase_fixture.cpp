/*
 * Points the engine at a tablebase folder and undoes that after the test. SetUp skips before it
 * changes anything when the library or folder is absent, and TearDown then has nothing to restore.
 */
#include "support/tablebase_fixture.h"

#include <filesystem>

#include "base/text.h"
#include "search/tablebase.h"
#include "support/engine_tables.h"

INT UseTablebasePath(const std::string& sPath) {
  CopyText(g_Options.EGTBPath, sizeof(g_Options.EGTBPath), sPath);
  InitializeTablebases();
  return g_iTablebaseMaxMen.load();
}

void DEBIAN_TABLEBASES_TEST::SetUp() {
  if (!BRENVIK_HAVE_GAVIOTA) GTEST_SKIP() << "built without the Gaviota library";
  if (!std::filesystem::is_directory(DEBIAN_TABLEBASES + "/gtb4")) {
    GTEST_SKIP() << "the gaviotatb tables are not installed in " << DEBIAN_TABLEBASES;
  }
  EnsureEngineTables();
  CopyText(m_szSavedPath, sizeof(m_szSavedPath), g_Options.EGTBPath);
  // Set before the assertion, so a failed load still gets its path restored.
  m_fRestore = true;
  ASSERT_EQ(UseTablebasePath(DEBIAN_TABLEBASES + "/gtb4"), 3);
  m_ctx = NewSearcherContext();
}

void DEBIAN_TABLEBASES_TEST::TearDown() {
  if (!m_fRestore) return;
  CleanupTablebases();
  CopyText(g_Options.EGTBPath, sizeof(g_Options.EGTBPath), m_szSavedPath);
}
