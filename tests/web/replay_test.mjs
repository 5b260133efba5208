// A replay shared from the page: a game played with the mouse, paused, and shared as a link; the link,
// opened in another tab beside the game, plays the recording to the same round, the same balls and the
// same field, draws it, and leaves the player's tab, its ownership of the game and its storage alone.
// A damaged link is said in one sentence. The game's Watch replay (the pause panel's and the game-over
// view's) opens the game so far in a new tab that plays it the same way, in its address when the link
// fits, handed over by the game's tab when it does not.
// Usage: node replay_test.mjs FOLDER_OF_THE_BUILT_PAGE
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';

import { serve } from '../../app/web/page_server.mjs';
import { canvasPixels, launchChromium } from './support/browser.mjs';
import { control, mouseDrag, openPage, phone, playOneVolley, pressPlay, report, runCases, touchDrag, touchTap,
         waitFor, waitStarted, watchErrors } from './support/game_page.mjs';

const folder = resolve(process.argv[2] || 'build/web/page');
const screenshots = resolve(folder, '..', 'screenshots');
await mkdir(screenshots, { recursive: true });
const server = await serve(folder);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium();
const desktop = { viewport: { width: 900, height: 700 }, deviceScaleFactor: 1 };

const storedSave = (page, folder = '/volley') => page.evaluate((path) => {
  return Module.FS.analyzePath(path).exists ? Array.from(Module.FS.readFile(path)).join(',') : null;
}, `${folder}/data/ProgressData@`);

async function shareLink(page) {
  const pause = await control(page, 'PauseButton');
  await page.mouse.click(pause.x, pause.y);
  await waitFor(page, 'the pause panel opens', (r) => r.pausePanelVisible);
  await page.waitForSelector('#share:not([hidden])', { timeout: 5000 });
  const shared = await report(page);
  await page.click('#share');
  await page.waitForSelector('#share-panel:not([hidden])', { timeout: 5000 });
  await page.screenshot({ path: `${screenshots}/replay-share-panel.png` });
  const link = await page.inputValue('#share-link');
  const download = await page.evaluate(() => document.getElementById('share-download').download);
  assert.match(download, /^volley-replay-\d{8}-\d{6}\.vrec$/);
  return { link, shared };
}

async function sharedLinkPlaysTheGame() {
  const context = await browser.newContext(desktop);
  try {
    const { page: player, errors } = await openPage(context, origin, '?seed=11');
    await pressPlay(player, (c) => player.mouse.click(c.x, c.y));
    await playOneVolley(player, mouseDrag);
    await playOneVolley(player, mouseDrag);
    const { link, shared } = await shareLink(player);
    assert.ok(link.startsWith(`${origin}/index.html#replay=z`), `the link: ${link.slice(0, 80)}`);
    assert.ok(link.length - link.indexOf('#') <= 32 * 1024 + 8, `a short game's link is short: ${link.length}`);
    await player.waitForFunction(() => window.volleyStoredSyncs() > 0, null, { timeout: 10000 });
    const save = await storedSave(player);
    assert.notEqual(save, null, 'the player\'s game is saved');

    const viewer = await context.newPage();
    const viewerErrors = watchErrors(viewer);
    await viewer.goto(link);
    await waitStarted(viewer);
    await waitFor(viewer, 'the replay plays', (r) => r.frames > 20);
    const pixels = await canvasPixels(viewer);
    assert.ok(pixels.colours > 30 && pixels.litShare > 0.02, `the replay draws the field: ${JSON.stringify(pixels)}`);
    await viewer.screenshot({ path: `${screenshots}/replay-shared.png` });
    await viewer.waitForFunction(() => window.volleyReplayEnded === true, null, { timeout: 60000 });
    const replayed = await report(viewer);
    assert.equal(replayed.round, shared.round, 'the replay reaches the shared round');
    assert.equal(replayed.ballsCount, shared.ballsCount);
    assert.deepEqual(replayed.items, shared.items, 'the same field');
    assert.equal(replayed.pausePanelVisible, true, 'it ends where the game was shared: paused');
    assert.equal(await viewer.evaluate(() => Module.FS.analyzePath('/volley/data').exists), false,
                 'the replay never opens the browser\'s storage');
    assert.equal(await viewer.isHidden('#share'), true, 'a replay offers no Share of its own');

    // The player's tab still owns the game and plays on; its save is as it was.
    assert.equal(await player.isHidden('#elsewhere'), true, 'the replay took the game over');
    await player.bringToFront();
    await pressPlay(player, (c) => player.mouse.click(c.x, c.y));
    const frames = (await report(player)).frames;
    await waitFor(player, 'the player\'s game goes on', (r) => r.frames > frames + 30);
    assert.equal(await storedSave(player), save);
    assert.deepEqual([...errors, ...viewerErrors], [], 'errors on the pages');
  } finally {
    await context.close();
  }
}

