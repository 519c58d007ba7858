// Stand-in until the game record exists; that code replaces this file.
#include "game/gamelist.h"

namespace {
POSITION g_RootPosition{};
}  // namespace

POSITION* GetRootPosition() { return &g_RootPosition; }
