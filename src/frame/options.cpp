/*
 * Defines the one global settings record, zero-filled until the defaults are set.
 */
#include "frame/options.h"

GAME_OPTIONS g_Options{};
