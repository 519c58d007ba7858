// The protocol's handshake and the commands that only inform the engine
// or set an output or pondering flag: xboard, winboard, protover,
// accepted, rejected, usermove (without a move), name, rating, computer,
// rated, unrated, random, draw, variant, edit, post, nopost, easy,
// hard and ".".  The commands that change the mode or the game are in
// game/modes.h, ping in frame/ping.h.
#pragma once

#include "chess.h"

// The prefix of a line printed under xboard once the interface has
// accepted the debug feature: "# " for a diagnostic line, nullptr for the
// lines the protocol defines (move, feature, pong, the tell commands,
// errors, illegal moves, results, thinking lines, empty lines).
const char* XboardDiagnosticPrefix(const char* szLine);

void XboardCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// protover, whatever the version asked: the feature lines
// (PrintFeatureLines); the engine works just as well when the interface
// rejects any of them.
void ProtoverCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// rated, unrated and draw: nothing to do.
void NothingCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// accepted FEATURE / rejected FEATURE: the interface's answer to the
// feature line.  Every feature works either way; a rejected "time" means
// no clock reports will come, and the engine keeps its clock itself; an
// accepted "debug" marks every diagnostic line with "# " from then on
// (XboardDiagnosticPrefix), a rejected one stops that.
void AcceptedCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void RejectedCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// usermove MOVE is served by the dispatcher as the move; this handler gets
// only a usermove line without one.
void UserMoveCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void NameCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void RatingCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void ComputerCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void RandomCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// variant normal: nothing to do; any other variant is refused and the
// game aborted ("tellics abort").
void VariantCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void EditCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void PostCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void NoPostCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void EasyCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void HardCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// ".": in analyze mode an empty line answers the interface's status request.
void StatusCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
