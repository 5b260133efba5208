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

// The page's calls of the browser's vibration and new-tab functions, recorded before the game starts.
function recordBrowserCalls() {
  window.vibrations = [];
  window.openedTabs = [];
  navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
  window.open = (url, target, features) => { window.openedTabs.push([url, target, features]); return null; };
}

async function openPage(context, query) {
  const page = await context.newPage();
  await page.addInitScript(recordBrowserCalls);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // The browser's own request for a tab icon is not the page's.
  page.on('console', (message) => { if (message.type() === 'error' && !message.location().url.endsWith('/favicon.ico')) errors.push(`${message.text()} ${message.location().url}`); });
  // The save store's note that no record is stored yet is for the log file, not the player's console.
  page.on('console', (message) => { if (message.text().includes('does not exists')) errors.push(`on the console: ${message.text()}`); });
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

// Two fingers: the first aims and stays down, a second one lands and lifts again. Lifting either finger
// is a release, so the volley leaves while the first is still down.
async function twoFingerVolley(page) {
  const viewport = page.viewportSize();
  const first = { x: viewport.width * 0.5, y: viewport.height * 0.62, id: 1, radiusX: 4, radiusY: 4, force: 1 };
  const second = { x: viewport.width * 0.7, y: viewport.height * 0.5, id: 2, radiusX: 4, radiusY: 4, force: 1 };
  const before = await report(page);
  const session = await page.context().newCDPSession(page);
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [first] });
  await page.waitForTimeout(60);
  first.x = viewport.width * 0.4;
  first.y = viewport.height * 0.45;
  await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [first] });
  await page.waitForTimeout(60);
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [first, second] });
  await page.waitForTimeout(60);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [first] });
  await waitFor(page, 'lifting the second finger launches', (r) => r.volleys > before.volleys, 5000);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
  return waitFor(page, 'the round completes or the game ends',
                 (r) => r.roundsCompleted > before.roundsCompleted || r.gameOverVisible, 30000);
}

