// A file's bytes read whole and written whole, for tests that compare files before and
// after (no engine code: the end-to-end tests use it too).
#pragma once

#include <string>

// The file's bytes; "" when it cannot be read.
std::string ReadFileBytes(const std::string& sPath);
// Writes the bytes as the whole file.
void WriteFileBytes(const std::string& sPath, const std::string& sBytes);
