// The browser build, played in headless Chromium as a player would: on a phone-sized touch screen held
// upright and sideways, and on a desktop-sized one with the mouse. Each run presses the pause panel's play button, drags to aim
// and releases, and checks the page's report (the runner's JSON), the picture, and, on the phone, that
// a reload of the page resumes the saved round from the browser's storage.
// Usage: node browser_test.mjs FOLDER_OF_THE_BUILT_PAGE
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';

import { canvasPixels, launchChromium } from './support/browser.mjs';
import { aim, control, finger, mouseDrag, openPage, phone, playOneVolley, pressPlay, report, runCases, touchDrag,
         touchTap, waitFor, waitStarted } from './support/game_page.mjs';
import { serve } from '../../app/web/page_server.mjs';

const folder = resolve(process.argv[2] || 'build/web/page');
const screenshots = resolve(folder, '..', 'screenshots');
await mkdir(screenshots, { recursive: true });
const server = await serve(folder);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium();

// Two fingers: the first aims and stays down, a second one lands and lifts again. Lifting either finger
// is a release, so the volley leaves while the first is still down.
async function twoFingerVolley(page) {
  const viewport = page.viewportSize();
  const first = finger({ x: viewport.width * 0.5, y: viewport.height * 0.62 }, 1);
  const second = finger({ x: viewport.width * 0.7, y: viewport.height * 0.5 }, 2);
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
// Changes the page's size and waits until the game has drawn a few frames at the new size, its canvas
// `canvas` device pixels (width, height).
async function resize(page, width, height, canvas) {
  await page.setViewportSize({ width, height });
  await page.waitForFunction(([w, h]) => {
    const element = document.getElementById('canvas');
    return element.width === w && element.height === h;
  }, canvas, { timeout: 5000 });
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

// The controls on the page, in CSS pixels: a touch target of at least 44 each way (a little less only by
// the rounding of the canvas's size), the pause button square.
async function checkControls(page, names) {
  for (const name of names) {
    const where = await control(page, name);
    assert.ok(where.found && where.active, `${name} is not shown: ${JSON.stringify(where)}`);
    assert.ok(where.width >= 43.9 && where.height >= 43.9, `${name} is smaller than a finger: ${JSON.stringify(where)}`);
    if (name === 'PauseButton') {
      assert.ok(Math.abs(where.width - where.height) < 1, `the pause button is not square: ${JSON.stringify(where)}`);
    }
  }
}

const cases = [
  {
    name: 'phone, touch, reload resumes',
    context: phone,
    // The default quality level's pixel budget (1.4 million) lowers the phone's ratio from 3 to 2.06.
    canvas: [804, 1741],
    tap: (page) => (c) => touchTap(page, c),
    drag: touchDrag,
    reload: true,
    query: '',  // the game as a player gets it, in the player's storage folder
    twoFingers: true,
    cancel: true,
    wholeGame: true,
  },
  {
    name: 'phone held sideways, touch',
    context: { ...phone, viewport: { width: 844, height: 390 } },
    canvas: [1741, 804],
    tap: (page) => (c) => touchTap(page, c),
    drag: touchDrag,
    reload: false,
    query: '&set=RaycastMover._speed:60',
    wholeGame: true,
  },
  {
    name: 'desktop, mouse',
    context: { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 },
    canvas: [1280, 800],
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
  const context = await browser.newContext(testCase.context);
  try {
    const { page, errors } = await openPage(context, origin, `?seed=7${testCase.query}`);
    const { width, height } = testCase.context.viewport;
    const [canvasWidth, canvasHeight] = testCase.canvas;
    const fresh = await report(page);
    assert.equal(fresh.round, 1, 'a fresh page starts at round 1');
    assert.equal(fresh.pausePanelVisible, true, 'a fresh page shows the pause panel');
    await checkControls(page, ['ResumeButton', 'NewGameButton', 'SettingsButton']);
    await pressPlay(page, testCase.tap(page));
    await checkControls(page, ['PauseButton']);
    assert.equal(await audioState(page), 'running', 'the audio plays once the page was touched or clicked');
    if (testCase.cancel) {
      // A finger that the system takes away (a call comes in, a gesture of the system) aims but never
      // launches, and the browser is not asked to prevent what it cannot.
      const { from, to } = aim(page);
      const before = await report(page);
      await touchDrag(page, from, to, 8, 'touchCancel');
      const frames = before.frames;
      // A release launches within a few frames (the first ball leaves on the next spawn tick).
      const after = await waitFor(page, 'frames after the cancel', (r) => r.frames >= frames + 60, 10000);
      assert.equal(after.volleys, before.volleys, 'a cancelled touch launched the volley');
    }
    const played = await playOneVolley(page, testCase.drag);
    assert.equal(played.round, 2, 'the volley completed round 1');
    assert.equal(played.gameOverVisible, false);
    await checkPicture(page, { width: canvasWidth, height: canvasHeight });
    await page.screenshot({ path: `${screenshots}/play-${width}x${height}.png` });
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
    await resize(page, height, width, [canvasHeight, canvasWidth]);
    await checkPicture(page, { width: canvasHeight, height: canvasWidth });
    await checkControls(page, ['PauseButton']);
    await resize(page, width, height, testCase.canvas);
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
  } finally {
    await context.close();
  }
}

const passed = await runCases(cases, run);
await browser.close();
server.close();
process.exit(passed ? 0 : 1);
