#!/usr/bin/env python3
"""Judges every move of a match's games with a UCI engine (Stockfish) at a
fixed depth and prints, for each player, the mean loss per move and how
many moves lost two pawns or more, for engine testers.  A benchmark, not a
test.

  tools/match/lossstats.py GAMES.pgn [--judge /usr/games/stockfish]
                           [--depth 16] [--jobs 4] [--worst FILE]

Each position of each game is searched once by the judge, from the side to
move; a move's loss is the judge's score before it less the negated score
after it (both capped at +-10 pawns, mate scores counted as the cap),
never below zero.  pgn-extract turns the PGN into coordinate moves (it
must be installed).  With --worst, the 50 costliest moves are written as
EPD lines (the position, the move played, its loss and the judge's score)
for a closer look.
"""
import argparse
import os
import statistics
import subprocess
import sys
import threading

CAP = 1000  # centipawns
START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"


def read_games(path):
    """The games as (white, black, fen, [moves]) from pgn-extract's
    coordinate-move output."""
    try:
        out = subprocess.run(["pgn-extract", "-Wuci", "-C", "-N", "-V", "-s", "-w30000", path],
                             capture_output=True, text=True, check=False).stdout
    except FileNotFoundError:
        try:
            out = subprocess.run(["/usr/games/pgn-extract", "-Wuci", "-C", "-N", "-V", "-s", "-w30000", path],
                                 capture_output=True, text=True, check=False).stdout
        except FileNotFoundError:
            sys.exit("lossstats: pgn-extract is not installed")
    games, tags, moves = [], {}, []
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("["):
            if moves:
                games.append((tags, moves))
                tags, moves = {}, []
            key, _, value = line[1:-1].partition(" ")
            tags[key] = value.strip('"')
        elif line:
            for word in line.split():
                if word in ("1-0", "0-1", "1/2-1/2", "*"):
                    continue
                moves.append(word)
    if moves:
        games.append((tags, moves))
    return [(t.get("White", "?"), t.get("Black", "?"), t.get("FEN", START_FEN), m) for t, m in games]


class Judge:
    def __init__(self, command, depth):
        self.depth = depth
        self.proc = subprocess.Popen([command], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")
        self.send("setoption name Threads value 1")
        self.send("setoption name Hash value 32")
        self.send("isready")
        self.wait("readyok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")

    def wait(self, word):
        for line in self.proc.stdout:
            if line.startswith(word):
                return line
        sys.exit("lossstats: the judge ended")

    def score(self, fen, moves):
        """The judge's score of the position after moves, for its side to move."""
        self.send("position fen %s moves %s" % (fen, " ".join(moves)) if moves else "position fen " + fen)
        self.send("go depth %d" % self.depth)
        value = 0
        for line in self.proc.stdout:
            if line.startswith("info") and " score " in line:
                words = line.split()
                i = words.index("score")
                if words[i + 1] == "cp":
                    value = max(-CAP, min(CAP, int(words[i + 2])))
                elif words[i + 1] == "mate":
                    m = int(words[i + 2])
                    value = CAP if m > 0 else -CAP
            elif line.startswith("bestmove"):
                return value
        sys.exit("lossstats: the judge ended")

    def fen(self, fen, moves):
        """The FEN of the position after moves (the judge's "d" command)."""
        self.send("position fen %s moves %s" % (fen, " ".join(moves)) if moves else "position fen " + fen)
        self.send("d")
        return self.wait("Fen:").split(":", 1)[1].strip()

    def close(self):
        self.send("quit")
        self.proc.wait()


def judge_games(games, command, depth, results, lock):
    judge = Judge(command, depth)
    for white, black, fen, moves in games:
        scores = [judge.score(fen, moves[:k]) for k in range(len(moves) + 1)]
        side_to_move_white = fen.split()[1] == "w"
        rows = []
        for k, mv in enumerate(moves):
            mover = white if (k % 2 == 0) == side_to_move_white else black
            loss = max(0, scores[k] + scores[k + 1])
            rows.append((mover, loss, fen, moves[:k], mv, scores[k]))
        with lock:
            results.extend(rows)
    judge.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("pgn")
    ap.add_argument("--judge", default="/usr/games/stockfish")
    ap.add_argument("--depth", type=int, default=16)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--worst", help="EPD file for the costliest moves")
    args = ap.parse_args()
    games = read_games(args.pgn)
    if not games:
        sys.exit("lossstats: no games in " + args.pgn)
    results, lock = [], threading.Lock()
    jobs = max(1, min(args.jobs, len(games)))
    threads = [threading.Thread(target=judge_games, args=(games[j::jobs], args.judge, args.depth, results, lock))
               for j in range(jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print("%d games, %d moves judged at depth %d" % (len(games), len(results), args.depth))
    for player in sorted({r[0] for r in results}):
        losses = [r[1] for r in results if r[0] == player]
        big = sum(1 for x in losses if x >= 200)
        print("%s: %d moves, mean loss %.1f cp, median %.0f, moves losing 1.5 pawns or more %d, "
              "2 pawns or more %d (%.1f %%)" % (player, len(losses), statistics.mean(losses), statistics.median(losses),
                                                 sum(1 for x in losses if x >= 150), big, 100.0 * big / len(losses)))
    if args.worst:
        worst = sorted(results, key=lambda r: -r[1])[:50]
        judge = Judge(args.judge, args.depth)
        lines = ['%s; played %s; loss %d; score %d; c0 "%s";\n'
                 % (" ".join(judge.fen(fen, before).split()[:4]), mv, loss, score, player)
                 for player, loss, fen, before, mv, score in worst]
        judge.close()
        with open(args.worst + ".tmp", "w") as f:
            f.writelines(lines)
        os.replace(args.worst + ".tmp", args.worst)

if __name__ == "__main__":
    main()
