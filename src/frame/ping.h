// ping N: "pong N" once every command before it has taken effect.
//
// Lines are served in order, so a ping served while waiting or pondering
// (or analysing) is answered at once.  While the engine is on move (it
// thinks, or resignation is counting between the searches of one move)
// the interface expects the move first: the pong waits until
// SendDeferredPongs, which the main loop calls once the engine is no
// longer on move, its move (or the end of the game) printed.
#pragma once

#include "chess.h"

void PingCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);

// Prints the pongs held back during a thinking search, in order.
void SendDeferredPongs();
