#!/usr/bin/env python3
"""Searches in a row against the engine's own benchmark speed.

    thinkbench.py ENGINE [SEARCHES] [SECONDS]

Starts ENGINE once, lets it play SEARCHES moves of one game from the initial
position (default 20) at a fixed SECONDS per move (default 0.3) under the
xboard protocol, then runs its bench command in the same process, and
prints each search's nodes per second (from its statistics) beside
bench's: the first search of a fresh process and what every search costs
to set up show there.  A benchmark, not a test; run it on a quiet machine.
"""
import queue
import re
import subprocess
import sys
import threading
import time


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    engine = sys.argv[1]
    searches = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    seconds = sys.argv[3] if len(sys.argv) > 3 else "0.3"
    proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
    lines = queue.Queue()

    def read():
        for line in proc.stdout:
            lines.put(line)
        lines.put(None)

    threading.Thread(target=read, daemon=True).start()

    def send(text):
        proc.stdin.write(text + "\n")
        proc.stdin.flush()

    def wait_for(pattern, timeout):
        end = time.time() + timeout
        while time.time() < end:
            try:
                line = lines.get(timeout=0.5)
            except queue.Empty:
                continue
            if line is None:
                return None
            match = re.search(pattern, line)
            if match:
                return match
        return None

    for text in ("xboard", "protover 2", "new", "force", "st " + seconds):
        send(text)
    rates = []
    for _ in range(searches):
        send("go")
        match = wait_for(r"Searched for\s+[\d.]+ seconds, saw \d+ nodes .*\((\d+) nps\)", 30 + float(seconds) * 4)
        if match is None:
            sys.exit("thinkbench: no statistics after a search")
        rates.append(int(match.group(1)))
        send("force")
    send("bench")
    match = wait_for(r"BENCHMARK>>\s+([\d.]+)", 600)
    send("quit")
    if match is None:
        sys.exit("thinkbench: no bench figure")
    bench = float(match.group(1))
    print("searches of %s s, nodes per second: %s" % (seconds, " ".join(str(r) for r in rates)))
    print("bench: %.0f nodes per second" % bench)
    print("first search %.1f %%, slowest %.1f %%, mean %.1f %% of bench" %
          (100 * rates[0] / bench, 100 * min(rates) / bench, 100 * sum(rates) / len(rates) / bench))


if __name__ == "__main__":
    main()
