// The banner: version, build and the settings that shape the search.
#pragma once

// Prints the banner on standard output (at start-up, for "version" and in
// a panic report).
void Banner();
