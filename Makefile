# Thin driver over CMake.  Build trees live under build/.
#   make run        build the Release engine and start it on the console
#   make test       build and run every test (Release, then ASan+UBSan)
#   make test-clang   build Release with clang++ and run the tests once (skips without clang++)
#   make bench        the engine's bench (six positions at fixed depths), Release build: total nodes and nodes/sec
#   make bench-perft  perft 6 from the initial position, Release build
#   make bench-hash   cost of the main hash table's probe and store (needs Google Benchmark)
#   make bench-eval   evaluations per second over the test suites, Release build
#   make bench-search nodes per second of fixed-depth searches on the six benchmark positions, Release build
#   make bench-pgn    PGN games read and replayed per second on one core (PGN_BENCH=file, default ../shared/data/games.pgn)
#   make bench-smp    time to depth and nodes per second of the parallel search at 1, 2, 4, 8 threads
#   make bench-think  20 searches of 0.3 s in a row in one process against bench's nodes per second, in a game and on bench's positions (python3)
#   make perft-full   the whole perft suite at every published depth
#   make psqt-table / psqt-check   remake or check the quiet-move placement table
#   make psqt-compare the engine's psqt command against psqtgen on PSQT_PGN
#   make fuzz-book    run the book reader's libFuzzer target (clang; FUZZ_SECONDS=60)
#   make test-xboard  one whole game in xboard against fairymax (skips without them)
#   make match      a refereed match against an opponent (MATCH_* settings below)
#   make suite      a test suite through the engine's script command (SUITE=path, SUITE_TIME=seconds)
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
BUILD     ?= build
RELEASE   := $(BUILD)/release
SANITIZE  := $(BUILD)/asan
TSAN      := $(BUILD)/tsan
CLANG     := $(BUILD)/clang
CMAKE_GEN := cmake -S . -Wno-dev
PERFT_SUITE ?= tests/data/perft.epd
# The game collection the quiet-move placement table is counted from.
PSQT_PGN  ?= ../shared/data/games.pgn
FUZZ      := $(BUILD)/fuzz
FUZZ_SECONDS ?= 60

# The match referee's folder (a Node.js tool) and the match: games,
# [MOVES/]BASE[+INC] in seconds, the opponent's command line ("self" for the
# engine itself), the engine's own arguments (e.g. --cpus 4), games at once,
# the output folder.
MATCH_TOOL        ?= ../shared/tools/match
MATCH_GAMES       ?= 20
MATCH_TC          ?= 10+0.1
MATCH_OPPONENT    ?= /usr/games/fairymax
MATCH_ENGINE_ARGS ?=
MATCH_CONCURRENCY ?= 4
MATCH_OUT         ?= $(BUILD)/match

# The PGN collection bench-pgn reads.
PGN_BENCH ?= ../shared/data/games.pgn

.PHONY: suite all release asan tsan run test test-release test-asan test-tsan test-clang test-xboard match bench bench-perft bench-hash bench-eval bench-search bench-pgn bench-smp bench-think perft-full psqt-table psqt-check psqt-compare fuzz-book format clean

all: release

release:
	$(CMAKE_GEN) -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

asan:
	$(CMAKE_GEN) -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DBRENVIK_SANITIZE=address >/dev/null
	cmake --build $(SANITIZE) -j $(JOBS)

tsan:
	$(CMAKE_GEN) -B $(TSAN) -DCMAKE_BUILD_TYPE=Debug -DBRENVIK_SANITIZE=thread >/dev/null
	cmake --build $(TSAN) -j $(JOBS)

run: release
	$(RELEASE)/brenvik

test: test-release test-asan

test-release: release
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

test-asan: asan
	cd $(SANITIZE) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 BRENVIK_SANITIZED=1 ctest --output-on-failure -j $(JOBS)

test-tsan: tsan
	cd $(TSAN) && BRENVIK_SANITIZED=1 ctest --output-on-failure -j $(JOBS)

# The whole game in xboard already runs in the g++ Release build.
test-clang:
	@if ! command -v clang++ >/dev/null; then echo "test-clang: clang++ not found, skipped"; exit 0; fi; \
	CXX=clang++ $(CMAKE_GEN) -B $(CLANG) -DCMAKE_BUILD_TYPE=Release >/dev/null && \
	cmake --build $(CLANG) -j $(JOBS) && \
	cd $(CLANG) && ctest --output-on-failure -j $(JOBS) -LE xboard

test-xboard: release
	cd $(RELEASE) && ctest -L xboard --output-on-failure

match: release
	MATCH_TOOL='$(MATCH_TOOL)' MATCH_GAMES='$(MATCH_GAMES)' MATCH_TC='$(MATCH_TC)' \
	  MATCH_OPPONENT='$(MATCH_OPPONENT)' MATCH_ENGINE_ARGS='$(MATCH_ENGINE_ARGS)' MATCH_CONCURRENCY='$(MATCH_CONCURRENCY)' MATCH_OUT='$(MATCH_OUT)' \
	  tools/match/run.sh $(RELEASE)/brenvik

