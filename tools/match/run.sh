#!/bin/bash
# Plays a match of the engine against an opponent with the match referee
# (a Node.js tool that checks every move and both clocks), for engine
# testers.  A benchmark, not a test: it reports and never fails the build.
#
#   tools/match/run.sh ENGINE
#
# Settings from the environment (make match passes them on):
#   MATCH_TOOL         the referee's folder (../shared/tools/match)
#   MATCH_GAMES        games to play (20)
#   MATCH_TC           time control, [MOVES/]BASE[+INC] in seconds (10+0.1)
#   MATCH_OPPONENT     the opponent's command line (/usr/games/fairymax);
#                      "self" plays the engine against itself
#   MATCH_ENGINE_ARGS  arguments for the engine (none), e.g. "--cpus 4"
#   MATCH_CONCURRENCY  games at once (4)
#   MATCH_OPENINGS     opening file (the referee's openings/basic.epd)
#   MATCH_OUT          folder for the PGN, the logs and the JSON summary
#   MATCH_TIMEOUT      bound on the whole run in seconds (0: none)
#   MATCH_EXTRA        more referee options, split at spaces: "--proto2 uci"
#                      for a UCI opponent (stockfish; "gnuchess --uci", which
#                      answers one command late in xboard mode on a pipe),
#                      "--uci-option2 Name=Value", "--feature-timeout MS"
# Skips (exit 0) when the referee, node or npm is missing.
set -u

ENGINE=${1:?usage: run.sh ENGINE}
ENGINE=$(cd "$(dirname "$ENGINE")" && pwd)/$(basename "$ENGINE")
TOOL=${MATCH_TOOL:-../shared/tools/match}
GAMES=${MATCH_GAMES:-20}
TC=${MATCH_TC:-10+0.1}
OPPONENT=${MATCH_OPPONENT:-/usr/games/fairymax}
ENGINE_ARGS=${MATCH_ENGINE_ARGS:-}
CONCURRENCY=${MATCH_CONCURRENCY:-4}
OUT=${MATCH_OUT:-build/match}
TIMEOUT=${MATCH_TIMEOUT:-0}
EXTRA=${MATCH_EXTRA:-}

if [ ! -f "$TOOL/match.js" ]; then
  echo "match: no referee at $TOOL (set MATCH_TOOL=...), skipped"
  exit 0
fi
for tool in node npm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "match: $tool not found, skipped"
    exit 0
  fi
done
OPENINGS=${MATCH_OPENINGS:-$TOOL/openings/basic.epd}
[ "$OPPONENT" = self ] && OPPONENT=$ENGINE

# The referee's folder may be read-only: it runs from a copy beside the
# results, with its one dependency installed there.
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
REFEREE=$OUT/referee
if [ ! -f "$REFEREE/match.js" ] || ! diff -q "$TOOL/match.js" "$REFEREE/match.js" >/dev/null 2>&1; then
  rm -rf "$REFEREE"
  mkdir -p "$REFEREE"
  cp -r "$TOOL"/. "$REFEREE"/
  chmod -R u+w "$REFEREE"
fi
if [ ! -d "$REFEREE/node_modules" ]; then
  (cd "$REFEREE" && npm ci --no-audit --no-fund >/dev/null) || { echo "match: npm ci failed, skipped"; exit 0; }
fi

mkdir -p "$OUT/run"
args=(--engine1 "$ENGINE${ENGINE_ARGS:+ $ENGINE_ARGS}" --engine2 "$OPPONENT" --dir1 "$OUT/run" --dir2 "$OUT/run"
      --games "$GAMES" --concurrency "$CONCURRENCY" --tc "$TC" --openings "$OPENINGS"
      --pgn "$OUT/games.pgn" --log "$OUT/logs" --json "$OUT/result.json")
[ "$TIMEOUT" != 0 ] && args+=(--timeout "$TIMEOUT")
if [ -n "$EXTRA" ]; then
  read -r -a extra <<< "$EXTRA"
  args+=("${extra[@]}")
fi
echo "match: $ENGINE${ENGINE_ARGS:+ $ENGINE_ARGS} vs $OPPONENT, $GAMES games at $TC, $CONCURRENCY at a time; results in $OUT"
node "$REFEREE/match.js" "${args[@]}"
echo "match: referee exit code $?"
exit 0
