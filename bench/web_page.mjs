// The browser build's frame rate with a large volley in flight, in headless Chromium with software
// WebGL (SwiftShader), and the size of what a player downloads. Usage:
//   node bench/web_page.mjs [FOLDER_OF_THE_BUILT_PAGE] [BALLS] [BALL_SPEED]
// It starts a new game with a volley launched one per frame at a slow, shallow angle, waits until BALLS
// balls (default 1000) are in flight at once, and counts animation frames over 3 s from then on.
import { execFileSync } from 'node:child_process';
import { readFileSync, statSync } from 'node:fs';
import { resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchChromium } from '../tests/web/support/browser.mjs';
import { serve } from '../tests/web/support/static_server.mjs';

const folder = resolve(process.argv[2] || 'build/web/app');
const balls = Number(process.argv[3] || 1000);
// The volley is larger than the count measured, since its first balls come back while the last leave.
const volley = Math.ceil(balls * 2);
// Slow balls (world units per second, a whole number; the game's are 20) stay out while the whole volley is launched.
const speed = Number(process.argv[4] || 1);
const server = await serve(folder);
const browser = await launchChromium();
const page = await browser.newPage({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 });
await page.goto(`http://127.0.0.1:${server.address().port}/index.html?seed=7&balls=${volley}&set=BallsSpawner._deltaTimeSpawn:0&set=RaycastMover._speed:${speed}`);
await page.waitForFunction(() => window.volleyStarted || window.volleyFailure, null, { timeout: 20000 });
const report = () => page.evaluate(() => window.volleyReport());
// Animation frames over 3 s of the page.
const countFrames = () => page.evaluate(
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
const play = await page.evaluate(() => window.volleyControl('ResumeButton'));
await page.mouse.click(play.x, play.y);
await page.waitForTimeout(300);
// The same page with one ball waiting, for the ratio.
const idle = await countFrames();
await page.mouse.move(195, 520);
await page.mouse.down();
await page.mouse.move(5, 596, { steps: 5 });
await page.mouse.up();

// Wait until the count is in flight, or the most in flight has not grown for 3 s (the first balls come
// back as fast as new ones leave).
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
const measured = await countFrames();
const after = await report();
const wasm = readFileSync(`${folder}/volley.wasm`);
const gzipped = (file) => gzipSync(readFileSync(file), { level: 9 }).length;
const result = {
  balls,
  volley,
  ballsInFlightPeak: peak,
  ballsInFlightAfter: after.ballsInFlight,
  fps: Number((measured.frames / measured.seconds).toFixed(1)),
  fpsOneBallWaiting: Number((idle.frames / idle.seconds).toFixed(1)),
  wasmBytes: wasm.length,
  wasmGzip9Bytes: gzipped(`${folder}/volley.wasm`),
  jsGzip9Bytes: gzipped(`${folder}/volley.js`),
  dataGzip9Bytes: gzipped(`${folder}/volley.data`),
};
console.log(JSON.stringify(result, null, 2));
await browser.close();
server.close();
