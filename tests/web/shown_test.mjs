// What the scene shows over the play is drawn on the page as in the window: the badge of the speed-up
// of a long volley. The page's picture is read where the scene puts the badge; a screenshot of the
// moment goes to build/web/screenshots (the window's counterpart: volley --screenshot).
// Usage: node shown_test.mjs FOLDER_OF_THE_BUILT_PAGE
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';

import { serve } from '../../app/web/page_server.mjs';
import { launchChromium } from './support/browser.mjs';
import { aim, control, mouseDrag, openPage, pressPlay, report, runCases, waitFor } from './support/game_page.mjs';

const folder = resolve(process.argv[2] || 'build/web/page');
const screenshots = resolve(folder, '..', 'screenshots');
await mkdir(screenshots, { recursive: true });
const server = await serve(folder);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium();

// The share of the canvas's pixels inside a control's rectangle (CSS pixels) that `test` accepts, read
// within an animation frame, after the game has drawn it.
function shareIn(page, rect, test) {
  return page.evaluate(([r, testText]) => new Promise((done) => {
    window.volleyRedraw();  // a frame that shows nothing new is not drawn otherwise
    requestAnimationFrame(() => {
      const accept = new Function('p', `return ${testText};`);
      const source = document.getElementById('canvas');
      const scale = source.width / source.getBoundingClientRect().width;
      const copy = document.createElement('canvas');
      copy.width = source.width;
      copy.height = source.height;
      const context = copy.getContext('2d');
      context.drawImage(source, 0, 0);
      const left = Math.round((r.x - r.width / 2) * scale), top = Math.round((r.y - r.height / 2) * scale);
      const width = Math.round(r.width * scale), height = Math.round(r.height * scale);
      const { data } = context.getImageData(left, top, width, height);
      let accepted = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (accept({ r: data[i], g: data[i + 1], b: data[i + 2] })) accepted++;
      }
      done(accepted / (width * height));
    });
  }), [rect, test]);
}

// The badge's orange face (0.98, 0.62, 0.16 in the scene), with its dark "x2" on it.
const orange = 'p.r > 200 && p.g > 120 && p.g < 190 && p.b < 80';

// Slow balls: the volley is still out when the speed-up starts, 3 seconds after the last ball left.
async function speedUpBadge() {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  try {
    const { page, errors } = await openPage(context, origin, '?seed=7&set=RaycastMover._speed:2');
    await pressPlay(page, (c) => page.mouse.click(c.x, c.y));
    const badge = await control(page, 'SpeedBadge');
    assert.ok(badge.found && !badge.active, `the badge waits hidden: ${JSON.stringify(badge)}`);
    const before = await shareIn(page, badge, orange);
    assert.ok(before < 0.05, `orange where the badge goes before the speed-up: ${before}`);
    const launched = await report(page);
    const { from, to } = aim(page);
    await mouseDrag(page, from, to);
    await waitFor(page, 'the volley leaves', (r) => r.volleys > launched.volleys);
    await waitFor(page, 'the long volley speeds up', (r) => r.timeScale === 2, 15000);
    const shown = await control(page, 'SpeedBadge');
    assert.ok(shown.active, 'the badge shows');
    const during = await shareIn(page, shown, orange);
    assert.ok(during > 0.6, `the badge's face on the canvas: ${during} of its pixels orange`);
    await page.screenshot({ path: `${screenshots}/speed-up-540x960.png` });
    assert.deepEqual(errors, [], 'errors on the page');
  } finally {
    await context.close();
  }
}

const passed = await runCases([{ name: 'the speed-up badge is drawn', run: speedUpBadge }], (c) => c.run());
await browser.close();
server.close();
process.exit(passed ? 0 : 1);
