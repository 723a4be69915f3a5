// Whole device pixels at the browser's real ratio: the picture at the largest whole number
// of device pixels per picture pixel that fits, exactly the true picture scaled by it; the
// window and the dialogs zoomed with it. Each case starts a browser of its own at its real
// device pixel ratio.
import {
  h,
  assert,
  assertEqual,
  replay,
  differingPixels,
  decodedShot,
  test,
  boxOf
} from '../common.mjs';

async function viewportPicture(page, dpr, scale) {
  const shot = await decodedShot(page, await page.screenshot({ encoding: 'base64' }), dpr, 320 * scale);
  // The status text is the browser's own, over the picture: a glyph's edge may reach one
  // picture pixel past its box.
  const box = shot.extra;
  const skip = {
    x0: Math.floor(box.x0) - scale,
    y0: Math.floor(box.y0) - scale,
    x1: Math.ceil(box.x1) + scale,
    y1: Math.ceil(box.y1) + scale
  };
  return { shot, skip };
}

const ratioCases = [
  ...[1, 1.25, 1.5, 1.75, 2, 2.25, 2.625, 3, 3.5].map((ratio) => ({ engine: 'chromium', ratio })),
  ...[1.5, 2.75].map((ratio) => ({ engine: 'firefox', ratio })),
];
for (const { engine: only, ratio } of ratioCases) {
  test(`whole device pixels at ratio ${ratio}`, async ({ url, engine }) => {
    const { browser, close } = await h.launch(engine, { ratio });
    try {
      const { page, errors } = await h.openPage(browser, url, { clock: 1, scale: null });
      const script = 'R 113 20\nL 175 20\n';
      await h.playScript(page, script);
      const look = () => page.evaluate(() => {
        const r = (s) => document.querySelector(s).getBoundingClientRect();
        const win = r('#window');
        return {
          dpr: devicePixelRatio,
          canvas: document.getElementById('picture').width,
          unit: r('#picture').width / 320,
          width: document.documentElement.clientWidth,
          height: document.documentElement.clientHeight,
          left: win.left,
          top: win.top,
          right: win.right,
          bottom: win.bottom,
          winWidth: win.width,
          winHeight: win.height
        };
      });
      const got = await look();
      const scale = got.canvas / 320;
      assert(Number.isInteger(scale) && scale >= 1, `a whole scale: ${scale}`);
      assert(Math.abs(got.unit * got.dpr - scale) < 1e-6, `${scale} device pixels per pixel: ${got.unit * got.dpr}`);
      const { shot, skip } = await viewportPicture(page, got.dpr, scale);
      assertEqual(differingPixels(shot, replay(script, { clock: 1 }).picture, scale, skip), 0,
        `screenshot pixels differing at ${scale} device pixels per pixel`);
      // The largest that fits: the window inside the viewport now, and past it one larger.
      assert(got.left >= 0 && got.top >= 0 && got.right <= got.width && got.bottom <= got.height,
        `the window fits: ${JSON.stringify(got)}`);
      const larger = (extent, margin) => ((extent / got.unit + margin) * (scale + 1)) / got.dpr;
      assert(larger(got.winWidth, 20) > got.width + 0.01 || larger(got.winHeight, 20) > got.height + 0.01,
        `one more device pixel per pixel would still fit: ${JSON.stringify(got)}`);
      // Dialogs zoom with it, and their client area starts on a whole device pixel.
      await h.chooseByKeys(page, 'f', 'a');
      await page.waitForSelector('#dialog-about');
      const body = await boxOf(page, '#dialog-about .body');
      assertEqual([body.width, body.height].map((v) => Math.round((v / got.unit) * 100) / 100), [150, 141],
        'About in picture pixels');
      const onPixel = (v) => Math.abs(v * got.dpr - Math.round(v * got.dpr)) < 0.02;
      assert(onPixel(body.left) && onPixel(body.top), `About on whole device pixels: ${JSON.stringify(body)}`);
      await page.keyboard.press('Enter');
      await h.settle(page, null);
      assertEqual(errors, [], 'page errors');
    } finally {
      await close();
    }
  }, { only: [only], why: `ratio ${ratio} is tried in ${only}` });
}
