#!/usr/bin/env python3
"""How each player of a referee PGN spent its clock.

    clockstats.py GAMES.pgn [MOVE]

Reads the games the match referee wrote (a TimeControl tag BASE+INC and a
{N.NNs} comment after every move) and prints for each player: the median
clock left after its move numbered MOVE (default 40), and its longest move
against the time it had when that move began (the move that came nearest
to losing on time).  A benchmark report, not a test.
"""
import re
import statistics
import sys

TAG = re.compile(r'^\[(\w+) "(.*)"\]')
TOKEN = re.compile(r'(\d+)\.(\.\.)?|\{([\d.]+)s\}|([^\s{}]+)')


def games(path):
    tags, text = {}, []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            found = TAG.match(line)
            if found:
                if text:
                    yield tags, " ".join(text)
                    tags, text = {}, []
                tags[found.group(1)] = found.group(2)
            elif line.strip():
                text.append(line.strip())
    if text:
        yield tags, " ".join(text)


def first_mover(tags):
    fen = tags.get("FEN", "")
    return "b" if len(fen.split()) > 1 and fen.split()[1] == "b" else "w"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    at_move = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    at = {}        # player -> clocks left after move at_move
    longest = {}   # player -> (seconds, clock before, game round)
    riskiest = {}  # the same, for the largest share of the clock
    for tags, text in games(sys.argv[1]):
        tc = re.match(r"([\d.]+)(?:\+([\d.]+))?$", tags.get("TimeControl", ""))
        if not tc:
            continue
        base, inc = float(tc.group(1)), float(tc.group(2) or 0)
        players = {"w": tags.get("White", "?"), "b": tags.get("Black", "?")}
        clock = {"w": base, "b": base}
        side, number = first_mover(tags), None
        for token in TOKEN.finditer(text):
            if token.group(1):
                number = int(token.group(1))
                continue
            if token.group(3) is None:
                continue
            spent = float(token.group(3))
            name = players[side]
            move = (spent, clock[side], tags.get("Round", "?"))
            if name not in longest or spent > longest[name][0]:
                longest[name] = move
            if name not in riskiest or spent / max(clock[side], 1e-3) > riskiest[name][0] / max(riskiest[name][1], 1e-3):
                riskiest[name] = move
            clock[side] += inc - spent
            if number == at_move:
                at.setdefault(name, []).append(clock[side])
            side = "b" if side == "w" else "w"
    for name in sorted(set(at) | set(longest)):
        clocks = at.get(name, [])
        median = "%.2f s (%d games)" % (statistics.median(clocks), len(clocks)) if clocks else "no game that long"
        print("%s: clock after move %d: median %s; longest move %.2f s with %.2f s left (round %s); "
              "largest share %.2f s with %.2f s left (round %s)" %
              ((name, at_move, median) + longest[name] + riskiest[name]))


if __name__ == "__main__":
    main()
