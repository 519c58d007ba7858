#!/usr/bin/env python3
"""An independent count of the position-move pairs a book built from a PGN
file must hold, for the book tests: the games are replayed by pgn-extract
(which writes the position after every move as FEN), and every pair of a
decided or drawn game is counted for the side that played the move.

    count_book_pairs.py PGN [PGN-EXTRACT]

prints "records N" and then one line "wins draws losses count" for each
distinct combination of counters, sorted.
"""
import collections
import re
import subprocess
import sys

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"


def position(fen):
    # Board, side to move, castling rights and en-passant square: the
    # move counters do not tell positions apart.
    return " ".join(fen.split()[:4])


def main():
    pgn = sys.argv[1]
    tool = sys.argv[2] if len(sys.argv) > 2 else "pgn-extract"
    out = subprocess.run([tool, "-s", "-Wuci", "--fencomments", "--nofauxep", "-w100000", pgn],
                         check=True, capture_output=True, text=True).stdout
    pairs = collections.defaultdict(lambda: [0, 0, 0])
    result = None
    for line in out.splitlines():
        tag = re.match(r'\[(\w+) "(.*)"\]', line)
        if tag:
            if tag.group(1) == "Result":
                result = tag.group(2)
            continue
        if not line.strip():
            continue
        # Movetext: move { FEN } move { FEN } ... result
        before = START
        for move, fen in re.findall(r'(\S+) \{ ?([^}]*?) ?\}', line):
            if result in ("1-0", "0-1", "1/2-1/2"):
                mover = before.split()[1]
                if result == "1/2-1/2":
                    slot = 1
                else:
                    slot = 0 if (result == "1-0") == (mover == "w") else 2
                pairs[(before, move)][slot] += 1
            before = position(fen)
        result = None
    counts = collections.Counter(tuple(v) for v in pairs.values())
    print("records", len(pairs))
    for key in sorted(counts):
        print(key[0], key[1], key[2], counts[key])


main()
