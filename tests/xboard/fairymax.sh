#!/bin/sh
# Debian's fairymax 5.0b crashes on some lines after "new", among them
# "computer", which xboard sends to both engines of a match.  This passes
# every other line through to it.
FAIRYMAX=${FAIRYMAX:-/usr/games/fairymax}
grep --line-buffered -v '^computer' | "$FAIRYMAX" "$@"
