// Two builds of the page side by side (not a test), for press_ab.mjs and first_picture_ab.mjs:
// per engine, rounds of one figure of build A and one of build B, in turn in the same browser
// under the same load, the order swapped each round. Prints each build's median of the rounds'
// figures with their spread, the median over the rounds of B / A and in how many rounds B was
// faster, and the load average before and after. As bench/whole_program/ab.py, it times
// nothing at a load average of 1 or more (other work moves every timing by more than the
// differences sought) unless given --under-load, and then says that the ratios do not count.
import { loadavg } from 'node:os';

import * as h from '../../web/tests/harness.mjs';
import { median } from './press.mjs';

// The command line `[OPTION...] DIST_A DIST_B [ROUNDS] [ENGINE...]`, with `options` the
// script's own flags beside --under-load; exits with `usage` where it is not that.
export function abArguments(usage, options = []) {
  const fail = () => {
    console.error(`usage: ${usage}`);
    process.exit(2);
  };
  const words = process.argv.slice(2);
  const flags = new Set();
  while (words.length > 0 && words[0].startsWith('--')) {
    const flag = words.shift();
    if (flag !== '--under-load' && !options.includes(flag)) fail();
    flags.add(flag);
  }
  const [distA, distB, roundsArg, ...asked] = words;
  const rounds = roundsArg === undefined ? 8 : Number(roundsArg);
  const engines = asked.length > 0 ? asked : h.Engines;
  if (!distA || !distB || !(Number.isInteger(rounds) && rounds > 0) ||
    !engines.every((engine) => h.Engines.includes(engine))) fail();
  return { flags, distA, distB, rounds, engines };
}

const load = () => loadavg()[0].toFixed(2);

// Serves both builds (`serverOptions` as harness.mjs's startServer takes them) and, in each
// engine, runs `rounds` rounds of `measure(browser, url)` for A and B; `measure` gives one
// figure in milliseconds, smaller being faster. `prepare(browser, urls)`, where given, runs
// once in each browser before the rounds. `show(ms)` writes a figure with its unit.
export async function sideBySide({
  flags,
  title,
  distA,
  distB,
  rounds,
  engines,
  serverOptions = {},
  prepare = async () => {},
  measure,
  show
}) {
  const before = load();
  const underLoad = Number(before) >= 1;
  if (underLoad && !flags.has('--under-load')) {
    console.error(`load average ${before}: not timed, other work would move every figure ` +
      '(--under-load times it anyway; its ratios then do not count)');
    process.exit(1);
  }
  const servers = [await h.startServer(distA, serverOptions),
                   await h.startServer(distB, serverOptions)];
  const urls = servers.map((s) => s.url);
  try {
    console.log(`${title}, A = ${distA}, B = ${distB}: ${rounds} rounds, load average ${before}`);
    for (const engine of engines) {
      const { browser, close } = await h.launch(engine);
      try {
        await prepare(browser, urls);
        const figures = [[], []];
        for (let round = 0; round < rounds; ++round) {
          for (const which of round % 2 ? [1, 0] : [0, 1])
            figures[which].push(await measure(browser, urls[which]));
        }
        for (const [which, name] of [[0, 'A'], [1, 'B']]) {
          const list = figures[which];
          console.log(`  ${engine} ${name}: median ${show(median(list))} (rounds ` +
            `${show(Math.min(...list))} to ${show(Math.max(...list))})`);
        }
        const ratios = figures[1].map((b, k) => b / figures[0][k]);
        const faster = ratios.filter((r) => r < 1).length;
        console.log(`  ${engine} B / A: median ${median(ratios).toFixed(3)} over the rounds ` +
          `(B faster in ${faster} of ${rounds})`);
      } finally {
        await close();
      }
    }
  } finally {
    for (const { server } of servers) server.close();
  }
  const after = load();
  const quiet = !underLoad && Number(after) < 1;
  console.log(`load average ${before} before, ${after} after` +
    (quiet ? '' : ': taken under load, these ratios do not count; run again in a quiet window'));
}
