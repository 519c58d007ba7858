/*
 * Handles the commands by which a chess interface introduces itself and sets flags, ratings and
 * names, and decides which printed lines get a diagnostic mark. Most handlers just store into
 * g_Options or g_GameData, or print a fixed reply, and leave their position argument unused. The
 * link between the two parts is the answer to the debug feature: accepting it installs
 * XboardDiagnosticPrefix as the trace hook, rejecting it removes the hook.
 */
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
  // The digits read must span the whole text, so "2000x" is refused. Empty text needs its own
  // test, since zero digits read would equal its size.
  if (sText.empty() || ReadUnsignedDecimal(sText, &u64Value) != sText.size()) return false;
  *puRating = u64Value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ULONG>(u64Value);
  return true;
}

// A thinking line begins with its depth and its score: two numbers.
bool IsThinkingLine(std::string_view sLine) {
  sLine = SkipBlanks(sLine);
  size_t i = 0;
  while (i < sLine.size() && IsDigit(sLine[i])) i++;
  // The blank after the digits keeps results and move numbers out: "1-0" and "12. e4" stop here,
  // while "12 -35 4 900" goes on to its score.
  if (i == 0 || i >= sLine.size() || !IsBlank(sLine[i])) return false;
  sLine = SkipBlanks(sLine.substr(i));
  if (!sLine.empty() && sLine[0] == '-') sLine.remove_prefix(1);
  return !sLine.empty() && IsDigit(sLine[0]);
}

}  // namespace

// Matching is by case-sensitive prefix, so "move e2e4" stays bare while "moves" gets the mark. The
// "#" entry keeps a line that already has the mark from getting a second one.
const char* XboardDiagnosticPrefix(const char* szLine) {
  static constexpr std::string_view rgsProtocol[] = {
      "move ",  "feature ", "pong ",     "tellics",      "tellothers", "telluser", "tellopponent", "tellall",
      "askuser", "Error",   "Illegal move", "resign",    "offer draw", "1-0",      "0-1",          "1/2-1/2",
      "#",
  };
  const std::string_view sLine(szLine);
  if (sLine.empty() || sLine[0] == '\n') return nullptr;
  if (IsThinkingLine(sLine)) return nullptr;
  for (std::string_view s : rgsProtocol) {
    if (sLine.substr(0, s.size()) == s) return nullptr;
  }
  return "# ";
}

void XboardCommand(const char*, ULONG, char*[], POSITION*) {
  g_Options.Xboard = TRUE;
  // Interfaces that do not take sigint=0 interrupt an engine that thinks.
  SystemIgnoreInterruptSignal();
  Trace("\n\n");
}

void ProtoverCommand(const char*, ULONG, char*[], POSITION*) { PrintFeatureLines(); }

void NothingCommand(const char*, ULONG, char*[], POSITION*) {}

// Only "time" and "debug" have an effect, in any case; other feature names are ignored.
void AcceptedCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  if (argc >= 2 && EqualsNoCase(argv[1], "time")) SetClockReported(TRUE);
  if (argc >= 2 && EqualsNoCase(argv[1], "debug")) SetTraceLinePrefix(XboardDiagnosticPrefix);
}

void RejectedCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  if (argc >= 2 && EqualsNoCase(argv[1], "time")) SetClockReported(FALSE);
  if (argc >= 2 && EqualsNoCase(argv[1], "debug")) SetTraceLinePrefix(nullptr);
}

void UserMoveCommand(const char*, ULONG, char* argv[], POSITION*) { Trace("Error (missing move): %s\n", argv[0]); }

void NameCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos) {
  // Without an argument the command acts as xboard does.
  if (argc < 2) {
    XboardCommand(szInput, argc, argv, pos);
    return;
  }
  GAME_PLAYER* pOpponent = &g_GameData.sHeader.sPlayer[FlipColor(GetComputerColor())];
  // The header owns its name text, so the old one is released before the copy replaces it.
  SystemFreeMemory(pOpponent->szName);
  pOpponent->szName = SystemCopyText(argv[1]);
}

void RatingCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  ULONG uEngine = 0, uOpponent = 0;
  // Both numbers are checked before either is stored, so a bad second one leaves both ratings as
  // they were.
  if (argc < 3 || !ReadRating(argv[1], &uEngine) || !ReadRating(argv[2], &uOpponent)) {
    Trace("Error (bad usage): %s\n", argv[0]);
    return;
  }
  g_GameData.sHeader.sPlayer[GetComputerColor()].uRating = uEngine;
  g_GameData.sHeader.sPlayer[FlipColor(GetComputerColor())].uRating = uOpponent;
}

void ComputerCommand(const char*, ULONG, char*[], POSITION*) { Trace("tellics +alias whisper kib\n"); }

// MainInitialization seeds the generator from the time.
void RandomCommand(const char*, ULONG, char*[], POSITION*) { Trace("%u\n", static_cast<unsigned>(rand())); }

void VariantCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos) {
  // The one variant the engine plays, the one it announces.
  if (argc >= 2 && EqualsNoCase(argv[1], "normal")) return;
  // A bare "variant" also ends up here.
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
// MainLoop reads this flag on each ponder turn; when it is clear, the loop goes straight to
// serving a command.
void EasyCommand(const char*, ULONG, char*[], POSITION*) { g_Options.ThinkOnOpponentsTime = FALSE; }
void HardCommand(const char*, ULONG, char*[], POSITION*) { g_Options.ThinkOnOpponentsTime = TRUE; }

void StatusCommand(const char*, ULONG, char*[], POSITION*) {
  if (g_Options.eGameMode == ANALYZE_MODE) Trace("\n");
}
