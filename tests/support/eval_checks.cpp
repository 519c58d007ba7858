/*
 * Evaluates positions afresh, compares them with their colour-swapped mirrors and switches
 * parameter tables off for a while. Both FullEval forms meet in the POSITION one, which clears the
 * hash slot, reloads the context and evaluates with the widest window. PARAMETERS_OFF writes zeros
 * into the evaluator's own global tables, so it affects other contexts in the process too until
 * its destructor copies the saved values back.
 */
#include "support/eval_checks.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>
#include <vector>

#include "eval/eval.h"
#include "eval/parameters.h"
#include "position/sig.h"
#include "support/position_helpers.h"

std::string MirroredFen(const std::string& sFen) {
  std::istringstream fields(sFen);
  std::string sBoard, sSide, sCastle, sEp, sRest;
  fields >> sBoard >> sSide >> sCastle >> sEp;
  // The rest keeps its leading space, so it can be appended as it stands; for a text of four
  // fields it is empty.
  std::getline(fields, sRest);

  // Digits pass through toupper unchanged, so runs of empty squares survive the swap.
  auto SwapCase = [](char ch) {
    return static_cast<char>(isupper(static_cast<unsigned char>(ch)) ? tolower(ch) : toupper(ch));
  };
  std::vector<std::string> ranks;
  std::istringstream board(sBoard);
  for (std::string sRank; std::getline(board, sRank, '/');) {
    std::transform(sRank.begin(), sRank.end(), sRank.begin(), SwapCase);
    ranks.push_back(sRank);
  }
  std::string sMirror;
  // Ranks are joined last to first while the files keep their order, so a piece on e2 lands on e7.
  for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) sMirror += (sMirror.empty() ? "" : "/") + *it;

  std::string sRights;
  if (sCastle != "-") {
    // Walking the letters in this order keeps the result in FEN order: "Kq" becomes "Qk".
    for (char ch : std::string("KQkq")) {
      if (sCastle.find(SwapCase(ch)) != std::string::npos) sRights += ch;
    }
  }
  std::string sMirrorEp = sEp;
  // Ranks r and 9 - r change places: '1' + '8' - '3' is '6', so e3 becomes e6. A lone "-" is left
  // alone.
  if (sEp.size() == 2) sMirrorEp[1] = static_cast<char>('1' + '8' - sEp[1]);
  return sMirror + " " + (sSide == "w" ? "b" : "w") + " " + (sRights.empty() ? "-" : sRights) + " " +
         sMirrorEp + sRest;
}

void ForgetEvaluation(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos) {
  // The mask picks the slot and works only while EVAL_HASH_ENTRIES is a power of two; the slot is
  // cleared whichever position it holds.
  ctx->rgEvalHash[PositionSig(&pos) & (EVAL_HASH_ENTRIES - 1)] = EVAL_HASH_ENTRY{};
}

SCORE FullEval(SEARCHER_THREAD_CONTEXT* ctx, const std::string& sFen) {
  const POSITION pos = PositionFromFen(sFen);
  const SCORE iScore = FullEval(ctx, pos);
  EXPECT_EQ(ctx->sCounters.u64FullEvals, 1u) << sFen;
  return iScore;
}

SCORE FullEval(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos) {
  ForgetEvaluation(ctx, pos);
  ReInitializeSearcherContext(&pos, ctx);
  const SCORE iScore = Eval(ctx, -INFINITY_SCORE, INFINITY_SCORE);
  // One full evaluation must have been counted, which shows that Eval did not return early or from
  // the hash.
  EXPECT_EQ(ctx->sCounters.u64FullEvals, 1u);
  return iScore;
}

::testing::AssertionResult EvalIsColourSymmetric(SEARCHER_THREAD_CONTEXT* ctx, const std::string& sFen) {
  const std::string sMirror = MirroredFen(sFen);
  const SCORE iScore = FullEval(ctx, sFen);
  const SCORE iMirror = FullEval(ctx, sMirror);
  if (iScore == iMirror) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << sFen << " scores " << iScore << ", its mirror " << sMirror
                                       << " scores " << iMirror;
}

