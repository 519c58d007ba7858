// A strict reader of one PGN game, for checking the PGN the engine writes
// as other tools would read it: the tag pairs' syntax and escapes, the
// Seven Tag Roster in its order, SetUp and FEN, move numbers that follow
// the position, every move in the one SAN spelling the standard allows
// (minimal disambiguation, "x" for captures, "=Q" for promotions, "+" for
// a check and "#" for a mate, computed here independently of the engine's
// SAN writer), comments, and a termination marker equal to the Result tag.
// Moves are replayed with the engine's generator and make, which the perft
// tests check.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct PGN_GAME {
  std::vector<std::pair<std::string, std::string>> tags;  // in order, values unescaped
  std::vector<std::string> sans;         // the moves as written
  std::vector<std::string> coordinates;  // the same moves as "e2e4", "e7e8Q"
  std::vector<std::string> comments;     // their text, without the braces
  std::string sResult;                   // the termination marker
  std::string sFinalFen;                 // the position after the last move
};

// Reads the one game of sText into *pGame.  Returns "" when the text is a
// valid game and nothing but white space follows it, else what is wrong.
std::string ReadPgnGameStrictly(const std::string& sText, PGN_GAME* pGame);

// The value of the tag, or "" when the game has none.
std::string TagOf(const PGN_GAME& game, const std::string& sName);
