// A fixture for tests of the opening book: a temporary folder holding the
// book, BookFileName pointing into it, a fresh game from the standard
// position, book moves announced, tournament mode off and the random
// numbers of the weighted choice scripted by the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/options.h"
#include "book/book.h"
#include "support/book_writer.h"
#include "support/temp_dir.h"

// The standard starting position.
inline const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class BookFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file of the fixture's folder.
  std::string InFolder(const std::string& sName) const { return m_folder.path() + "/" + sName; }
  std::string BookPath() const { return InFolder("book.bin"); }
  // Writes the records (sorted) as the book.
  void UseBook(const std::vector<BOOK_ENTRY>& entries) const { WriteBook(BookPath(), entries); }

  // The numbers the next draws of the choice return, in order; 0 once
  // they run out.  RandomDraws counts the draws made since SetUp.
  static void ScriptRandom(const std::vector<ULONG>& values);
  static ULONG RandomDraws();

  // Plays the moves, in coordinate text, in the game; fails the test when
  // one is not legal.
  static void PlayInGame(const std::vector<std::string>& moves);
  // The FEN of the game position.
  static std::string GameFen();
  // The book move of the game position, in coordinate text ("" for none).
  static std::string ProbeGame(ULONG uFlags = BOOK_CHOOSE_MOVE);

  TEMP_DIR m_folder;

 private:
  // The options the fixture changes, as they were.
  struct SAVED_OPTIONS {
    FLAG fPostLines;
    ULONG uGameMode;
    FLAG fAnnounceOpening;
    std::string sBookFileName;
  } m_savedOptions{};
};