std::vector<PARAMETER_TABLE> PawnParameterTables() {
  return {Table(g_iPassedKingDistScale), Table(g_iPawnPsq),          Table(g_iBackwardPawn),
          Table(g_iBackwardPawnOpenFile), Table(g_iDoubledPawns),     Table(g_iIsolatedPawnCount),
          Table(g_iIsolatedPawn),         Table(g_iIsolatedPawnOpenFile), Table(g_iIsolatedDoubledPawn),
          Table(g_iPassedPawn),           Table(g_iCandidatePawn),    Table(g_iConnectedPassers),
          Table(g_iSupportedPasser),      Table(g_iOutsidePasser),    Table(g_iPasserByEnemyMaterial),
          Table(g_iUnstoppablePasser)};
}

std::vector<PARAMETER_TABLE> PieceAndKingParameterTables() {
  return {Table(g_iEndgameScale),          Table(g_iUndevelopedMinors),    Table(g_iBishopOwnWeakPawn),
          Table(g_iBishopPawnOnColour),    Table(g_iBishopMobility),       Table(g_iBishopLongestRay),
          Table(g_iBishopOutpostKingDist), Table(g_iBishopOpenness),       Table(g_iKnightPsq),
          Table(g_iKnightKingDist),        Table(g_iKnightOutpostKingDist), Table(g_iKnightAdvance),
          Table(g_iKnightMobility),        Table(g_iKnightOutpostSupport), Table(g_iKnightClosedness),
          Table(g_iRookOpenFile),          Table(g_iRookHalfOpenFile),     Table(g_iRookOwnPawnsFile),
          Table(g_iRookBehindPasser),      Table(g_iRookInFrontOfPasser),  Table(g_iRookTrappedByKing),
          Table(g_iRookOnSeventh),         Table(g_iRookByPawnCount),      Table(g_iRookDoubledOnFile),
          Table(g_iRookConnectedOnRank),   Table(g_iRookMobility),         Table(g_iRookLongestRay),
          Table(g_iQueenMobility),         Table(g_iQueenEarlyDevelopment), Table(g_iQueenKingDist),
          Table(g_iQueenKingZone),         Table(g_iKingExposure),         Table(g_iKingEndgamePsq),
          Table(g_iKingDanger),            Table(g_iLostCastlingRight),    Table(g_iKingDangerBeyondTable)};
}

PARAMETERS_OFF::PARAMETERS_OFF(std::vector<PARAMETER_TABLE> tables) : m_tables(std::move(tables)) {
  // m_saved[i] belongs to m_tables[i]. A table must be listed once: a second entry would save the
  // zeros just written, and the destructor would copy those back last.
  for (const PARAMETER_TABLE& t : m_tables) {
    m_saved.emplace_back(t.piValues, t.piValues + t.uCount);
    std::fill(t.piValues, t.piValues + t.uCount, 0);
  }
}

PARAMETERS_OFF::~PARAMETERS_OFF() {
  for (size_t i = 0; i < m_tables.size(); i++) std::copy(m_saved[i].begin(), m_saved[i].end(), m_tables[i].piValues);
}

void PARAMETERS_OFF::Restore(PARAMETER_TABLE table) {
  for (size_t i = 0; i < m_tables.size(); i++) {
    // Tables are matched by address. The entry stays in the list, so the destructor writes the
    // saved values again and undoes later changes to the table.
    if (m_tables[i].piValues == table.piValues) {
      std::copy(m_saved[i].begin(), m_saved[i].end(), table.piValues);
      return;
    }
  }
  ADD_FAILURE() << "Restore: a table that is not switched off";
}

// No position is loaded yet; FullEval sets one through ReInitializeSearcherContext.
EvalContextTest::EvalContextTest() : m_ctx(NewSearcherContext()) { InitializeSearcherContext(nullptr, m_ctx.get()); }
