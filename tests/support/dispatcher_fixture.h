// A fixture for tests that serve lines through the dispatcher: default
// options with thinking lines off, an empty input queue with its
// semaphore, no timer flags and a new game, restored again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

class DISPATCHER_TEST : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Queues the text (its pieces split at ";" as typed input is) and serves
  // every queued line as the engine does while it waits; returns what they
  // printed.  An empty text serves only what is already queued.
  static std::string ServeLines(const std::string& sText);
};
