// Every golden script at device scale 1 (canvas) and 2 (screenshot), against the replay
// tool's picture.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  h,
  opts,
  assert,
  assertEqual,
  replay,
  differingPixels,
  decodedShot,
  test
} from '../common.mjs';

// A screenshot of the canvas, and the status line's box in device pixels of that shot.
async function screenshotRgb(page, scale) {
  const canvas = await page.$('#picture');
  const shot = await decodedShot(page, await canvas.screenshot({ encoding: 'base64' }), 1);
  const box = shot.extra;
  const skip = {
    x0: Math.floor(box.x0 * scale),
    y0: Math.floor(box.y0 * scale),
    x1: Math.ceil(box.x1 * scale),
    y1: Math.ceil(box.y1 * scale)
  };
  return { shot, skip };
}

// Every golden replay script with its clock and whether it keeps a scores file, as the
// golden tests run them.
function goldenScripts() {
  const cmake = readFileSync(join(opts.golden, 'CMakeLists.txt'), 'utf8');
  const list = [];
  for (const m of cmake.matchAll(/^velmora_golden\((\w+)([^)]*)\)/gm)) {
    const clock = /--clock (\d+)/.exec(m[2]);
    list.push({ name: m[1], clock: clock ? Number(clock[1]) : 0, scores: /\bSCORES\b/.test(m[2]) });
  }
  const files = readdirSync(opts.golden).filter((f) => f.endsWith('.replay')).map((f) => f.slice(0, -7));
  for (const f of files) assert(list.some((g) => g.name === f), `golden script ${f} is not run`);
  assert(list.length > 0, 'no golden scripts found');
  return list;
}

function startFile(name) {
  try {
    return readFileSync(join(opts.golden, `${name}.start.dat`));
  } catch {
    return Buffer.alloc(0);
  }
}

for (const golden of goldenScripts()) {
  for (const scale of [1, 2]) {
    test(`golden ${golden.name} at device scale ${scale}`, async ({ browser, url }) => {
      const script = h.playableScript(readFileSync(join(opts.golden, `${golden.name}.replay`), 'utf8'));
      const start = golden.scores ? startFile(golden.name) : null;
      const expected = replay(script, { clock: golden.clock, startScores: start });
      const { page, errors } = await h.openPage(browser, url, { clock: golden.clock, scale });
      if (start !== null && start.length > 0) {
        await h.storeScores(page, start);
        await h.reload(page);
      }
      await h.playScript(page, script);
      const canvas = await h.canvasRgb(page);
      assertEqual(differingPixels(canvas, expected.picture, scale), 0, 'canvas pixels differing');
      if (scale === 2) {
        const { shot, skip } = await screenshotRgb(page, scale);
        assertEqual(differingPixels(shot, expected.picture, scale, skip), 0,
          'screenshot pixels differing outside the status line');
      }
      if (golden.scores) {
        assertEqual((await h.storedScores(page))?.toString('latin1') ?? null,
          expected.scores?.toString('latin1') ?? null, 'stored scores file');
      }
      assertEqual(errors, [], 'page errors');
    });
  }
}
