#include "support/eval_checks.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

#include "eval/eval.h"
#include "eval/parameters.h"
#include "position/sig.h"
#include "support/position_helpers.h"

std::string MirroredFen(const std::string& sFen) {
  std::istringstream fields(sFen);
  std::string sBoard, sSide, sCastle, sEp, sRest;
  fields >> sBoard >> sSide >> sCastle >> sEp;
  std::getline(fields, sRest);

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
  for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) sMirror += (sMirror.empty() ? "" : "/") + *it;

  std::string sRights;
  if (sCastle != "-") {
    for (char ch : std::string("KQkq")) {
      if (sCastle.find(SwapCase(ch)) != std::string::npos) sRights += ch;
    }
  }
  std::string sMirrorEp = sEp;
  if (sEp.size() == 2) sMirrorEp[1] = static_cast<char>('1' + '8' - sEp[1]);
  return sMirror + " " + (sSide == "w" ? "b" : "w") + " " + (sRights.empty() ? "-" : sRights) + " " +
         sMirrorEp + sRest;
}

void ForgetEvaluation(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos) {
  ctx->rgEvalHash[PositionSig(&pos) & (EVAL_HASH_ENTRIES - 1)] = EVAL_HASH_ENTRY{};
}

SCORE FullEval(SEARCHER_THREAD_CONTEXT* ctx, const std::string& sFen) {
  const POSITION pos = PositionFromFen(sFen);
  ForgetEvaluation(ctx, pos);
  ReInitializeSearcherContext(&pos, ctx);
  const SCORE iScore = Eval(ctx, -INFINITY_SCORE, INFINITY_SCORE);
  EXPECT_EQ(ctx->sCounters.u64FullEvals, 1u) << sFen;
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

namespace {

struct PARAMETER_TABLE {
  INT* piValues;
  size_t uCount;
};

template <typename T>
PARAMETER_TABLE Table(T& table) {
  return PARAMETER_TABLE{reinterpret_cast<INT*>(&table), sizeof(table) / sizeof(INT)};
}

std::vector<PARAMETER_TABLE> PieceAndKingTables() {
  return {Table(g_iEndgameScale),          Table(g_iPassedPawn),           Table(g_iSupportedPasser),
          Table(g_iUndevelopedMinors),     Table(g_iBishopOwnWeakPawn),    Table(g_iBishopPawnOnColour),
          Table(g_iBishopMobility),        Table(g_iBishopLongestRay),     Table(g_iBishopOutpostKingDist),
          Table(g_iBishopOpenness),        Table(g_iKnightPsq),            Table(g_iKnightKingDist),
          Table(g_iKnightOutpostKingDist), Table(g_iKnightAdvance),        Table(g_iKnightMobility),
          Table(g_iKnightOutpostSupport),  Table(g_iKnightClosedness),     Table(g_iRookOpenFile),
          Table(g_iRookHalfOpenFile),      Table(g_iRookOwnPawnsFile),     Table(g_iRookBehindPasser),
          Table(g_iRookInFrontOfPasser),   Table(g_iRookTrappedByKing),    Table(g_iRookOnSeventh),
          Table(g_iRookByPawnCount),       Table(g_iRookDoubledOnFile),    Table(g_iRookConnectedOnRank),
          Table(g_iRookMobility),          Table(g_iRookLongestRay),       Table(g_iQueenMobility),
          Table(g_iQueenEarlyDevelopment), Table(g_iQueenKingDist),        Table(g_iQueenKingZone),
          Table(g_iKingExposure),          Table(g_iKingEndgamePsq),       Table(g_iKingDanger),
          Table(g_iLostCastlingRight)};
}

}  // namespace

PIECE_TERMS_OFF::PIECE_TERMS_OFF() {
  for (const PARAMETER_TABLE& t : PieceAndKingTables()) {
    m_saved.emplace_back(t.piValues, t.piValues + t.uCount);
    std::fill(t.piValues, t.piValues + t.uCount, 0);
  }
}

PIECE_TERMS_OFF::~PIECE_TERMS_OFF() {
  const std::vector<PARAMETER_TABLE> tables = PieceAndKingTables();
  for (size_t i = 0; i < tables.size(); i++) std::copy(m_saved[i].begin(), m_saved[i].end(), tables[i].piValues);
}
