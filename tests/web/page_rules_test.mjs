// What the page does beyond the touch screen: the desktop's keys, one tab owning the game, and a
// browser storage that refuses or loses the game's data. Each case runs in a browser context of its
// own; screenshots of the page's messages go to build/web/screenshots.
// Usage: node page_rules_test.mjs FOLDER_OF_THE_BUILT_PAGE
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';

import { serve } from '../../app/web/page_server.mjs';
import { launchChromium } from './support/browser.mjs';
import { openPage, report, runCases, waitFor } from './support/game_page.mjs';

const folder = resolve(process.argv[2] || 'build/web/page');
const screenshots = resolve(folder, '..', 'screenshots');
await mkdir(screenshots, { recursive: true });
const server = await serve(folder);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium();
const desktop = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 };

// The README's keys on a desktop page, without a click first: Enter plays from the pause panel, the
// arrows aim, Space launches, Esc pauses. Space, Backspace and Tab keep the canvas (no scrolling, no
// focus moved off it, no history step); the other keys keep the browser's default.
async function keys() {
  const context = await browser.newContext(desktop);
  try {
    const { page, errors } = await openPage(context, origin, '?seed=7');
    await page.evaluate(() => {
      window.prevented = {};
      window.addEventListener('keydown', (event) => { window.prevented[event.key] = event.defaultPrevented; });
    });
    assert.equal((await report(page)).pausePanelVisible, true);
    await page.keyboard.press('Enter');
    await waitFor(page, 'Enter closes the pause panel', (r) => !r.pausePanelVisible && r.timeScale === 1);
    for (let i = 0; i < 10; ++i) await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Tab');  // in play Tab does nothing, and the focus stays on the canvas
    const before = await report(page);
    await page.keyboard.press(' ');
    const launched = await waitFor(page, 'Space launches the volley', (r) => r.volleys > before.volleys);
    assert.equal(launched.pausePanelVisible, false);
    await page.keyboard.press('Backspace');
    await waitFor(page, 'the round completes', (r) => r.roundsCompleted > before.roundsCompleted, 30000);
    await page.keyboard.press('Escape');
    await waitFor(page, 'Esc opens the pause panel', (r) => r.pausePanelVisible);
    const seen = await page.evaluate(() => ({ prevented: window.prevented, focus: document.activeElement.id }));
    assert.deepEqual(seen.prevented, { Enter: false, ArrowLeft: false, Tab: true, ' ': true, Backspace: true,
                                       Escape: false });
    assert.equal(seen.focus, 'canvas', 'the canvas keeps the focus');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

const cases = [
  { name: 'the keys play on the page', run: keys },
];

const passed = await runCases(cases, (testCase) => testCase.run());
await browser.close();
server.close();
process.exit(passed ? 0 : 1);
