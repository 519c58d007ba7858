#!/bin/bash
# Plays one complete game of the engine against fairymax in Debian's
# xboard, unattended under Xvfb, and checks what xboard saved: the game
# ended with a result, the engine made no illegal move, did not lose on
# time or crash, and answered every ping.  xboard runs with two cores, a
# memory setting and the tablebase path: the debug file must show that the
# engine received memory, cores and egtpath and said what it chose, that
# xboard took the engine's options, and that every mate score in the
# engine's thinking lines is in xboard's form (100000 + N).
#
#   tests/xboard/xboard_game.sh ENGINE [WORK_DIR]
#
# Settings from the environment: XBOARD_GAMES (1; colours alternate),
# XBOARD_TC (xboard's -tc, "0:10"), XBOARD_INC (-inc, 0.1), XBOARD_PONDER
# (1 lets both engines ponder), XBOARD_UCI (1: the engine speaks UCI,
# started with --uci behind Debian's polyglot adapter, which xboard runs
# for it).  Exits 77 (skipped) when xboard, xvfb-run or fairymax (or, for
# UCI, polyglot) is missing; 0 when every game passed; 1 otherwise (an engine
# that does not answer "go" with a move fails at once).  WORK_DIR keeps
# the PGN, the debug file and xboard's messages (default: a temporary
# folder, removed unless a check failed).
set -u

SKIP=77
ENGINE=${1:?usage: xboard_game.sh ENGINE [WORK_DIR]}
HERE=$(cd "$(dirname "$0")" && pwd)
GAMES=${XBOARD_GAMES:-1}
TC=${XBOARD_TC:-0:10}
INC=${XBOARD_INC:-0.1}
PONDER=${XBOARD_PONDER:-1}
UCI=${XBOARD_UCI:-0}
export PATH="/usr/games:$PATH"

tools="xboard xvfb-run fairymax"
[ "$UCI" = 1 ] && tools="$tools polyglot"
for tool in $tools; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "xboard game: $tool not found, skipped"
    exit $SKIP
  fi
done
if [ ! -x "$ENGINE" ]; then
  echo "xboard game: no engine at $ENGINE" >&2
  exit 1
fi
ENGINE=$(cd "$(dirname "$ENGINE")" && pwd)/$(basename "$ENGINE")

if [ $# -ge 2 ]; then
  WORK=$2
  mkdir -p "$WORK"
  KEEP=1
else
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/brenvik-xboard-XXXXXX")
  KEEP=0
fi
WORK=$(cd "$WORK" && pwd)
PGN=$WORK/games.pgn
DEBUG=$WORK/debug.txt
rm -f "$PGN" "$DEBUG"

# Can the engine play?  It must answer "go" with a move within a few
# seconds at one second per move.
probe_engine() {
  local line deadline
  coproc PROBE { cd "$WORK" && exec "$ENGINE" 2>/dev/null; }
  printf 'xboard\nprotover 2\nnew\nst 1\ngo\n' >&"${PROBE[1]}"
  deadline=$((SECONDS + 5))
  local played=1
  while [ $SECONDS -lt $deadline ]; do
    if IFS= read -r -t 1 line <&"${PROBE[0]}"; then
      case $line in "move "*) played=0; break ;; esac
    elif [ -z "${PROBE_PID:-}" ] || ! kill -0 "$PROBE_PID" 2>/dev/null; then
      break
    fi
  done
  local pid=${PROBE_PID:-}
  printf 'quit\n' >&"${PROBE[1]}" 2>/dev/null
  if [ -n "$pid" ]; then
    sleep 0.5
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  return $played
}
if ! probe_engine; then
  echo "xboard game: the engine does not answer go with a move" >&2
  [ $KEEP = 1 ] || rm -rf "$WORK"
  exit 1
fi

# The tablebase path xboard hands on, when the tables are installed.
EGT_DIR=/usr/share/gaviotatb/gtb4
egt_args=()
[ -d "$EGT_DIR" ] && egt_args=(-egtFormats "gaviota:$EGT_DIR")

ponder=-xponder
[ "$PONDER" = 1 ] && ponder=-ponder
# Under UCI xboard talks to polyglot, which starts the engine.
first=("-fcp" "$ENGINE")
[ "$UCI" = 1 ] && first=("-fcp" "$ENGINE --uci" "-fUCI")
# Each game gets at most this long: two clocks, the increments of a long
# game, and the start of both engines.
limit=$((GAMES * 240 + 30))
(cd "$WORK" && timeout "$limit" xvfb-run -a xboard \
  "${first[@]}" -fd "$WORK" -scp "$HERE/fairymax.sh" -sd "$WORK" \
  -mg "$GAMES" -tc "$TC" -inc "$INC" "$ponder" \
  -smpCores 2 -defaultHashSize 32 -defaultCacheSizeEGTB 4 "${egt_args[@]}" \
  -noGUI -xexit -saveSettingsOnExit false -autoflag \
  -sgf "$PGN" -debug -nameOfDebugFile "$DEBUG" >"$WORK/xboard.out" 2>"$WORK/xboard.err")
status=$?

fail() {
  echo "xboard game: $*" >&2
  FAILED=1
}
FAILED=0
[ $status -eq 124 ] && fail "xboard did not finish within $limit s"
[ -s "$PGN" ] || fail "no game was saved"
[ -s "$DEBUG" ] || fail "no debug file was written"

