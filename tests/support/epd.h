// Test positions from the EPD and perft files in tests/data.
#pragma once

#include <string>
#include <vector>

// The position texts of a file in tests/data: the first six fields of a
// line when fields five and six are numbers (perft lines), else the first
// four (EPD lines with operations).  Blank lines are skipped; a file that
// cannot be read gives an empty list.
std::vector<std::string> ReadTestPositions(const char* szFileName);
