// The first picture of a cold first visit of two builds of the page, side by side (not a
// test; ab.mjs runs the rounds): each round takes, for each build, the median of VISITS cold
// visits (first_picture.mjs), served plain as `make web-run` serves the page. Each browser
// first visits both builds once, unmeasured: its own first start-up is no build's.
//
// usage: node bench/web/first_picture_ab.mjs [--under-load] DIST_A DIST_B [ROUNDS] [ENGINE...]
import { abArguments, sideBySide } from './ab.mjs';
import { coldVisit } from './first_picture.mjs';
import { median } from './press.mjs';

const Visits = 9;

const usage = 'node bench/web/first_picture_ab.mjs [--under-load] DIST_A DIST_B [ROUNDS] [ENGINE...]';
const { flags, distA, distB, rounds, engines } = abArguments(usage);

await sideBySide({
  flags,
  title: `first picture, cold first visit (median of ${Visits} visits a round)`,
  distA,
  distB,
  rounds,
  engines,
  prepare: async (browser, urls) => {
    for (const url of urls) await coldVisit(browser, url);
  },
  measure: async (browser, url) => {
    const pictures = [];
    for (let i = 0; i < Visits; ++i) pictures.push((await coldVisit(browser, url)).picture);
    if (pictures.some((ms) => !Number.isFinite(ms)))
      throw new Error(`${url} set no velmora-first-picture mark`);
    return median(pictures);
  },
  show: (ms) => `${ms.toFixed(1)} ms`
});
