// The engine driven by a UCI client library (node-uci), as a chess GUI or
// an analysis tool would drive it: the handshake with its options,
// setoption and isready, go with a clock, with movetime and with depth,
// go infinite then stop, three lines with MultiPV, a ponder hit and a
// ponder miss, and a mate in two.  Every step must finish in time and the
// library must see well-formed answers.
//
//   node uci_client_test.js ENGINE
//
// Exits 0 when every check passed, 1 otherwise.
'use strict';

const { Engine } = require('node-uci');

const enginePath = process.argv[2];
if (!enginePath) {
  console.error('usage: node uci_client_test.js ENGINE');
  process.exit(2);
}

const MATE_IN_TWO = 'r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1';
const MOVE = /^[a-h][1-8][a-h][1-8][nbrq]?$/;
let failures = 0;

function check(fCondition, sWhat) {
  if (fCondition) {
    console.log(`ok   ${sWhat}`);
  } else {
    console.log(`FAIL ${sWhat}`);
    failures++;
  }
}

// A step of the session that must end within its time.
function within(iSeconds, sWhat, promise) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${sWhat}: no answer within ${iSeconds} s`)), iSeconds * 1000);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The last info line of each multipv number at the deepest depth reached.
function deepestLines(info) {
  const withPv = info.filter((i) => i.depth && i.pv && i.score);
  const depth = Math.max(...withPv.map((i) => i.depth));
  const byLine = new Map();
  for (const i of withPv) if (i.depth === depth) byLine.set(i.multipv || 1, i);
  return { depth, byLine };
}

async function main() {
  // The engine prints nothing but UCI lines when started with --uci; the
  // library starts it without arguments, so a wrapper is not needed: the
  // first command "uci" chooses the protocol.
  const engine = new Engine(enginePath);
  await within(30, 'uci', engine.init());
  check(/^brenvik/.test(engine.id.name || ''), `id name "${engine.id.name}"`);
  check(!!engine.id.author, `id author "${engine.id.author}"`);
  for (const name of ['Hash', 'Threads', 'Ponder', 'MultiPV', 'OwnBook', 'BookFile', 'GaviotaTbPath', 'Clear Hash',
    'UCI_AnalyseMode', 'Move Overhead']) {
    check(engine.options.has(name), `option ${name} listed (${JSON.stringify(engine.options.get(name))})`);
  }
  const multiPv = engine.options.get('MultiPV');
  check(multiPv && multiPv.type === 'spin' && multiPv.min === 1 && multiPv.max > 3, 'MultiPV is a spin from 1');

  await within(10, 'setoption', engine.setoption('Move Overhead', 50));
  await within(30, 'setoption Hash', engine.setoption('Hash', 16));
  await within(10, 'isready', engine.isready());
  await within(10, 'ucinewgame', engine.ucinewgame());

  await within(10, 'position', engine.position('startpos', ['e2e4', 'e7e5']));
  let result = await within(30, 'go with a clock', engine.go({ wtime: 5000, btime: 5000, winc: 100, binc: 100 }));
  check(MOVE.test(result.bestmove), `go with a clock: bestmove ${result.bestmove}`);

  const started = Date.now();
  result = await within(30, 'go movetime', engine.go({ movetime: 500 }));
  const elapsed = Date.now() - started;
  check(MOVE.test(result.bestmove), `go movetime 500: bestmove ${result.bestmove} after ${elapsed} ms`);

  result = await within(60, 'go depth', engine.go({ depth: 5 }));
  check(MOVE.test(result.bestmove), `go depth 5: bestmove ${result.bestmove}`);
  check(result.info.some((i) => i.depth === 5 && i.pv), 'go depth 5 reports depth 5 with a line');

  const emitter = engine.goInfinite({});
  let infos = 0;
  emitter.on('data', (d) => { if (d.depth) infos++; });
  await sleep(1000);
  result = await within(10, 'stop', engine.stop());
  check(MOVE.test(result.bestmove), `go infinite, stop: bestmove ${result.bestmove}, ${infos} info lines`);

  await within(10, 'setoption MultiPV', engine.setoption('MultiPV', 3));
  await within(10, 'position', engine.position('startpos'));
  result = await within(60, 'go depth multipv', engine.go({ depth: 5 }));
  const { depth, byLine } = deepestLines(result.info);
  const lines = [1, 2, 3].map((n) => byLine.get(n));
  check(lines.every((l) => l), `MultiPV 3: three lines at depth ${depth}`);
  if (lines.every((l) => l)) {
    const firsts = new Set(lines.map((l) => l.pv.split(' ')[0]));
    check(firsts.size === 3, `MultiPV 3: three distinct moves ${[...firsts].join(' ')}`);
    const scores = lines.map((l) => l.score.value);
    check(scores[0] >= scores[1] && scores[1] >= scores[2], `MultiPV 3: scores in order ${scores.join(' ')}`);
    check(result.bestmove === lines[0].pv.split(' ')[0], 'MultiPV 3: the move played is the first line');
  }
  await within(10, 'setoption MultiPV', engine.setoption('MultiPV', 1));

  // A ponder hit: the engine ponders on the expected reply, the
  // interface confirms it, the move comes on the engine's clock.
  await within(10, 'position', engine.position('startpos', ['e2e4', 'e7e5', 'g1f3']));
  const pondering = engine.go({ ponder: true, wtime: 4000, btime: 4000, winc: 0, binc: 0 });
  let settled = false;
  pondering.then(() => { settled = true; }, () => { settled = true; });
  await sleep(800);
  check(!settled, 'go ponder: no bestmove before ponderhit');
  engine.write('ponderhit');
  result = await within(20, 'ponderhit', pondering);
  check(MOVE.test(result.bestmove), `ponderhit: bestmove ${result.bestmove}`);

  // A ponder miss: stop, then the real position.
  const missed = engine.go({ ponder: true, wtime: 4000, btime: 4000 });
  await sleep(500);
  engine.write('stop');
  result = await within(20, 'ponder miss: stop', missed);
  check(MOVE.test(result.bestmove), `ponder miss: stop answered with bestmove ${result.bestmove}`);
  await within(10, 'position', engine.position('startpos', ['e2e4', 'e7e5', 'b1c3']));
  result = await within(30, 'ponder miss: go', engine.go({ wtime: 4000, btime: 4000 }));
  check(MOVE.test(result.bestmove), `ponder miss: the real position answered with ${result.bestmove}`);

  await within(10, 'position', engine.position(MATE_IN_TWO));
  result = await within(30, 'go mate', engine.go({ mate: 3 }));
  const last = result.info.filter((i) => i.score).pop();
  check(result.bestmove === 'd5f6', `mate in two: bestmove ${result.bestmove}`);
  check(last && last.score.unit === 'mate' && last.score.value === 2, `mate in two: score ${JSON.stringify(last && last.score)}`);

  await within(10, 'quit', engine.quit());
}

main()
  .catch((error) => {
    console.log(`FAIL ${error.message}`);
    failures++;
  })
  .finally(() => {
    console.log(failures === 0 ? 'uci client: every check passed' : `uci client: ${failures} check(s) failed`);
    process.exit(failures === 0 ? 0 : 1);
  });
