/*
 * Creates a uniquely named folder on construction and deletes it on destruction.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

TEMP_DIR::TEMP_DIR() {
  std::string sTemplate = (std::filesystem::temp_directory_path() / "brenvik-test-XXXXXX").string();
  // mkdtemp fills in the X's in place; on failure m_sPath stays empty, which the destructor checks
  // before removing.
  if (mkdtemp(sTemplate.data()) != nullptr) m_sPath = sTemplate;
}

TEMP_DIR::~TEMP_DIR() {
  std::error_code error;
  if (!m_sPath.empty()) std::filesystem::remove_all(m_sPath, error);
}

std::vector<std::string> TEMP_DIR::Files() const {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened yields an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(m_sPath, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
