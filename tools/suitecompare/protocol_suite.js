#!/usr/bin/env node
// Runs a test suite through an engine's protocol, one position at a time
// with cleared tables and a fixed time a move, and scores the moves it
// plays: the same rule the script command applies, from outside.
//
//   epdcoords SUITE.epd > suite.tsv
//   node protocol_suite.js --proto xboard|uci --time 1 --hash 64 suite.tsv ENGINE [ARGS...]
//
// xboard: "new", "force", "setboard FEN", "st T", "go", the "move" reply.
// uci: "ucinewgame", "position fen FEN", "go movetime T*1000", the
// "bestmove" reply.  A problem with bm moves is solved by one of them, one
// with am moves only by any other move.  Prints the problems not solved and
// the score; a reply that does not come within the time plus 10 s is a
// stall and ends the run.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');

function usage() {
  console.error('usage: protocol_suite.js --proto xboard|uci [--time S] [--hash MB] SUITE.tsv ENGINE [ARGS...]');
  process.exit(2);
}

const argv = process.argv.slice(2);
let proto = null;
let seconds = 1;
let hashMb = 64;
while (argv.length > 0 && argv[0].startsWith('--')) {
  const option = argv.shift();
  const value = argv.shift();
  if (value === undefined) usage();
  if (option === '--proto') proto = value;
  else if (option === '--time') seconds = Number(value);
  else if (option === '--hash') hashMb = Number(value);
  else usage();
}
if (proto !== 'xboard' && proto !== 'uci') usage();
if (argv.length < 2 || !(seconds > 0)) usage();
const [suiteFile, engine, ...engineArgs] = argv;

const problems = fs.readFileSync(suiteFile, 'utf8').split('\n').filter((l) => l.length > 0).map((line) => {
  const [id, fen, bm, am] = line.split('\t');
  const moves = (text) => (text === '-' ? [] : text.split(' ').map((m) => m.toLowerCase()));
  return { id, fen, bm: moves(bm), am: moves(am) };
});

const child = spawn(engine, engineArgs, { stdio: ['pipe', 'pipe', 'inherit'] });
let buffered = '';
let waiter = null;
const lines = [];
child.stdout.on('data', (data) => {
  buffered += data.toString();
  let i;
  while ((i = buffered.indexOf('\n')) >= 0) {
    lines.push(buffered.slice(0, i).replace(/\r$/, ''));
    buffered = buffered.slice(i + 1);
  }
  if (waiter) waiter();
});
child.on('exit', () => {
  if (waiter) waiter();
});

function send(text) {
  child.stdin.write(text + '\n');
}

// The first line matching the pattern (earlier lines are dropped), or null
// after the timeout.
function waitFor(pattern, timeoutMs) {
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      waiter = null;
      resolve(null);
    }, timeoutMs);
    waiter = () => {
      while (lines.length > 0) {
        const line = lines.shift();
        const match = pattern.exec(line);
        if (match) {
          clearTimeout(timer);
          waiter = null;
          resolve(match);
          return;
        }
      }
      if (child.exitCode !== null) {
        clearTimeout(timer);
        waiter = null;
        resolve(null);
      }
    };
    waiter();
  });
}

async function start() {
  if (proto === 'uci') {
    send('uci');
    if (!(await waitFor(/^uciok/, 10000))) throw new Error('no uciok');
    send(`setoption name Hash value ${hashMb}`);
    send('setoption name Threads value 1');
  } else {
    send('xboard');
    send('protover 2');
    if (!(await waitFor(/^feature .*done=1/, 10000))) throw new Error('no feature done=1');
    send('easy');
  }
}

async function play(problem) {
  const limitMs = seconds * 1000 + 10000;
  if (proto === 'uci') {
    send('ucinewgame');
    send(`position fen ${problem.fen}`);
    send('isready');
    if (!(await waitFor(/^readyok/, 10000))) return null;
    send(`go movetime ${Math.round(seconds * 1000)}`);
    const match = await waitFor(/^bestmove (\S+)/, limitMs);
    return match && match[1].toLowerCase();
  }
  send('new');
  send('force');
  send(`setboard ${problem.fen}`);
  send(`st ${seconds}`);
  send('go');
  const match = await waitFor(/^move (\S+)/, limitMs);
  return match && match[1].toLowerCase();
}

async function main() {
  await start();
  const startTime = Date.now();
  let solved = 0;
  let stalls = 0;
  for (const problem of problems) {
    const move = await play(problem);
    if (move === null) {
      console.log(`STALL: no move for ${problem.id}`);
      stalls++;
      break;
    }
    const ok = problem.bm.length > 0 ? problem.bm.includes(move) : !problem.am.includes(move);
    if (ok) solved++;
    else console.log(`not solved: ${problem.id} played ${move}`);
  }
  const total = (Date.now() - startTime) / 1000;
  console.log(`score: ${solved} of ${problems.length} (${engine}, ${proto}, ${seconds} s, ${total.toFixed(1)} s in all, ${stalls} stalls)`);
  send('quit');
  setTimeout(() => child.kill(), 2000).unref();
}

main().catch((error) => {
  console.error(error.message);
  child.kill();
  process.exit(1);
});
