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

std::vector<PARAMETER_TABLE> PawnParameterTables() {
  return {Table(g_iPassedKingDistScale), Table(g_iPawnPsq),          Table(g_iBackwardPawn),
          Table(g_iBackwardPawnOpenFile), Table(g_iDoubledPawns),     Table(g_iIsolatedPawnCount),
          Table(g_iIsolatedPawn),         Table(g_iIsolatedPawnOpenFile), Table(g_iIsolatedDoubledPawn),
          Table(g_iPassedPawn),           Table(g_iCandidatePawn),    Table(g_iConnectedPassers),
          Table(g_iSupportedPasser),      Table(g_iOutsidePasser),    Table(g_iPasserByEnemyMaterial),
          Table(g_iUnstoppablePasser)};
}

}  // namespace

PAWN_TERMS_OFF::PAWN_TERMS_OFF() {
  for (const PARAMETER_TABLE& t : PawnParameterTables()) {
    m_saved.emplace_back(t.piValues, t.piValues + t.uCount);
    std::fill(t.piValues, t.piValues + t.uCount, 0);
  }
}

PAWN_TERMS_OFF::~PAWN_TERMS_OFF() {
  size_t i = 0;
  for (const PARAMETER_TABLE& t : PawnParameterTables()) {
    std::copy(m_saved[i].begin(), m_saved[i].end(), t.piValues);
    i++;
  }
}
