#include "search/timer.h"

MOVE_TIMER g_MoveTimer{};
