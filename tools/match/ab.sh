#!/bin/bash
# An A/B match: the engine of this tree against the same engine with a
# patch applied (for example one that switches an evaluation term off), for
# engine testers who measure what a change is worth in games.
#
#   tools/match/ab.sh PATCH
#
# The patch is applied to a clone of this tree's HEAD in a temporary folder
# (never to this tree), the clone's engine is built in Release, and the
# match is played by tools/match/run.sh with the clone's engine as the
# opponent; the MATCH_* settings are run.sh's.  The clone is removed at the
# end unless AB_KEEP=1.  Uncommitted changes of this tree are in its own
# engine but not in the clone.
set -u

PATCH=${1:?usage: ab.sh PATCH}
PATCH=$(cd "$(dirname "$PATCH")" && pwd)/$(basename "$PATCH")
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

CLONE=$(mktemp -d "${TMPDIR:-/tmp}/brenvik-ab.XXXXXX") || exit 1
cleanup() { [ "${AB_KEEP:-0}" = 1 ] || rm -rf "$CLONE"; }
trap cleanup EXIT

git clone -q "$ROOT" "$CLONE/src" || { echo "ab: cannot clone $ROOT"; exit 1; }
if ! git -C "$CLONE/src" apply "$PATCH"; then
  echo "ab: $PATCH does not apply to HEAD"
  exit 1
fi
echo "ab: opponent is HEAD with $(basename "$PATCH") ($(git -C "$CLONE/src" diff --shortstat))"
build() {  # tree
  cmake -S "$1" -B "$1/build/release" -DCMAKE_BUILD_TYPE=Release -Wno-dev >/dev/null &&
    cmake --build "$1/build/release" -j "$JOBS" --target brenvik >/dev/null
}
build "$ROOT" || { echo "ab: the engine does not build"; exit 1; }
build "$CLONE/src" || { echo "ab: the patched engine does not build"; exit 1; }

MATCH_OPPONENT="$CLONE/src/build/release/brenvik" "$ROOT/tools/match/run.sh" "$ROOT/build/release/brenvik"
