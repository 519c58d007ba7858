#!/usr/bin/env python3
"""Searches in a row against the engine's own benchmark speed.

    thinkbench.py ENGINE [SEARCHES] [SECONDS]

Two runs, each in a fresh process of ENGINE under the xboard protocol, at a
fixed SECONDS per move (default 0.3), SEARCHES searches each (default 20):

- game: the engine plays SEARCHES moves of one game from the initial
  position, then runs its bench command in the same process; each search's
  nodes per second (from its statistics) is printed beside bench's.
- positions: the engine searches bench's own positions in turn (setboard),
  then runs bench in the same process; each search is set against bench's
  rate on the same position, so that the mix of positions (bench holds
  endgames that search twice as fast as a middlegame) does not hide or
  fake what a search costs to set up.

The first search of a fresh process and what every search costs to set up
show there.  A benchmark, not a test; run it on a quiet machine.
"""
import queue
import re
import subprocess
import sys
import threading
import time

SEARCHED = r"Searched for\s+([\d.]+) seconds, saw (\d+) nodes .*\((\d+) nps\)"


class Engine:
    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def send(self, *texts):
        for text in texts:
            self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def wait_for(self, pattern, timeout, seen=None):
        """The first line matching pattern; lines before it go to seen."""
        end = time.time() + timeout
        while time.time() < end:
            try:
                line = self.lines.get(timeout=0.5)
            except queue.Empty:
                continue
            if line is None:
                return None
            match = re.search(pattern, line)
            if match:
                return match
            if seen is not None:
                seen.append(line)
        return None

    def bench(self):
        """Bench's overall rate and its rate per position (FEN -> nps)."""
        self.send("bench")
        seen = []
        match = self.wait_for(r"BENCHMARK>>\s+([\d.]+)", 600, seen)
        if match is None:
            sys.exit("thinkbench: no bench figure")
        per_position, fen = {}, None
        for line in seen:
            if line.startswith("The root position is: "):
                fen = line[len("The root position is: "):].strip()
            found = re.search(SEARCHED, line)
            if found and fen is not None:
                per_position[fen] = int(found.group(3))
                fen = None
        return float(match.group(1)), per_position

    def quit(self):
        self.send("quit")
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def search(engine, seconds):
    engine.send("go")
    match = engine.wait_for(SEARCHED, 30 + float(seconds) * 4)
    if match is None:
        sys.exit("thinkbench: no statistics after a search")
    return int(match.group(3))


def start(path, seconds):
    engine = Engine(path)
    engine.send("xboard", "protover 2", "easy", "new", "force", "st " + seconds)
    return engine


def game_run(path, searches, seconds):
    engine = start(path, seconds)
    rates = []
    for _ in range(searches):
        rates.append(search(engine, seconds))
        engine.send("force")
    bench, _ = engine.bench()
    engine.quit()
    print("game: searches of %s s, nodes per second: %s" % (seconds, " ".join(str(r) for r in rates)))
    print("game: bench %.0f nodes per second" % bench)
    print("game: first search %.1f %%, slowest %.1f %%, mean %.1f %% of bench" %
          (100 * rates[0] / bench, 100 * min(rates) / bench, 100 * sum(rates) / len(rates) / bench))


def positions_run(path, searches, seconds, fens):
    engine = start(path, seconds)
    done = []
    for i in range(searches):
        fen = fens[i % len(fens)]
        engine.send("force", "setboard " + fen)
        done.append((fen, search(engine, seconds)))
    _, per_position = engine.bench()
    engine.quit()
    shares = [100.0 * rate / per_position[fen] for fen, rate in done if per_position.get(fen)]
    if not shares:
        sys.exit("thinkbench: bench printed no rate per position")
    print("positions: searches of %s s on bench's %d positions, %% of bench's rate on the same position: %s" %
          (seconds, len(fens), " ".join("%.0f" % s for s in shares)))
    print("positions: first search %.1f %%, slowest %.1f %%, mean %.1f %%" %
          (shares[0], min(shares), sum(shares) / len(shares)))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    searches = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    seconds = sys.argv[3] if len(sys.argv) > 3 else "0.3"
    game_run(path, searches, seconds)
    # Bench's positions come from a process of their own, so that the
    # measured one starts fresh.
    probe = start(path, seconds)
    _, per_position = probe.bench()
    probe.quit()
    fens = list(per_position)
    if not fens:
        sys.exit("thinkbench: bench printed no positions")
    positions_run(path, searches, seconds, fens)


if __name__ == "__main__":
    main()
