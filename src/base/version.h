// Version and build stamps printed by the banner.
#pragma once

inline constexpr const char* BRENVIK_VERSION = "1.00";
inline constexpr const char* BRENVIK_BUILD_DATE = __DATE__;  // "Jan 19 2013" form
inline constexpr const char* BRENVIK_BUILD_TIME = __TIME__;  // "11:47:02" form
