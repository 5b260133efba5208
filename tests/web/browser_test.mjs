// The browser build, played in headless Chromium as a player would: on a phone-sized touch screen and
// on a desktop-sized one with the mouse. Each run presses the pause panel's play button, drags to aim
// and releases, and checks the page's report (the runner's JSON), the picture, and, on the phone, that
// a reload of the page resumes the saved round from the browser's storage.
// Usage: node browser_test.mjs FOLDER_OF_THE_BUILT_PAGE
import assert from 'node:assert/strict';
import { resolve } from 'node:path';

import { canvasPixels, launchChromium } from './support/browser.mjs';
import { serve } from './support/static_server.mjs';

const folder = resolve(process.argv[2] || 'build/web/app');
const server = await serve(folder);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium();

async function openPage(context, query) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // The browser's own request for a tab icon is not the page's.
  page.on('console', (message) => { if (message.type() === 'error' && !message.location().url.endsWith('/favicon.ico')) errors.push(`${message.text()} ${message.location().url}`); });
  page.on('response', (response) => { if (response.status() >= 400) errors.push(`${response.status()} ${response.url()}`); });
  await page.goto(`${origin}/index.html${query}`);
  await waitStarted(page);
  return { page, errors };
}

async function waitStarted(page) {
  await page.waitForFunction(() => window.volleyStarted || window.volleyFailure, null, { timeout: 20000 });
  const failure = await page.evaluate(() => window.volleyFailure);
  assert.equal(failure, undefined, `the game did not start: ${failure}`);
}

const report = (page) => page.evaluate(() => window.volleyReport());
const control = (page, name) => page.evaluate((n) => window.volleyControl(n), name);

async function waitFor(page, what, predicate, timeout = 20000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await report(page);
    if (predicate(last)) return last;
    await page.waitForTimeout(100);
  }
  assert.fail(`${what}: not reached; the last report: ${JSON.stringify(last).slice(0, 600)}`);
}

// Touches through the browser's own touch events (the DevTools protocol), as a finger makes them.
async function touchDrag(page, from, to, steps = 8) {
  const session = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= steps; ++i) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
    await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await page.waitForTimeout(20);
  }
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
}

async function mouseDrag(page, from, to, steps = 8) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= steps; ++i) {
    await page.mouse.move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    await page.waitForTimeout(20);
  }
  await page.mouse.up();
}

async function pressPlay(page, tap) {
  const resume = await control(page, 'ResumeButton');
  assert.ok(resume.found && resume.active, `the play button is not shown: ${JSON.stringify(resume)}`);
  await tap(resume);
  await waitFor(page, 'the pause panel closes', (r) => !r.pausePanelVisible && r.timeScale === 1);
}

// Aim from the lower middle of the field towards its upper left, release, and wait for the round.
async function playOneVolley(page, drag) {
  const viewport = page.viewportSize();
  const from = { x: viewport.width * 0.5, y: viewport.height * 0.62 };
  const to = { x: viewport.width * 0.35, y: viewport.height * 0.45 };
  const before = await report(page);
  await drag(page, from, to);
  await waitFor(page, 'a volley is launched', (r) => r.volleys > before.volleys);
  return waitFor(page, 'the round completes', (r) => r.roundsCompleted > before.roundsCompleted, 30000);
}

async function checkPicture(page, expected) {
  const pixels = await canvasPixels(page);
  assert.equal(pixels.width, expected.width, 'canvas width in device pixels');
  assert.equal(pixels.height, expected.height, 'canvas height in device pixels');
  // The field, its blocks, the HUD and the launcher: many colours and a good share of lit pixels; a
  // blank or cleared canvas has one colour and nothing lit.
  assert.ok(pixels.colours > 30, `too few colours in the picture: ${JSON.stringify(pixels)}`);
  assert.ok(pixels.litShare > 0.02 && pixels.litShare < 0.95, `picture not the field: ${JSON.stringify(pixels)}`);
}

const cases = [
  {
    name: 'phone, touch, reload resumes',
    context: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
    tap: (page) => (c) => page.touchscreen.tap(c.x, c.y),
    drag: touchDrag,
    reload: true,
  },
  {
    name: 'desktop, mouse',
    context: { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 },
    tap: (page) => (c) => page.mouse.click(c.x, c.y),
    drag: mouseDrag,
    reload: false,
  },
];

let failed = 0;
for (const testCase of cases) {
  const started = Date.now();
  const context = await browser.newContext(testCase.context);
  try {
    const { page, errors } = await openPage(context, '?seed=7');
    const { width, height } = testCase.context.viewport;
    const scale = testCase.context.deviceScaleFactor;
    const fresh = await report(page);
    assert.equal(fresh.round, 1, 'a fresh page starts at round 1');
    assert.equal(fresh.pausePanelVisible, true, 'a fresh page shows the pause panel');
    await pressPlay(page, testCase.tap(page));
    const played = await playOneVolley(page, testCase.drag);
    assert.equal(played.round, 2, 'the volley completed round 1');
    await checkPicture(page, { width: width * scale, height: height * scale });
    await page.screenshot({ path: `${folder}/screenshot-${width}x${height}.png` });
    if (testCase.reload) {
      // The round's save reaches the browser's storage, then a reload picks the game up there.
      await page.waitForFunction(() => window.volleyStoredSyncs() > 0, null, { timeout: 10000 });
      const saved = await report(page);
      await page.reload();
      await waitStarted(page);
      const resumed = await report(page);
      assert.equal(resumed.round, saved.round, 'the reloaded page resumes the saved round');
      assert.equal(resumed.ballsCount, saved.ballsCount, 'and its ball count');
      assert.deepEqual(resumed.items, saved.items, 'and the items on the field');
      assert.equal(resumed.isGameOver, false);
    }
    assert.deepEqual(errors, [], 'errors on the page');
    console.log(`ok   ${testCase.name} (${Date.now() - started} ms)`);
  } catch (error) {
    failed++;
    console.log(`FAIL ${testCase.name}: ${error.message}`);
  } finally {
    await context.close();
  }
}
await browser.close();
server.close();
process.exit(failed === 0 ? 0 : 1);
