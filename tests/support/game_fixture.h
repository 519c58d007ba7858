// A fixture for tests of the game record: the engine tables, no board
// printed by position changes, force mode and a new game from the standard
// start.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GAME_RECORD_TEST : public ::testing::Test {
 protected:
  void SetUp() override;

  // Plays the SAN moves into the game; each must be read and accepted.
  static void Play(const std::vector<std::string>& sans);
};
