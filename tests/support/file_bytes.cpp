/*
 * Copies whole files to and from strings in binary mode, so that no newline translation alters the
 * bytes.
 */
#include "support/file_bytes.h"

#include <fstream>
#include <sstream>

std::string ReadFileBytes(const std::string& sPath) {
  std::ifstream in(sPath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& sPath, const std::string& sBytes) {
  std::ofstream(sPath, std::ios::binary | std::ios::trunc) << sBytes;
}
