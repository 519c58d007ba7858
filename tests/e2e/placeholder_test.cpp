/*
 * A test with no checks, which passes whenever it runs.
 */
#include <gtest/gtest.h>
TEST(Placeholder, BinaryBuilt) { SUCCEED(); }
