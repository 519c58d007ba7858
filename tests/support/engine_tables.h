// The engine's start-up tables for unit tests.
#pragma once

// Builds the signature keys, the recognizer tables, the pick limits, the
// board tables and the exchange table, clears the threat table and
// installs the generator's threat lookup, in start-up order, once per test
// process; later calls do nothing.
void EnsureEngineTables();
