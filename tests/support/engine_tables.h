// The engine's start-up tables for unit tests.
#pragma once

// Builds the signature keys and the board tables in start-up order, once
// per test process; later calls do nothing.
void EnsureEngineTables();
