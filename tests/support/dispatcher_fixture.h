// A fixture for tests that serve lines through the dispatcher: default
// options with thinking lines off, an empty input queue with its
// semaphore, no timer flags and a new game, restored again afterwards.
#pragma once

#include <gtest/gtest.h>

class DISPATCHER_TEST : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
