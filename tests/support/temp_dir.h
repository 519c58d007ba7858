// A temporary folder for tests, removed with everything in it.
#pragma once

#include <string>
#include <vector>

class TEMP_DIR {
 public:
  TEMP_DIR();
  ~TEMP_DIR();
  TEMP_DIR(const TEMP_DIR&) = delete;
  TEMP_DIR& operator=(const TEMP_DIR&) = delete;
  const std::string& path() const { return m_sPath; }
  std::vector<std::string> Files() const;  // names of the entries, sorted

 private:
  std::string m_sPath;
};
