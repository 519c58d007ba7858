#include "frame/protocol.h"

#include <cstdlib>

#include "base/options.h"
#include "base/platform.h"
#include "base/text.h"
#include "base/trace.h"
#include "frame/command.h"
#include "frame/xboard_options.h"
#include "game/clock.h"
#include "game/gamelist.h"

namespace {

// The text form of a rating: decimal digits only, saturating.
bool ReadRating(std::string_view sText, ULONG* puRating) {
  uint64_t u64Value = 0;
  if (sText.empty() || ReadUnsignedDecimal(sText, &u64Value) != sText.size()) return false;
  *puRating = u64Value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ULONG>(u64Value);
  return true;
}

}  // namespace

void XboardCommand(const char*, ULONG, char*[], POSITION*) {
  g_Options.Xboard = TRUE;
  // Interfaces that do not take sigint=0 interrupt an engine that thinks.
  SystemIgnoreInterruptSignal();
  Trace("\n\n");
}

void ProtoverCommand(const char*, ULONG, char*[], POSITION*) { PrintFeatureLines(); }

void NothingCommand(const char*, ULONG, char*[], POSITION*) {}

void AcceptedCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  if (argc >= 2 && EqualsNoCase(argv[1], "time")) SetClockReported(TRUE);
}

void RejectedCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  if (argc >= 2 && EqualsNoCase(argv[1], "time")) SetClockReported(FALSE);
}

void UserMoveCommand(const char*, ULONG, char* argv[], POSITION*) { Trace("Error (missing move): %s\n", argv[0]); }

void NameCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos) {
  if (argc < 2) {
    XboardCommand(szInput, argc, argv, pos);
    return;
  }
  GAME_PLAYER* pOpponent = &g_GameData.sHeader.sPlayer[FlipColor(GetComputerColor())];
  SystemFreeMemory(pOpponent->szName);
  pOpponent->szName = SystemCopyText(argv[1]);
}

void RatingCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  ULONG uEngine = 0, uOpponent = 0;
  if (argc < 3 || !ReadRating(argv[1], &uEngine) || !ReadRating(argv[2], &uOpponent)) {
    Trace("Error (bad usage): %s\n", argv[0]);
    return;
  }
  g_GameData.sHeader.sPlayer[GetComputerColor()].uRating = uEngine;
  g_GameData.sHeader.sPlayer[FlipColor(GetComputerColor())].uRating = uOpponent;
}

void ComputerCommand(const char*, ULONG, char*[], POSITION*) { Trace("tellics +alias whisper kib\n"); }

void RandomCommand(const char*, ULONG, char*[], POSITION*) { Trace("%u\n", static_cast<unsigned>(rand())); }

void VariantCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos) {
  NotImplementedCommand(szInput, argc, argv, pos);
  Trace("tellics abort\n");
}

void EditCommand(const char*, ULONG, char* argv[], POSITION*) {
  Trace("Error (obsolete command): %s\n", argv[0]);
  Trace("\n");
  Trace("Positions are set with setboard; a current xboard sends it: https://www.gnu.org/software/xboard/\n");
}

void PostCommand(const char*, ULONG, char*[], POSITION*) { g_Options.PostLines = TRUE; }
void NoPostCommand(const char*, ULONG, char*[], POSITION*) { g_Options.PostLines = FALSE; }
void EasyCommand(const char*, ULONG, char*[], POSITION*) { g_Options.ThinkOnOpponentsTime = FALSE; }
void HardCommand(const char*, ULONG, char*[], POSITION*) { g_Options.ThinkOnOpponentsTime = TRUE; }

void StatusCommand(const char*, ULONG, char*[], POSITION*) {
  if (g_Options.eGameMode == ANALYZE_MODE) Trace("\n");
}