// A finger's tap: down, held for a few frames, up.
async function touchTap(page, at) {
  const session = await page.context().newCDPSession(page);
  await session.send('Input.dispatchTouchEvent', {
    type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
  await page.waitForTimeout(80);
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
  return waitFor(page, 'the round completes or the game ends',
                 (r) => r.roundsCompleted > before.roundsCompleted || r.gameOverVisible, 30000);
}

const audioState = (page) => page.evaluate(() => Module.volleyAudio && Module.volleyAudio.context.state);

// Volleys until the game is over: the game-over view shows, and its store link opens the store's web
// page in a new tab that cannot reach this one.
async function playToGameOver(page, drag, tap) {
  const started = Date.now();
  let volleys = 0;
  for (; volleys < 40; ++volleys) {
    const r = await report(page);
    if (r.gameOverVisible) break;
    await playOneVolley(page, drag);
  }
  console.log(`     a whole game: ${volleys} volleys in ${Date.now() - started} ms`);
  const over = await waitFor(page, 'the game ends', (r) => r.gameOverVisible && r.gameOvers === 1, 5000);
  // Every block hit asks for a short pulse; the browser gets the facade's lengths.
  const vibrations = await page.evaluate(() => window.vibrations);
  assert.ok(over.fx.pulses > 0, 'no block was hit in a whole game');
  assert.equal(vibrations.length, over.fx.pulses, 'one vibration for each pulse');
  assert.ok(vibrations.every((v) => typeof v === 'number' && v > 0 && v < 1000), `vibrations: ${vibrations}`);
  const link = await control(page, 'MoreGamesButton');
  assert.ok(link.found && link.active, 'the game-over view shows its store link');
  await tap(link);
  await page.waitForFunction(() => window.openedTabs.length > 0, null, { timeout: 5000 });
  const tabs = await page.evaluate(() => window.openedTabs);
  assert.deepEqual(tabs, [['https://play.google.com/store/apps/details?id=com.volley.bricks', '_blank', 'noopener']]);
  return over;
}

// Changes the page's size and waits until the game has drawn a few frames at the new size.
async function resize(page, width, height, scale) {
  await page.setViewportSize({ width, height });
  await page.waitForFunction(([w, h]) => {
    const canvas = document.getElementById('canvas');
    return canvas.width === w && canvas.height === h;
  }, [width * scale, height * scale], { timeout: 5000 });
  const frames = (await report(page)).frames;
  await waitFor(page, 'frames at the new size', (r) => r.frames >= frames + 3, 5000);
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
    tap: (page) => (c) => touchTap(page, c),
    drag: touchDrag,
    reload: true,
    query: '',  // the game as a player gets it, in the player's storage folder
    twoFingers: true,
    wholeGame: true,
  },
  {
    name: 'desktop, mouse',
    context: { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 },
    tap: (page) => (c) => page.mouse.click(c.x, c.y),
    drag: mouseDrag,
    reload: false,
    // Balls three times the game's speed, so that a whole game fits in a few seconds (in a storage
    // folder of its own).
    query: '&set=RaycastMover._speed:60',
    wholeGame: true,
  },
];

// The cases run side by side, each in a context (and storage) of its own.
async function run(testCase) {
  const started = Date.now();
  const context = await browser.newContext(testCase.context);
  try {
    const { page, errors } = await openPage(context, `?seed=7${testCase.query}`);
    const { width, height } = testCase.context.viewport;
    const scale = testCase.context.deviceScaleFactor;
    const fresh = await report(page);
    assert.equal(fresh.round, 1, 'a fresh page starts at round 1');
    assert.equal(fresh.pausePanelVisible, true, 'a fresh page shows the pause panel');
    await pressPlay(page, testCase.tap(page));
    assert.equal(await audioState(page), 'running', 'the audio plays once the page was touched or clicked');
    const played = await playOneVolley(page, testCase.drag);
    assert.equal(played.round, 2, 'the volley completed round 1');
    assert.equal(played.gameOverVisible, false);
    await checkPicture(page, { width: width * scale, height: height * scale });
    await page.screenshot({ path: `${folder}/screenshot-${width}x${height}.png` });
    if (testCase.reload) {
      // The round's save reaches the browser's storage, then a reload picks the game up there.
      await page.waitForFunction(() => window.volleyStoredSyncs() > 0, null, { timeout: 10000 });
      // Hiding the page writes the stored data out at once.
      const syncs = await page.evaluate(() => window.volleyStoredSyncs());
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await page.waitForFunction((n) => window.volleyStoredSyncs() > n, syncs, { timeout: 10000 });
      assert.equal(await audioState(page), 'suspended', 'a hidden page is silent');
      const saved = await report(page);
      await page.reload();
      await waitStarted(page);
      const resumed = await report(page);
      assert.equal(resumed.round, saved.round, 'the reloaded page resumes the saved round');
      assert.equal(resumed.ballsCount, saved.ballsCount, 'and its ball count');
      assert.deepEqual(resumed.items, saved.items, 'and the items on the field');
      assert.equal(resumed.isGameOver, false);
      // The data folder in the browser's storage: the save file, replaced whole (no temporary file
      // left), and the day's log, written at frame end in the file log's entry format.
      const stored = await page.evaluate(() => {
        const FS = Module.FS;
        const logs = FS.readdir('/volley/data/Logs').filter((name) => name.endsWith('.log'));
        return { data: FS.readdir('/volley/data'), logs,
                 log: logs.length ? FS.readFile(`/volley/data/Logs/${logs[0]}`, { encoding: 'utf8' }) : '' };
      });
      assert.ok(stored.data.includes('ProgressData@'), `data folder: ${stored.data}`);
      assert.deepEqual(stored.data.filter((name) => name.includes('.tmp')), [], 'temporary files left');
      assert.equal(stored.logs.length, 1, `log files: ${stored.logs}`);
      assert.match(stored.log, /^\d\d\/\d\d\/\d{4} \d\d:\d\d:\d\d:\d{4} \[Warning\]: The specified identifier \(ProgressData@\) does not exists/);
      assert.ok(stored.log.endsWith('\r') && !stored.log.includes('\r\n'), 'entries end with a carriage return alone');
    }
    // The canvas follows the page's size, in device pixels, and the game draws the field into it.
    await resize(page, height, width, scale);
    await checkPicture(page, { width: height * scale, height: width * scale });
    await resize(page, width, height, scale);
    if (testCase.wholeGame) {
      if ((await report(page)).pausePanelVisible) {
        await pressPlay(page, testCase.tap(page));
      }
      if (testCase.twoFingers) {
        await twoFingerVolley(page);
      }
      await playToGameOver(page, testCase.drag, testCase.tap(page));
    }
    if (testCase.query) {
      // A game changed by the address keeps its data apart from the player's.
      const folders = await page.evaluate(() => [Module.FS.analyzePath('/volley/data/ProgressData@').exists,
                                                 Module.FS.analyzePath('/volley-trial/data/ProgressData@').exists]);
      assert.deepEqual(folders, [false, true], 'the player\'s folder, the trial folder hold a save');
    }
    assert.deepEqual(errors, [], 'errors on the page');
    console.log(`ok   ${testCase.name} (${Date.now() - started} ms)`);
    return true;
  } catch (error) {
    console.log(`FAIL ${testCase.name}: ${error.message}`);
    return false;
  } finally {
    await context.close();
  }
}

const results = await Promise.all(cases.map(run));
const failed = results.filter((ok) => !ok).length;
await browser.close();
server.close();
process.exit(failed === 0 ? 0 : 1);
