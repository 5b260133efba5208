// The page as an app on a phone: what a player sees when its downloads fail, the progress bar, the
// installed app's manifest and icons, the offline copy and its updates, and a page without a service
// worker. Each case runs in a browser context of its own, on a copy of the built page (the update case
// changes its copy). Screenshots of the failure messages and the notice go to build/web/screenshots.
// Usage: node app_test.mjs FOLDER_OF_THE_BUILT_PAGE
import assert from 'node:assert/strict';
import { cp, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { serve } from '../../app/web/page_server.mjs';
import { canvasPixels, launchChromium, launchChromiumProfile } from './support/browser.mjs';
import { openPage, phone, playOneVolley, pressPlay, report, runCases, touchDrag, touchTap, waitFor, waitStarted,
         watchErrors } from './support/game_page.mjs';

const folder = resolve(process.argv[2] || 'build/web/page');
const screenshots = resolve(folder, '..', 'screenshots');
await mkdir(screenshots, { recursive: true });
const browser = await launchChromium();

// A server of its own on a copy of the page, for one case.
async function copyServed() {
  const copy = await mkdtemp(join(tmpdir(), 'volley-page-'));
  await cp(folder, copy, { recursive: true });
  const server = await serve(copy);
  const sockets = new Set();
  server.on('connection', (socket) => { sockets.add(socket); socket.on('close', () => sockets.delete(socket)); });
  return {
    copy, origin: `http://127.0.0.1:${server.address().port}`,
    stop: () => new Promise((done) => { server.close(done); for (const socket of sockets) socket.destroy(); }),
    remove: () => rm(copy, { recursive: true, force: true }),
  };
}

async function failureShown(page) {
  await page.waitForSelector('#failure:not([hidden])', { timeout: 20000 });
  const shown = await page.evaluate(() => ({
    text: document.getElementById('failure-text').textContent,
    retry: document.getElementById('retry').getBoundingClientRect().height > 0,
    loading: !document.getElementById('loading').hidden,
  }));
  assert.ok(shown.retry, 'the Retry control shows');
  assert.equal(shown.loading, false, 'the loading line is gone');
  return shown.text;
}

// Each way the start can fail: the sentence the player reads, and a Retry that starts the game once
// the cause is gone.
const failures = [
  { name: 'volley.wasm answers 404', file: 'volley.wasm', fault: (route) => route.fulfill({ status: 404, body: '' }),
    text: /^Volley could not download the game's code \(volley\.wasm\): check the connection and try again\.$/ },
  { name: 'volley.data fails mid-way', file: 'volley.data', fault: (route) => route.abort('connectionreset'),
    text: /^Volley could not download the game's data \(volley\.data\): check the connection and try again\.$/ },
  { name: 'volley.js is refused', file: 'volley.js', fault: (route) => route.fulfill({ status: 503, body: '' }),
    text: /^Volley could not download the game's script \(volley\.js\): check the connection and try again\.$/ },
  { name: 'no WebAssembly', init: () => { delete window.WebAssembly; },
    text: /^This browser cannot run WebAssembly, which Volley needs\.$/ },
  // The program itself fails, once (the Retry then starts it): while it starts, and in a frame after.
  { name: 'the program throws while starting', once: true,
    init: () => {
      if (sessionStorage.getItem('faulted')) return;
      sessionStorage.setItem('faulted', '1');
      HTMLCanvasElement.prototype.getContext = () => { throw new Error('the canvas broke'); };
    },
    text: /^Volley stopped while starting \(the canvas broke\)\.$/ },
  { name: 'the program throws after it started', once: true,
    init: () => {
      if (sessionStorage.getItem('faulted')) return;
      sessionStorage.setItem('faulted', '1');
      const clear = WebGL2RenderingContext.prototype.clear;
      WebGL2RenderingContext.prototype.clear = function (mask) {
        if (window.volleyStarted) throw new Error('the frame broke');
        return clear.call(this, mask);
      };
      // A still pause panel is drawn once: a frame after the start is asked for.
      const started = setInterval(() => {
        if (window.volleyStarted) { clearInterval(started); window.volleyRedraw(); }
      }, 50);
    },
    text: /^Volley stopped \(the frame broke\): try again\.$/ },
];

async function loadFailure(testCase, served) {
  const context = await browser.newContext(phone);
  try {
    const page = await context.newPage();
    if (testCase.init) await page.addInitScript(testCase.init);
    let faulty = true;
    if (testCase.file) {
      await page.route(`**/${testCase.file}`, (route) => (faulty ? testCase.fault(route) : route.continue()));
    }
    await page.goto(`${served.origin}/index.html?seed=7`);
    const text = await failureShown(page);
    assert.match(text, testCase.text);
    await page.screenshot({ path: `${screenshots}/failure-${testCase.name.replace(/\W+/g, '-')}.png` });
    if (testCase.file || testCase.once) {
      faulty = false;
      await page.click('#retry');
      await waitStarted(page);
    }
  } finally {
    await context.close();
  }
}

// A browser without IndexedDB at all: the game plays from memory, and the page says once that the
// progress cannot be kept, as for a storage the browser refuses.
async function noIndexedDB(served) {
  const context = await browser.newContext(phone);
  try {
    await context.addInitScript(() => { delete window.indexedDB; });
    const { page, errors } = await openPage(context, served.origin, '?seed=7');
    await page.waitForSelector('#notice:not([hidden])', { timeout: 10000 });
    assert.equal(await page.textContent('#notice-text'),
                 'This browser does not let Volley keep your progress: it is lost when the page closes.');
    await page.screenshot({ path: `${screenshots}/notice-no-indexeddb.png` });
    await page.click('#notice-action');
    await pressPlay(page, (c) => touchTap(page, c));
    assert.equal((await playOneVolley(page, touchDrag)).round, 2, 'the game plays');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

// The game's sound: through the page's audio worklet where the browser has worklets (127.0.0.1 is a
// secure context), through a script processor where it has none. Either way the context's output
// is silent until the first touch, then carries the play button's click and the sounds of a volley;
// the worklet draws no warning about the deprecated script processor.
const audioOutputs = [
  { name: 'worklet', path: 'worklet' },
  { name: 'script processor without worklets', path: 'script-processor', init: () => { delete window.AudioWorkletNode; } },
  // A server without the worklet's file (an older copy of the page beside a newer program).
  { name: 'script processor when the worklet is missing', path: 'script-processor', missing: true },
];

async function sound(output, served) {
  const context = await browser.newContext(phone);
  try {
    if (output.init) await context.addInitScript(output.init);
    if (output.missing) {
      for (const suffix of ['', '.gz', '.br']) await rm(join(served.copy, `audio_worklet.js${suffix}`));
    }
    const warnings = [];
    context.on('console', (message) => {
      if (/ScriptProcessor|deprecat/i.test(message.text())) warnings.push(message.text());
    });
    const { page, errors } = await openPage(context, served.origin, '?seed=7');
    const path = await page.evaluate(async () => {
      const audio = Module.volleyAudio;
      await audio.ready;
      // The loudest sample at the output so far, over the analyser's last 2048 frames every 10 ms.
      const analyser = audio.context.createAnalyser();
      analyser.fftSize = 2048;
      audio.node.connect(analyser);
      const samples = new Float32Array(analyser.fftSize);
      window.loudest = 0;
      setInterval(() => {
        analyser.getFloatTimeDomainData(samples);
        for (const sample of samples) window.loudest = Math.max(window.loudest, Math.abs(sample));
      }, 10);
      return audio.path;
    });
    assert.equal(path, output.path);
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.loudest), 0, 'silent before the first touch');
    await pressPlay(page, (c) => touchTap(page, c));
    await page.waitForFunction(() => window.loudest > 0.01, null, { timeout: 5000 });
    await page.evaluate(() => { window.loudest = 0; });
    await playOneVolley(page, touchDrag);
    assert.ok(await page.evaluate(() => window.loudest) > 0.01, 'the volley is heard');
    if (output.path === 'worklet') assert.deepEqual(warnings, [], 'warnings about the script processor');
    assert.deepEqual(errors.filter((error) => !(output.missing && /audio_worklet\.js/.test(error))), []);
  } finally {
    await context.close();
  }
}

// The bar counts the bytes of all three downloads (the code too); the line never shows byte counts.
async function progressBar(served) {
  const context = await browser.newContext(phone);
  try {
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.barValues = [];
      window.loadingTexts = new Set();
      new MutationObserver(() => {
        const bar = document.getElementById('loading-bar');
        if (bar && bar.hasAttribute('aria-valuenow')) window.barValues.push(Number(bar.getAttribute('aria-valuenow')));
        const line = document.getElementById('loading-text');
        if (line) window.loadingTexts.add(line.textContent);
      }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    });
    const session = await context.newCDPSession(page);
    await session.send('Network.enable');
    // About 1.6 Mbit/s, so that the downloads take a while.
    await session.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 200000, uploadThroughput: 100000 });
    let wasmDone = 0;
    page.on('requestfinished', (request) => { if (request.url().endsWith('/volley.wasm')) wasmDone = Date.now(); });
    const errors = watchErrors(page);
    await page.goto(`${served.origin}/index.html?seed=7`);
    await waitStarted(page, 60000);
    const seen = await page.evaluate(() => ({ values: window.barValues, texts: [...window.loadingTexts] }));
    assert.ok(wasmDone > 0, 'the code was downloaded');
    assert.ok(seen.values.length > 5, `the bar moved: ${seen.values}`);
    assert.deepEqual([...seen.values].sort((a, b) => a - b), seen.values, 'the bar never goes back');
    assert.equal(seen.values[seen.values.length - 1], 100, 'the bar ends full');
    for (const text of seen.texts) assert.doesNotMatch(text, /\d/, `the loading line shows numbers: ${text}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

// Chromium's own installability check, and the icons that the manifest names.
async function installable(served) {
  const profile = await mkdtemp(join(tmpdir(), 'volley-profile-'));
  const context = await launchChromiumProfile(profile, phone);
  try {
    const { page, errors } = await openPage(context, served.origin, '?seed=7');
    const session = await context.newCDPSession(page);
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'installability errors');
    const manifest = JSON.parse(await readFile(join(served.copy, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'portrait');
    const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
      const image = new Image();
      image.src = icon.src;
      await image.decode();
      return `${image.naturalWidth}x${image.naturalHeight} ${icon.purpose}`;
    })), manifest.icons);
    assert.deepEqual(icons, ['192x192 any', '512x512 any', '512x512 maskable']);
    const links = await page.evaluate(() => [...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')]
      .map((link) => link.getAttribute('href')));
    assert.deepEqual(links, ['favicon.svg', 'favicon-32.png', 'apple-touch-icon.png']);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  }
}

const waitControlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });

// After one load, the server goes away: a reload starts the game from the offline copy and resumes
// the saved round.
async function offline(served) {
  const context = await browser.newContext(phone);
  try {
    const { page } = await openPage(context, served.origin, '?seed=7');
    await waitControlled(page);
    await pressPlay(page, (c) => touchTap(page, c));
    const played = await playOneVolley(page, touchDrag);
    await page.waitForFunction(() => window.volleyStoredSyncs() > 0, null, { timeout: 10000 });
    await served.stop();
    await page.reload();
    await waitStarted(page);
    const resumed = await report(page);
    assert.equal(resumed.round, played.round, 'the offline reload resumes the saved round');
    assert.equal(await page.evaluate(() => Module.volleyAudio.ready.then(() => Module.volleyAudio.path)), 'worklet',
                 'the sound\'s worklet is in the offline copy');
  } finally {
    await context.close();
  }
}

// A new build on the server: the page says a new version is ready, and its Reload brings it in.
async function update(served) {
  const context = await browser.newContext(phone);
  try {
    const { page } = await openPage(context, served.origin, '?seed=7');
    await waitControlled(page);
    const worker = join(served.copy, 'sw.js');
    const source = await readFile(worker, 'utf8');
    await writeFile(worker, source.replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'"));
    await rm(`${worker}.gz`, { force: true });
    await rm(`${worker}.br`, { force: true });
    await page.reload();
    await waitStarted(page);
    await page.waitForSelector('#notice:not([hidden])', { timeout: 20000 });
    assert.equal(await page.textContent('#notice-text'), 'A new version of Volley is ready.');
    await page.screenshot({ path: `${screenshots}/notice-new-version.png` });
    await Promise.all([page.waitForEvent('load', { timeout: 20000 }), page.click('#notice-action')]);
    await waitStarted(page);
    const caches = await page.evaluate(() => window.caches.keys());
    assert.equal(caches.length, 1, `one cache left: ${caches}`);
    assert.match(caches[0], /-next$/, 'the new version\'s cache');
  } finally {
    await context.close();
  }
}

// Outside a secure context there is no service worker: the page plays as it is.
async function insecure(served) {
  const context = await browser.newContext({ ...phone, serviceWorkers: 'block' });
  try {
    const page = await context.newPage();
    await page.addInitScript(() => {
      Object.defineProperty(window, 'isSecureContext', { get: () => false });
      delete Navigator.prototype.serviceWorker;
    });
    const errors = watchErrors(page);
    await page.goto(`${served.origin}/index.html?seed=7`);
    await waitStarted(page);
    await pressPlay(page, (c) => touchTap(page, c));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

// The browser takes the WebGL context away (WEBGL_lose_context, as a GPU reset or a phone's
// background does). Given back, the game draws the field again (the glyph atlas too: the HUD's
// numbers) and plays on; kept away, the page says so and offers a reload that resumes the round.
async function contextLoss(served, restore) {
  const context = await browser.newContext(phone);
  try {
    const { page, errors } = await openPage(context, served.origin, '?seed=7');
    await pressPlay(page, (c) => touchTap(page, c));
    const played = await playOneVolley(page, touchDrag);
    await page.waitForFunction(() => window.volleyStoredSyncs() > 0, null, { timeout: 10000 });
    await page.evaluate(() => {
      window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      window.contextEvents = [];
      const canvas = document.getElementById('canvas');
      canvas.addEventListener('webglcontextlost', (event) => window.contextEvents.push(`lost ${event.defaultPrevented}`));
      canvas.addEventListener('webglcontextrestored', () => window.contextEvents.push('restored'));
      window.loseContext.loseContext();
    });
    await page.waitForFunction(() => window.contextEvents.length > 0);
    const lost = await report(page);
    await page.waitForTimeout(500);
    assert.equal((await report(page)).frames, lost.frames, 'the game pauses while it has no picture');
    if (restore) {
      await page.evaluate(() => window.loseContext.restoreContext());
      await page.waitForFunction(() => window.contextEvents.includes('restored'));
      await waitFor(page, 'frames after the restore', (r) => r.frames > lost.frames + 10, 10000);
      const pixels = await canvasPixels(page);
      assert.ok(pixels.colours > 30 && pixels.litShare > 0.02, `the field is drawn again: ${JSON.stringify(pixels)}`);
      await page.screenshot({ path: `${screenshots}/context-restored.png` });
      const next = await playOneVolley(page, touchDrag);
      assert.equal(next.round, played.round + 1, 'the game plays on');
      assert.deepEqual(await page.evaluate(() => window.contextEvents), ['lost true', 'restored']);
      assert.deepEqual(errors.filter((e) => !/CONTEXT_LOST/.test(e)), []);
    } else {
      const text = await failureShown(page);
      assert.equal(text, "The game's picture was lost and did not come back: reload to go on from the last completed round.");
      assert.equal(await page.textContent('#retry'), 'Reload');
      await page.screenshot({ path: `${screenshots}/failure-graphics-lost.png` });
      await Promise.all([page.waitForEvent('load'), page.click('#retry')]);
      await waitStarted(page);
      assert.equal((await report(page)).round, played.round, 'the reload resumes the last completed round');
    }
  } finally {
    await context.close();
  }
}

const cases = [
  ...failures.map((failure) => ({ name: `load failure: ${failure.name}`, run: (served) => loadFailure(failure, served) })),
  { name: 'no IndexedDB: plays from memory', run: noIndexedDB },
  ...audioOutputs.map((output) => ({ name: `sound through the ${output.name}`, run: (served) => sound(output, served) })),
  { name: 'progress bar over all downloads', run: progressBar },
  { name: 'installable', run: installable },
  { name: 'offline reload resumes', run: offline },
  { name: 'a new version is offered', run: update },
  { name: 'no service worker outside a secure context', run: insecure },
  { name: 'the graphics context lost and given back', run: (served) => contextLoss(served, true) },
  { name: 'the graphics context lost for good', run: (served) => contextLoss(served, false) },
];

const passed = await runCases(cases, async (testCase) => {
  const served = await copyServed();
  try {
    await testCase.run(served);
  } finally {
    await served.stop();
    await served.remove();
  }
}, 3);
await browser.close();
process.exit(passed ? 0 : 1);
