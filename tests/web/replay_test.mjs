// A replay shared from the page: a game played with the mouse, paused, and shared as a link; the link,
// opened in another tab beside the game, plays the recording to the same round, the same balls and the
// same field, draws it, and leaves the player's tab, its ownership of the game and its storage alone.
// A damaged link is said in one sentence.
// Usage: node replay_test.mjs FOLDER_OF_THE_BUILT_PAGE
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';

import { serve } from '../../app/web/page_server.mjs';
import { canvasPixels, launchChromium } from './support/browser.mjs';
import { control, mouseDrag, openPage, playOneVolley, pressPlay, report, runCases, waitFor, waitStarted,
         watchErrors } from './support/game_page.mjs';

const folder = resolve(process.argv[2] || 'build/web/page');
const screenshots = resolve(folder, '..', 'screenshots');
await mkdir(screenshots, { recursive: true });
const server = await serve(folder);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium();
const desktop = { viewport: { width: 900, height: 700 }, deviceScaleFactor: 1 };

const storedSave = (page) => page.evaluate(() => {
  const path = '/volley/data/ProgressData@';
  return Module.FS.analyzePath(path).exists ? Array.from(Module.FS.readFile(path)).join(',') : null;
});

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

const cases = [
  { name: 'a shared link replays the game beside it', run: sharedLinkPlaysTheGame },
  { name: 'a damaged link is said', run: damagedLink },
];
const passed = await runCases(cases, (testCase) => testCase.run());
await browser.close();
server.close();
process.exit(passed ? 0 : 1);