if [ -s "$PGN" ]; then
  games=$(grep -c '^\[Result ' "$PGN")
  [ "$games" -eq "$GAMES" ] || fail "$games games saved, $GAMES played"
  # One game at a time: its tags, the colour the engine played, the end.
  rm -f "$WORK"/game*.txt
  awk -v dir="$WORK" -v RS='\n\n\\[Event ' '{ print > (dir "/game" NR ".txt") }' "$PGN"
  for game in "$WORK"/game*.txt; do
    result=$(sed -n 's/^\[Result "\(.*\)"\]$/\1/p' "$game")
    white=$(sed -n 's/^\[White "\(.*\)"\]$/\1/p' "$game")
    # The reason xboard gives: the last comment of the move text.
    reason=$(tr '\n' ' ' <"$game" | sed -n 's/.*{\([^}]*\)}[^{]*$/\1/p')
    if [[ $white == brenvik* ]]; then mine=White; theirs=Black; else mine=Black; theirs=White; fi
    echo "xboard game: brenvik as $mine: $result {$reason}"
    case $result in
      1-0 | 0-1 | 1/2-1/2) ;;
      *) fail "game ended without a result ($result {$reason})" ;;
    esac
    shopt -s nocasematch
    [[ $reason == *illegal* ]] && fail "illegal move: {$reason}"
    [[ $reason == *"$theirs wins on time"* || $reason == *"$mine loses on time"* ]] && fail "lost on time: {$reason}"
    [[ $reason == *exit* || $reason == *crash* || $reason == *error* || $reason == *abort* ||
       $reason == *disconnect* || $reason == *forfeit* ]] && fail "the game broke off: {$reason}"
    shopt -u nocasematch
  done
fi

if [ -s "$DEBUG" ]; then
  # The engine is xboard's first program.  Moves it refused answer moves
  # xboard found legal, and must never happen.
  grep -q '<first : Illegal move' "$DEBUG" && fail "the engine refused a move: $(grep -m1 '<first : Illegal move' "$DEBUG")"
  # Every ping sent before the last game's result has its pong (a ping
  # sent with the final quit may go unanswered).
  last_result=$(grep -n '>first : result' "$DEBUG" | tail -1 | cut -d: -f1)
  [ -n "$last_result" ] || last_result=$(wc -l <"$DEBUG")
  for n in $(head -n "$last_result" "$DEBUG" | grep -o '>first : ping [0-9]*' | awk '{ print $4 }'); do
    grep -q "<first : pong $n\$" "$DEBUG" || fail "ping $n was not answered"
  done
  # Under UCI the adapter names the engine as the engine's "id name" said.
  if [ "$UCI" = 1 ]; then
    grep -q 'StartChildProcess.*polyglot.*--uci' "$DEBUG" || fail "xboard did not start the engine through polyglot"
    grep -q '<first : feature myname="brenvik' "$DEBUG" || fail "polyglot did not learn the engine's UCI name"
  fi
  pings=$(grep -o '>first : ping [0-9]*' "$DEBUG" | wc -l)
  echo "xboard game: $pings pings sent to the engine"

  # The settings: received, and what the engine chose said on a debug line.
  # Under UCI polyglot receives them and speaks to the engine in UCI's
  # terms, where no debug line reaches xboard.
  if [ "$UCI" != 1 ]; then
    grep -q '>first : memory [0-9]' "$DEBUG" || fail "xboard sent no memory command"
    grep -q '<first : # memory [0-9]* MB: main hash table' "$DEBUG" || fail "the engine did not say what memory gave"
    grep -q '>first : cores 2' "$DEBUG" || fail "xboard sent no cores command"
    grep -q '<first : # search threads 2 (1 helpers)' "$DEBUG" || fail "the engine did not take two threads"
    if [ -d "$EGT_DIR" ]; then
      grep -q ">first : egtpath gaviota $EGT_DIR" "$DEBUG" || fail "xboard sent no egtpath command"
      grep -q '<first : # Found [0-9]-men endgame tablebases' "$DEBUG" ||
        fail "the engine did not say which tablebases the path gave"
    fi
    echo "xboard game: $(grep -m1 '<first : # memory' "$DEBUG" | sed 's/.*# //')"
  fi
  # The engine's options are in xboard's list: it took every one.
  options=$(grep -c '<first : feature option=' "$DEBUG")
  [ "$options" -ge 9 ] || fail "$options option features sent, 9 expected"
  grep -q '>first : rejected option' "$DEBUG" && fail "xboard rejected an option: $(grep -m1 '>first : rejected option' "$DEBUG")"
  grep -q '>first : accepted option' "$DEBUG" || fail "xboard accepted none of the engine's options"
  # Mate scores in xboard's form: no thinking line carries a raw mate score.
  raw=$(grep -E '<first : *[0-9]+ +-?32[0-9]{3} ' "$DEBUG" | head -1)
  [ -n "$raw" ] && fail "a raw mate score in a thinking line: $raw"
  mates=$(grep -cE '<first : *[0-9]+ +-?1000[0-9]{2} ' "$DEBUG")
  echo "xboard game: $options options, $mates thinking lines with a mate score"
fi

if [ $FAILED = 0 ]; then
  [ $KEEP = 1 ] || rm -rf "$WORK"
  exit 0
fi
echo "xboard game: files kept in $WORK" >&2
exit 1
