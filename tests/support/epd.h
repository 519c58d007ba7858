// Test positions from the EPD and perft files in tests/data.
#pragma once

#include <string>
#include <vector>

// The position texts of a file in tests/data: the first six fields of a
// line when fields five and six are numbers (perft lines), else the first
// four (EPD lines with operations).  Blank lines are skipped; a file that
// cannot be read gives an empty list.
std::vector<std::string> ReadTestPositions(const char* szFileName);

// The position suites of tests/data, in a fixed order.
inline constexpr const char* g_szSuiteFiles[] = {"perft.epd", "wac.epd", "bk.epd", "eet.epd", "arasan.epd"};

// Every position of every suite file, in that order.
std::vector<std::string> ReadAllSuitePositions();
