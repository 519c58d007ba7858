#include "search/rootfilter.h"

#include <array>

namespace {

// The position's set: every move but the listed ones (fAllExcluded clear),
// or only the listed ones (set).
struct ROOT_FILTER {
  bool fActive;
  UINT64 u64Sig;
  bool fAllExcluded;
  std::array<MOVE, 256> rgmvListed;  // more than any position's legal moves
  ULONG uListed;
};
ROOT_FILTER g_Filter{};

// The set of the position u64Sig, made afresh (every move included) when
// the set in use belongs to another position.
ROOT_FILTER& FilterFor(UINT64 u64Sig) {
  if (!g_Filter.fActive || g_Filter.u64Sig != u64Sig) {
    g_Filter = ROOT_FILTER{};
    g_Filter.fActive = true;
    g_Filter.u64Sig = u64Sig;
  }
  return g_Filter;
}

bool IsListed(const ROOT_FILTER& f, MOVE mv) {
  for (ULONG i = 0; i < f.uListed; i++) {
    if (f.rgmvListed[i].SameAs(mv)) return true;
  }
  return false;
}

void Unlist(ROOT_FILTER& f, MOVE mv) {
  for (ULONG i = 0; i < f.uListed; i++) {
    if (f.rgmvListed[i].SameAs(mv)) {
      f.rgmvListed[i] = f.rgmvListed[--f.uListed];
      return;
    }
  }
}

// Listed moves are the exceptions to the set's rule: excluded ones under
// "every move included", included ones under "every move excluded".
void SetExcluded(UINT64 u64Sig, MOVE mv, bool fExcluded) {
  ROOT_FILTER& f = FilterFor(u64Sig);
  if (fExcluded == f.fAllExcluded) {
    Unlist(f, mv);
  } else if (!IsListed(f, mv) && f.uListed < f.rgmvListed.size()) {
    f.rgmvListed[f.uListed++] = mv;
  }
}

}  // namespace

void ExcludeRootMove(UINT64 u64Sig, MOVE mv) { SetExcluded(u64Sig, mv, true); }
void IncludeRootMove(UINT64 u64Sig, MOVE mv) { SetExcluded(u64Sig, mv, false); }

void ExcludeAllRootMoves(UINT64 u64Sig) {
  ROOT_FILTER& f = FilterFor(u64Sig);
  f.fAllExcluded = true;
  f.uListed = 0;
}

void IncludeAllRootMoves() { g_Filter = ROOT_FILTER{}; }

bool HasRootMoveFilter(UINT64 u64Sig) {
  return g_Filter.fActive && g_Filter.u64Sig == u64Sig && (g_Filter.fAllExcluded || g_Filter.uListed != 0);
}

bool IsRootMoveExcluded(UINT64 u64Sig, MOVE mv) {
  if (!HasRootMoveFilter(u64Sig)) return false;
  return IsListed(g_Filter, mv) != g_Filter.fAllExcluded;
}
