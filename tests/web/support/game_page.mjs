// The game's page as the tests drive it: opening it in a browser context, waiting for the game, its
// report and controls, and a finger's or the mouse's moves through the browser's own input events.
import assert from 'node:assert/strict';

// A phone as the game's players have it: 390 x 844 CSS pixels at three device pixels each, touch only.
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// The page's calls of the browser's vibration and new-tab functions, recorded before the game starts.
function recordBrowserCalls() {
  window.vibrations = [];
  window.openedTabs = [];
  navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
  window.open = (url, target, features) => { window.openedTabs.push([url, target, features]); return null; };
}

// Collects what a player should never meet: script errors, console errors, failed requests, and the
// browser's warnings about the page's own event handling.
export function watchErrors(page) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    // The browser's own request for a tab icon is not the page's.
    if (message.type() === 'error' && !message.location().url.endsWith('/favicon.ico')) {
      errors.push(`${message.text()} ${message.location().url}`);
    }
    if (/Ignored attempt to cancel/.test(message.text())) errors.push(message.text());
    // The save store's note that no record is stored yet is for the log file, not the player's console.
    if (message.text().includes('does not exists')) errors.push(`on the console: ${message.text()}`);
  });
  page.on('response', (response) => { if (response.status() >= 400) errors.push(`${response.status()} ${response.url()}`); });
  return errors;
}

export async function openPage(context, origin, query = '') {
  const page = await context.newPage();
  await page.addInitScript(recordBrowserCalls);
  const errors = watchErrors(page);
  await page.goto(`${origin}/index.html${query}`);
  await waitStarted(page);
  return { page, errors };
}

export async function waitStarted(page, timeout = 60000) {
  await page.waitForFunction(() => window.volleyStarted || window.volleyFailure, null, { timeout });
  const failure = await page.evaluate(() => window.volleyFailure);
  assert.equal(failure, undefined, `the game did not start: ${failure}`);
}

export const report = (page) => page.evaluate(() => window.volleyReport());
export const control = (page, name) => page.evaluate((n) => window.volleyControl(n), name);

export async function waitFor(page, what, predicate, timeout = 20000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await report(page);
    if (predicate(last)) return last;
    await page.waitForTimeout(100);
  }
  assert.fail(`${what}: not reached; the last report: ${JSON.stringify(last).slice(0, 600)}`);
}

export const finger = (p, id = 1) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 });

// Touches through the browser's own touch events (the DevTools protocol), as a finger makes them; the
// finger is lifted at the end, or taken away by the system (`end: 'touchCancel'`).
export async function touchDrag(page, from, to, steps = 8, end = 'touchEnd') {
  const session = await page.context().newCDPSession(page);
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger(from)] });
  for (let i = 1; i <= steps; ++i) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
    await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [finger(p)] });
    await page.waitForTimeout(20);
  }
  // A finger that the system takes away has usually rested a moment; the aim is set by then.
  if (end === 'touchCancel') await page.waitForTimeout(150);
  await session.send('Input.dispatchTouchEvent', { type: end, touchPoints: [] });
  await session.detach();
}

// A finger's tap: down, held for a few frames, up.
export async function touchTap(page, at) {
  const session = await page.context().newCDPSession(page);
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger(at)] });
  await page.waitForTimeout(80);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
}

export async function mouseDrag(page, from, to, steps = 8) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= steps; ++i) {
    await page.mouse.move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    await page.waitForTimeout(20);
  }
  await page.mouse.up();
}

export async function pressPlay(page, tap) {
  const resume = await control(page, 'ResumeButton');
  assert.ok(resume.found && resume.active, `the play button is not shown: ${JSON.stringify(resume)}`);
  await tap(resume);
  await waitFor(page, 'the pause panel closes', (r) => !r.pausePanelVisible && r.timeScale === 1);
}

// The aim of the tests' volleys: from the lower middle of the field towards its upper left.
export function aim(page) {
  const viewport = page.viewportSize();
  return { from: { x: viewport.width * 0.5, y: viewport.height * 0.62 },
           to: { x: viewport.width * 0.35, y: viewport.height * 0.45 } };
}

// Aims, releases, and waits for the round.
export async function playOneVolley(page, drag) {
  const { from, to } = aim(page);
  const before = await report(page);
  await drag(page, from, to);
  await waitFor(page, 'a volley is launched', (r) => r.volleys > before.volleys);
  return waitFor(page, 'the round completes or the game ends',
                 (r) => r.roundsCompleted > before.roundsCompleted || r.gameOverVisible, 30000);
}

// Runs named cases, at most `together` at a time (all by default); prints ok/FAIL for each and returns
// whether all passed. VOLLEY_CASES=REGEX in the environment runs only the cases whose name matches.
export async function runCases(cases, run, together = cases.length) {
  const only = process.env.VOLLEY_CASES ? new RegExp(process.env.VOLLEY_CASES) : null;
  const queue = cases.filter((testCase) => !only || only.test(testCase.name));
  let passed = true;
  const worker = async () => {
    for (let testCase = queue.shift(); testCase; testCase = queue.shift()) {
      const started = Date.now();
      try {
        await run(testCase);
        console.log(`ok   ${testCase.name} (${Date.now() - started} ms)`);
      } catch (error) {
        console.log(`FAIL ${testCase.name}: ${error.stack || error.message}`);
        passed = false;
      }
    }
  };
  await Promise.all(Array.from({ length: Math.max(1, together) }, worker));
  return passed;
}
