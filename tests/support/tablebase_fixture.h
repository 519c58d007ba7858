// Tests that read Debian's 3-men Gaviota tables: the fixture loads them
// (and skips the test when the library or the tables are missing), and
// puts the tablebase path back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/options.h"
#include "context.h"

// Where the gaviotatb package installs its tables, one folder per
// compression scheme ("/gtb1" .. "/gtb4").
inline const std::string DEBIAN_TABLEBASES = "/usr/share/gaviotatb";

// Sets EGTBPath and sets the tablebases up from it; returns the men count
// registered.
INT UseTablebasePath(const std::string& sPath);

class DEBIAN_TABLEBASES_TEST : public ::testing::Test {
 protected:
  // The engine tables, the scheme-4 tables loaded, a fresh context.
  void SetUp() override;
  // No tables registered, the path as it was.
  void TearDown() override;

  SEARCHER_CONTEXT_PTR m_ctx;

 private:
  bool m_fRestore = false;
  char m_szSavedPath[sizeof(g_Options.EGTBPath)] = {};
};
