// What the page does beyond the touch screen: the desktop's keys, one tab owning the game, and a
// browser storage that refuses or loses the game's data. Each case runs in a browser context of its
// own; screenshots of the page's messages go to build/web/screenshots.
// Usage: node page_rules_test.mjs FOLDER_OF_THE_BUILT_PAGE
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';

import { serve } from '../../app/web/page_server.mjs';
import { launchChromium } from './support/browser.mjs';
import { mouseDrag, openPage, playOneVolley, pressPlay, report, runCases, waitFor, waitStarted,
         watchErrors } from './support/game_page.mjs';

const folder = resolve(process.argv[2] || 'build/web/page');
const screenshots = resolve(folder, '..', 'screenshots');
await mkdir(screenshots, { recursive: true });
const server = await serve(folder);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium();
const desktop = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 };

// The README's keys on a desktop page, without a click first: Enter plays from the pause panel, the
// arrows aim, Space launches, Backspace recalls the volley, Esc pauses and resumes. Space, Backspace and Tab keep the canvas (no scrolling, no
// focus moved off it, no history step); the other keys keep the browser's default.
async function keys() {
  const context = await browser.newContext(desktop);
  try {
    // Slow balls: a volley would take a minute to come back by itself, the recall brings it at once.
    const { page, errors } = await openPage(context, origin, '?seed=7&set=RaycastMover._speed:2');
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
    await page.waitForFunction(() => window.volleyControl('BackToFinish').active, null, { timeout: 10000 });
    await page.keyboard.press('Backspace');
    await waitFor(page, 'Backspace recalls the volley', (r) => r.roundsCompleted > before.roundsCompleted, 5000);
    await page.keyboard.press('Escape');
    await waitFor(page, 'Esc opens the pause panel', (r) => r.pausePanelVisible);
    await page.keyboard.press('Escape');
    await waitFor(page, 'Esc on the pause panel resumes', (r) => !r.pausePanelVisible && r.timeScale === 1);
    const seen = await page.evaluate(() => ({ prevented: window.prevented, focus: document.activeElement.id }));
    assert.deepEqual(seen.prevented, { Enter: false, ArrowLeft: false, Tab: true, ' ': true, Backspace: true,
                                       Escape: false });
    assert.equal(seen.focus, 'canvas', 'the canvas keeps the focus');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

// Fast balls, so that a volley takes a moment (the address keeps the game in a folder of its own).
const fast = '?seed=7&set=RaycastMover._speed:60';
const click = (page) => (c) => page.mouse.click(c.x, c.y);

async function elsewhereShown(page) {
  await page.waitForSelector('#elsewhere:not([hidden])', { timeout: 20000 });
  return page.evaluate(() => ({ text: document.getElementById('elsewhere-text').textContent,
                                action: document.getElementById('elsewhere-action').textContent }));
}

async function playAndStore(page) {
  const syncs = await page.evaluate(() => window.volleyStoredSyncs());
  const played = await playOneVolley(page, mouseDrag);
  await page.waitForFunction((n) => window.volleyStoredSyncs() > n, syncs, { timeout: 10000 });
  return played;
}

// Two tabs of one browser: the second is told that the game is open in the first and may take it
// over; the first then stops (no frame more, no save more) and may take it back, each time from the
// other's latest save. With Web Locks, and with the BroadcastChannel alone (no Web Locks).
async function twoTabs(locks) {
  const context = await browser.newContext(desktop);
  try {
    if (!locks) await context.addInitScript(() => { delete Navigator.prototype.locks; });
    const first = await openPage(context, origin, fast);
    await pressPlay(first.page, click(first.page));
    assert.equal((await playAndStore(first.page)).round, 2);

    const second = { page: await context.newPage() };
    second.errors = watchErrors(second.page);
    await second.page.goto(`${origin}/index.html${fast}`);
    assert.deepEqual(await elsewhereShown(second.page), { text: 'Volley is open in another tab', action: 'Play here' });
    if (locks) await second.page.screenshot({ path: `${screenshots}/tab-open-elsewhere.png` });
    assert.equal(await second.page.evaluate(() => window.volleyStarted), undefined, 'the second tab does not start');
    const kept = await playAndStore(first.page);  // the first plays on meanwhile
    assert.equal(kept.round, 3);

    await second.page.click('#elsewhere-action');
    await waitStarted(second.page);
    assert.deepEqual(await elsewhereShown(first.page), { text: 'Volley is now playing in another tab', action: 'Play here' });
    if (locks) await first.page.screenshot({ path: `${screenshots}/tab-taken-over.png` });
    assert.equal((await report(second.page)).round, 3, 'the second tab goes on from the first one\'s save');
    const stopped = await report(first.page);
    await first.page.waitForTimeout(400);
    assert.equal((await report(first.page)).frames, stopped.frames, 'the first tab stops');
    await pressPlay(second.page, click(second.page));
    assert.equal((await playAndStore(second.page)).round, 4);

    // Taking it back reloads the first tab, which starts from the second one's save.
    await Promise.all([first.page.waitForEvent('load'), first.page.click('#elsewhere-action')]);
    await waitStarted(first.page);
    assert.equal((await report(first.page)).round, 4, 'the best round is kept');
    assert.equal((await elsewhereShown(second.page)).text, 'Volley is now playing in another tab');
    assert.deepEqual([...first.errors, ...second.errors], []);
  } finally {
    await context.close();
  }
}

const keepsNoProgress = 'This browser does not let Volley keep your progress: it is lost when the page closes.';

// The page's notices as they are shown, from the start.
function recordNotices() {
  window.notices = [];
  let shown = false;
  new MutationObserver(() => {
    const box = document.getElementById('notice');
    if (box && !box.hidden && !shown) window.notices.push(document.getElementById('notice-text').textContent);
    shown = box !== null && !box.hidden;
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['hidden'] });
}

// A browser that refuses the page its storage (IndexedDB switched off, or blocked with the site's
// cookies): the game plays from memory, and the player is told once, on the page.
async function storageRefused() {
  const context = await browser.newContext(desktop);
  try {
    await context.addInitScript(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
    });
    await context.addInitScript(recordNotices);
    const { page, errors } = await openPage(context, origin, fast);
    await page.waitForSelector('#notice:not([hidden])', { timeout: 10000 });
    assert.equal(await page.textContent('#notice-text'), keepsNoProgress);
    await page.screenshot({ path: `${screenshots}/notice-no-storage.png` });
    await page.click('#notice-action');
    await pressPlay(page, click(page));
    assert.equal((await playOneVolley(page, mouseDrag)).round, 2, 'the game plays');
    assert.equal(await page.isHidden('#notice'), true);
    assert.deepEqual(await page.evaluate(() => window.notices), [keepsNoProgress], 'told once');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

// The stored save, read from the browser's database itself (IDBFS keeps one entry a file). A clear of
// the site's data runs on after the call that asked for it and closes the connections opened meanwhile:
// such a read is tried again.
const storedFiles = (page) => page.evaluate(async () => {
  const read = () => new Promise((done, fail) => {
    const request = indexedDB.open('/volley-trial');
    request.onerror = () => fail(request.error);
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done([]); return; }
      try {
        const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => { db.close(); done(keys.result); };
        keys.onerror = () => { db.close(); fail(keys.error); };
      } catch (error) {
        fail(error);  // the connection was closed under this read
      }
    };
  });
  for (let attempt = 1; ; ++attempt) {
    try {
      return await read();
    } catch (error) {
      if (!['AbortError', 'InvalidStateError'].includes(error.name) || attempt === 20) throw error;
      await new Promise((wait) => setTimeout(wait, 100));
    }
  }
});

// The game's database closed under the page: by the browser, when the player clears the site's data
// while the page is open (the page hears of it), or without a word (a sync then fails on it). Either
// way the page opens the database anew, fills it from memory and goes on saving; a reload resumes.
const closings = [
  { name: 'the site\'s data cleared', reopenedBySync: 0,
    close: async (page) => {
      const session = await page.context().newCDPSession(page);
      await session.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
      assert.deepEqual(await storedFiles(page), [], 'the database is cleared');
    } },
  { name: 'the connection closed unannounced', reopenedBySync: 1,
    close: (page) => page.evaluate(() => IDBFS.dbs['/volley-trial'].close()) },
];

async function storageClosed(closing) {
  const context = await browser.newContext(desktop);
  try {
    await context.addInitScript(recordNotices);
    const { page, errors } = await openPage(context, origin, fast);
    await pressPlay(page, click(page));
    await playAndStore(page);
    assert.ok((await storedFiles(page)).includes('/volley-trial/data/ProgressData@'), 'the save is stored');
    await closing.close(page);
    const played = await playAndStore(page);
    assert.equal(played.round, 3);
    assert.equal(await page.evaluate(() => Module.volleyStorage.reopened), closing.reopenedBySync,
                 'syncs tried again on a new connection');
    assert.ok((await storedFiles(page)).includes('/volley-trial/data/ProgressData@'), 'the save is stored anew');
    await page.reload();
    await waitStarted(page);
    assert.equal((await report(page)).round, played.round, 'a reload resumes the round');
    assert.deepEqual(await page.evaluate(() => window.notices), [], 'nothing to tell the player');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

const cases = [
  { name: 'the keys play on the page', run: keys },
  { name: 'storage refused', run: storageRefused },
  ...closings.map((closing) => ({ name: `storage closed: ${closing.name}`, run: () => storageClosed(closing) })),
  { name: 'two tabs, Web Locks', run: () => twoTabs(true) },
  { name: 'two tabs, BroadcastChannel', run: () => twoTabs(false) },
];

const passed = await runCases(cases, (testCase) => testCase.run());
await browser.close();
server.close();
process.exit(passed ? 0 : 1);