async function damagedLink() {
  const context = await browser.newContext(desktop);
  try {
    const page = await context.newPage();
    for (const hash of ['#replay=z!!!', '#replay=zAAAA', '#replay=q']) {
      await page.goto(`${origin}/index.html${hash}`);
      await page.waitForSelector('#failure:not([hidden])', { timeout: 20000 });
      assert.match(await page.textContent('#failure-text'), /^This replay link is damaged or cut short/, hash);
    }
  } finally {
    await context.close();
  }
}

// The game's page as a player has it: the browser's own new tabs (openPage records them instead).
async function openGame(context, query) {
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(`${origin}/index.html${query}`);
  await waitStarted(page);
  return { page, errors };
}

// Presses the game's Watch replay button `name` and returns the tab it opens, once its game started.
async function watchReplay(player, name, tap) {
  const button = await control(player, name);
  assert.ok(button.found && button.active, `${name} is not shown: ${JSON.stringify(button)}`);
  const [viewer] = await Promise.all([player.context().waitForEvent('page', { timeout: 10000 }), tap(button)]);
  const errors = watchErrors(viewer);
  await viewer.waitForURL(/#(replay|watch)=/, { timeout: 10000 });
  await waitStarted(viewer);
  return { viewer, errors };
}

// The reports `actual` and `expected` show the same game.
function assertSameGame(actual, expected, whose) {
  for (const field of ['round', 'roundsCompleted', 'ballsCount', 'volleys', 'pausePanelVisible', 'gameOverVisible']) {
    assert.equal(actual[field], expected[field], `${whose} ${field}`);
  }
  assert.deepEqual(actual.items, expected.items, `${whose} field`);
}

// The replay in `viewer` ends where `watched` (the player's report at the press) was, without storage.
async function replaysTo(viewer, watched) {
  await viewer.waitForFunction(() => window.volleyReplayEnded === true, null, { timeout: 90000 });
  assertSameGame(await report(viewer), watched, 'the replay\'s');
  assert.equal(await viewer.evaluate(() => Module.FS.analyzePath('/volley').exists ||
                                           Module.FS.analyzePath('/volley-trial').exists), false,
               'the replay never opens the browser\'s storage');
  assert.equal(await viewer.isHidden('#share'), true, 'a replay offers no Share of its own');
}

// The player's tab is as it was at the press: its game, its save, and the game still its own.
async function keepsItsGame(player, watched, save, folder) {
  assertSameGame(await report(player), watched, 'the player\'s');
  assert.equal(await player.isHidden('#elsewhere'), true, 'the replay took the game over');
  assert.equal(await storedSave(player, folder), save, 'the player\'s save');
}

// After a round, on a phone: the pause panel's Watch replay opens a tab whose address carries the
// game, and the game goes on in the player's tab when resumed.
async function watchFromThePausePanel() {
  const context = await browser.newContext(phone);
  try {
    const tap = (page) => (c) => touchTap(page, c);
    const { page: player, errors } = await openGame(context, '?seed=5');
    await pressPlay(player, tap(player));
    await playOneVolley(player, touchDrag);
    await tap(player)(await control(player, 'PauseButton'));
    const watched = await waitFor(player, 'the pause panel opens', (r) => r.pausePanelVisible);
    await player.waitForFunction(() => window.volleyStoredSyncs() > 0, null, { timeout: 10000 });
    const save = await storedSave(player);
    assert.notEqual(save, null, 'the player\'s game is saved');
    await player.screenshot({ path: `${screenshots}/replay-watch-pause-panel.png` });

    const { viewer, errors: viewerErrors } = await watchReplay(player, 'WatchReplayButton', tap(player));
    assert.match(viewer.url(), /#replay=z/, 'a short game goes in the address');
    await player.waitForTimeout(500);
    assert.equal(context.pages().length, 2, 'one press, one tab');
    await waitFor(viewer, 'the replay plays', (r) => r.frames > 20);
    await viewer.screenshot({ path: `${screenshots}/replay-watch-tab.png` });
    await replaysTo(viewer, watched);
    await viewer.screenshot({ path: `${screenshots}/replay-watch-ended.png` });
    // The button closes its own tab, which may end before the click is done with it.
    const closing = (error) => { if (!viewer.isClosed()) throw error; };
    await Promise.all([viewer.waitForEvent('close', { timeout: 5000 }),
                       viewer.click('#notice-action', { noWaitAfter: true }).catch(closing)]);

    await player.bringToFront();
    await keepsItsGame(player, watched, save);
    await pressPlay(player, tap(player));
    const frames = (await report(player)).frames;
    await waitFor(player, 'the player\'s game goes on', (r) => r.frames > frames + 30);
    assert.deepEqual([...errors, ...viewerErrors], [], 'errors on the pages');
  } finally {
    await context.close();
  }
}

// A game too long for a link (the mouse moved a great deal over the field) watched from the game-over
// view: the new tab gets the recording from the player's tab, and gets it again when reloaded.
async function longGameIsHandedOver() {
  const context = await browser.newContext(desktop);
  try {
    const click = (page) => (c) => page.mouse.click(c.x, c.y);
    // Fast balls keep the whole game short (in a storage folder of its own).
    const { page: player, errors } = await openGame(context, '?seed=3&set=RaycastMover._speed:60');
    await pressPlay(player, click(player));
    for (let batch = 0; batch < 40; ++batch) {
      await player.evaluate(() => new Promise((done) => {
        const canvas = document.getElementById('canvas');
        for (let i = 0; i < 400; ++i) {
          const at = { clientX: Math.random() * innerWidth, clientY: Math.random() * innerHeight * 0.8, bubbles: true };
          canvas.dispatchEvent(new MouseEvent('mousemove', at));
        }
        requestAnimationFrame(() => done());
      }));
    }
    for (let volleys = 0; volleys < 40 && !(await report(player)).gameOverVisible; ++volleys) {
      await playOneVolley(player, mouseDrag);
    }
    await waitFor(player, 'the game ends', (r) => r.gameOverVisible);
    // The last row still slides in under the game-over view; the replay ends where it rests.
    let watched = await report(player);
    for (let still = 0; still < 3;) {
      await player.waitForTimeout(200);
      const now = await report(player);
      still = JSON.stringify(now.items) === JSON.stringify(watched.items) ? still + 1 : 0;
      watched = now;
    }
    await player.waitForFunction(() => window.volleyStoredSyncs() > 0, null, { timeout: 10000 });
    const save = await storedSave(player, '/volley-trial');
    const linkLength = await player.evaluate(() => {
      const at = Module._volley_shared_recording();
      return window.volleyReplayLink.encode(Module.HEAPU8.slice(at, at + Module._volley_shared_size()))
        .then((text) => text.length);
    });
    assert.ok(linkLength > 32 * 1024, `the game does not fit in a link: ${linkLength}`);

    await player.screenshot({ path: `${screenshots}/replay-watch-game-over.png` });
    const { viewer, errors: viewerErrors } = await watchReplay(player, 'GameOverWatchReplayButton', click(player));
    assert.match(viewer.url(), /#watch=[0-9a-f]{24}$/, 'a long game is handed over');
    await replaysTo(viewer, watched);
    await viewer.reload();
    await waitStarted(viewer);
    await waitFor(viewer, 'the reloaded replay plays', (r) => r.frames > 20);
    await keepsItsGame(player, watched, save, '/volley-trial');
    assert.deepEqual([...errors, ...viewerErrors], [], 'errors on the pages');
  } finally {
    await context.close();
  }
}

// Watch replay pressed with the keys (the focus moved down the pause panel to it, then Enter): the
// game sees the press in its next frame and opens the tab then.
async function watchWithTheKeys() {
  const context = await browser.newContext(desktop);
  try {
    const { page: player, errors } = await openGame(context, '?seed=2');
    await pressPlay(player, (c) => player.mouse.click(c.x, c.y));
    await playOneVolley(player, mouseDrag);
    await player.keyboard.press('Escape');
    const watched = await waitFor(player, 'the pause panel opens', (r) => r.pausePanelVisible);
    for (let i = 0; i < 3; ++i) await player.keyboard.press('ArrowDown');
    const [viewer] = await Promise.all([context.waitForEvent('page', { timeout: 10000 }),
                                        player.keyboard.press('Enter')]);
    const viewerErrors = watchErrors(viewer);
    await viewer.waitForURL(/#replay=z/, { timeout: 10000 });
    await waitStarted(viewer);
    await replaysTo(viewer, watched);
    assert.equal(context.pages().length, 2, 'one press, one tab');
    assert.deepEqual([...errors, ...viewerErrors], [], 'errors on the pages');
  } finally {
    await context.close();
  }
}

// A browser that keeps the page from opening the tab (openPage's stands in for one): the page says so.
async function blockedTabIsSaid() {
  const context = await browser.newContext(desktop);
  try {
    const { page, errors } = await openPage(context, origin, '?seed=4');
    const button = await control(page, 'WatchReplayButton');
    await page.mouse.click(button.x, button.y);
    await page.waitForSelector('#notice:not([hidden])', { timeout: 5000 });
    assert.match(await page.textContent('#notice-text'), /^The browser did not let Volley open the replay/);
    assert.deepEqual(await page.evaluate(() => window.openedTabs), [['', '_blank', undefined]]);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

// A tab opened at #watch= without the game that holds its recording says so.
async function watchWithoutTheGame() {
  const context = await browser.newContext(desktop);
  try {
    const page = await context.newPage();
    await page.goto(`${origin}/index.html#watch=0123456789abcdef01234567`);
    await page.waitForSelector('#failure:not([hidden])', { timeout: 20000 });
    assert.match(await page.textContent('#failure-text'), /^The game that opened this replay is gone/);
  } finally {
    await context.close();
  }
}

const cases = [
  { name: 'a shared link replays the game beside it', run: sharedLinkPlaysTheGame },
  { name: 'a damaged link is said', run: damagedLink },
  { name: 'Watch replay on the pause panel opens the game in a new tab', run: watchFromThePausePanel },
  { name: 'a game too long for a link is handed over to the new tab', run: longGameIsHandedOver },
  { name: 'Watch replay pressed with the keys opens the tab too', run: watchWithTheKeys },
  { name: 'a tab the browser blocks is said', run: blockedTabIsSaid },
  { name: 'a watch tab without its game says so', run: watchWithoutTheGame },
];
const passed = await runCases(cases, (testCase) => testCase.run());
await browser.close();
server.close();
process.exit(passed ? 0 : 1);
