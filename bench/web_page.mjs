// The browser build in headless Chromium with software WebGL (SwiftShader): what a player downloads,
// how long the first frame takes on a slow phone network, and the frame rate with a large volley in
// flight at device scale 3 (a phone's) and 1, side by side in one run. Usage:
//   node bench/web_page.mjs [FOLDER_OF_THE_BUILT_PAGE] [BALLS] [BALL_SPEED]
// Downloads: the bytes received for the page's own files (index.html, loader.js, tab_owner.js,
// audio_worklet.js, replay_link.js, watch_replay.js, volley.js, volley.wasm, volley.data) as they are, gzip- and
// brotli-encoded by ./web's server, and the same for everything the service worker keeps. First frame: from the start of the navigation to the first
// animation frame after the game started, at 1.6 Mbit/s down, 150 ms round trip and 4x CPU slowdown,
// served gzip (what Chromium asks for over http) and uncompressed. Frame rate: a new game with a volley
// launched one per frame at a slow, shallow angle; once BALLS balls (default 1000) are in flight at
// once, animation frames are counted over 3 s.
import { get } from 'node:http';
import { resolve } from 'node:path';

import { serve } from '../app/web/page_server.mjs';
import { launchChromium } from '../tests/web/support/browser.mjs';

const folder = resolve(process.argv[2] || 'build/web/page');
const balls = Number(process.argv[3] || 1000);
// The volley is larger than the count measured, since its first balls come back while the last leave.
const volley = Math.ceil(balls * 2);
// Slow balls (world units per second, a whole number; the game's are 20) stay out while the whole volley is launched.
const speed = Number(process.argv[4] || 1);
const pageFiles = ['index.html', 'loader.js', 'tab_owner.js', 'audio_worklet.js', 'replay_link.js', 'watch_replay.js',
                   'volley.js', 'volley.wasm', 'volley.data'];
const cachedFiles = [...pageFiles, 'sw.js', 'manifest.webmanifest', 'favicon.svg', 'favicon-32.png', 'apple-touch-icon.png',
                     'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];

const server = await serve(folder);
const origin = `http://127.0.0.1:${server.address().port}`;
const plain = await serve(folder, 0, { compressed: false });
const browser = await launchChromium();

// Bytes on the wire for `file` when the browser accepts `encoding`.
const received = (file, encoding) => new Promise((done, failed) => {
  get(`${origin}/${file}`, { headers: { 'Accept-Encoding': encoding } }, (response) => {
    let bytes = 0;
    response.on('data', (chunk) => { bytes += chunk.length; });
    response.on('end', () => done(bytes));
  }).on('error', failed);
});
async function downloads(files) {
  const sizes = {};
  for (const encoding of ['identity', 'gzip', 'br']) {
    sizes[encoding] = 0;
    for (const file of files) sizes[encoding] += await received(file, encoding);
  }
  return sizes;
}

async function firstFrame(pageOrigin) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             hasTouch: true, isMobile: true, serviceWorkers: 'block' });
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions',
                     { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(`${pageOrigin}/index.html?seed=7`, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.volleyStarted || window.volleyFailure, null, { timeout: 120000, polling: 50 });
  const ms = await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done(performance.now()))));
  await context.close();
  return Math.round(ms);
}

// Animation frames over 3 s of the page.
const countFrames = (page) => page.evaluate(
  () => new Promise((done) => {
    let frames = 0;
    const start = performance.now();
    const tick = () => {
      frames++;
      if (performance.now() - start < 3000) requestAnimationFrame(tick);
      else done({ frames, seconds: (performance.now() - start) / 1000 });
    };
    requestAnimationFrame(tick);
  }));

async function frameRate(scale) {
  const page = await browser.newPage({ viewport: { width: 390, height: 844 }, deviceScaleFactor: scale });
  await page.goto(`${origin}/index.html?seed=7&balls=${volley}&set=BallsSpawner._deltaTimeSpawn:0&set=RaycastMover._speed:${speed}`);
  await page.waitForFunction(() => window.volleyStarted || window.volleyFailure, null, { timeout: 20000 });
  const report = () => page.evaluate(() => window.volleyReport());
  const play = await page.evaluate(() => window.volleyControl('ResumeButton'));
  await page.mouse.click(play.x, play.y);
  await page.waitForTimeout(300);
  // The same page with one ball waiting, for the ratio.
  const idle = await countFrames(page);
  await page.mouse.move(195, 520);
  await page.mouse.down();
  await page.mouse.move(5, 596, { steps: 5 });
  await page.mouse.up();
  // Wait until the count is in flight, or the most in flight has not grown for 3 s (the first balls
  // come back as fast as new ones leave).
  let peak = 0, peakAt = Date.now();
  for (const end = Date.now() + 180000; Date.now() < end;) {
    const r = await report();
    if (r.ballsInFlight > peak) {
      peak = r.ballsInFlight;
      peakAt = Date.now();
    }
    if (peak >= balls || Date.now() - peakAt > 3000) break;
    await page.waitForTimeout(250);
  }
  const measured = await countFrames(page);
  const after = await report();
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  await page.close();
  return { scale, canvas: canvas.join('x'), ballsInFlightPeak: peak, ballsInFlightAfter: after.ballsInFlight,
           fps: Number((measured.frames / measured.seconds).toFixed(1)),
           fpsOneBallWaiting: Number((idle.frames / idle.seconds).toFixed(1)) };
}

const result = {
  balls,
  volley,
  pageDownloadBytes: await downloads(pageFiles),
  allCachedBytes: await downloads(cachedFiles),
  firstFrameMs: { gzip: await firstFrame(origin), uncompressed: await firstFrame(`http://127.0.0.1:${plain.address().port}`) },
  frameRate: [await frameRate(3), await frameRate(1)],
};
console.log(JSON.stringify(result, null, 2));
await browser.close();
server.close();
plain.close();
