// The status prompt a person at a console sees between commands and while
// the engine ponders.
#pragma once

// The prompt at a console: "_white(move 1)_", with "[pondering e4] " after
// the first "_" while pondering.  Printed only when StatusLine is set and
// no interface has announced itself.
void PrintStatusPrompt();