# A test suite (EPD lines, or a script of commands) searched through the
# engine's script command, SUITE_TIME seconds a position, one thread: the
# problems not solved, the score and the total time.  A benchmark, not a
# test.  SUITE_ARGS are the engine's own arguments.
SUITE      ?= tests/data/wac.epd
SUITE_TIME ?= 1
SUITE_ARGS ?= --hash 64m
suite: release
	@if [ ! -f "$(SUITE)" ]; then echo "suite: $(SUITE) not found (set SUITE=path)"; exit 1; fi
	@$(RELEASE)/brenvik --batch $(SUITE_ARGS) --command "st $(SUITE_TIME); script $(abspath $(SUITE)); quit" | \
	  grep -E '^(>>>>> Problem|Error|TEST SCRIPT|-{50}$$|    [a-z]|[ 0-9.]+ \.\. )'; true

# The engine's own benchmark in batch mode, which ends with status 255 once
# its command is done; the searches' lines are left out.
bench: release
	@$(RELEASE)/brenvik --batch --command bench | grep -E '^(Searched [0-9]+ nodes|BENCHMARK>>)'; true

bench-perft: release
	$(RELEASE)/brenvik --batch --command "perft 6"; true

bench-hash: release
	@if [ ! -x $(RELEASE)/brenvik_benchmarks ]; then echo "bench-hash: Google Benchmark not found, skipped"; exit 0; fi
	$(RELEASE)/brenvik_benchmarks --benchmark_filter=Hash

bench-eval: release
	$(RELEASE)/evalbench

bench-search: release
	$(RELEASE)/searchbench

bench-pgn: release
	@if [ ! -f "$(PGN_BENCH)" ]; then echo "bench-pgn: $(PGN_BENCH) not found (set PGN_BENCH=...), skipped"; exit 0; fi; \
	$(RELEASE)/pgnbench $(PGN_BENCH)

# SMP_ARGS: e.g. "--depth 13 --repeat 5 1 2 4 8 16".
SMP_ARGS ?=
bench-smp: release
	$(RELEASE)/smpbench $(SMP_ARGS)

THINK_ARGS ?= 20 0.3
bench-think: release
	@if command -v python3 >/dev/null 2>&1; then python3 tools/thinkbench/thinkbench.py $(RELEASE)/brenvik $(THINK_ARGS); \
	else echo "bench-think: python3 not found, skipped"; fi

perft-full: release
	BRENVIK_PERFT_SUITE=$(abspath $(PERFT_SUITE)) BRENVIK_PERFT_MAX_NODES=0 $(RELEASE)/brenvik_unit_tests --gtest_filter='*PerftSuite*'

# Remake src/movegen/psqt.cpp from the game collection, or check that the
# committed table is what the collection gives.
psqt-table: release
	@if [ ! -f "$(PSQT_PGN)" ]; then echo "psqt-table: $(PSQT_PGN) not found (set PSQT_PGN=...)"; exit 1; fi
	$(RELEASE)/psqtgen $(PSQT_PGN) > src/movegen/psqt.cpp.new && mv src/movegen/psqt.cpp.new src/movegen/psqt.cpp

# The check runs in the same shell as the test for the file, so that a
# missing file skips it instead of diffing against nothing.
psqt-check: release
	@if [ ! -f "$(PSQT_PGN)" ]; then echo "psqt-check: $(PSQT_PGN) not found, skipped"; exit 0; fi; \
	$(RELEASE)/psqtgen $(PSQT_PGN) | diff -u src/movegen/psqt.cpp - && echo "psqt-check: table matches $(PSQT_PGN)"

# The engine's psqt command against psqtgen's own count of the same games.
psqt-compare: release
	@if [ ! -f "$(PSQT_PGN)" ]; then echo "psqt-compare: $(PSQT_PGN) not found, skipped"; exit 0; fi; \
	$(RELEASE)/brenvik --batch --command "psqt $(abspath $(PSQT_PGN))" | tr '\r' '\n' | sed -n '/^ULONG g_PSQT/,/^};/p' > $(RELEASE)/psqt-engine.txt; \
	$(RELEASE)/psqtgen --declaration $(PSQT_PGN) > $(RELEASE)/psqt-generator.txt && \
	diff -u $(RELEASE)/psqt-generator.txt $(RELEASE)/psqt-engine.txt && echo "psqt-compare: the engine's counts of $(PSQT_PGN) match psqtgen's"

# The book reader under libFuzzer with ASan and UBSan, for FUZZ_SECONDS.
fuzz-book:
	@if ! command -v clang++ >/dev/null; then echo "fuzz-book: clang++ not found, skipped"; exit 0; fi; \
	CXX=clang++ $(CMAKE_GEN) -B $(FUZZ) -DCMAKE_BUILD_TYPE=Debug -DBRENVIK_SANITIZE=address -DBRENVIK_FUZZ=ON -DBRENVIK_TESTS=OFF >/dev/null && \
	cmake --build $(FUZZ) -j $(JOBS) --target book_fuzzer && \
	mkdir -p $(FUZZ)/corpus && $(FUZZ)/book_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 $(FUZZ)/corpus

format:
	clang-format -i $$(find src tests tools -name '*.cpp' -o -name '*.h')

clean:
	rm -rf $(BUILD)
