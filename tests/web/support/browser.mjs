// Starts the system's Chromium through playwright-core (no browser of its own is downloaded), headless,
// with software WebGL. The sandbox is left out only when running as root, where Chromium refuses it.
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(join(dirname(fileURLToPath(import.meta.url)), '..', 'package.json'));
const { chromium } = require('playwright-core');

function launchOptions() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                '--autoplay-policy=user-gesture-required'];
  if (typeof process.getuid === 'function' && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  return { executablePath: process.env.VOLLEY_CHROMIUM || '/usr/bin/chromium', headless: true, args };
}

export async function launchChromium() {
  return chromium.launch(launchOptions());
}

// A browser with a profile folder of its own, as a player's is (what is not offered in a private
// window, such as installing the page as an app, is offered there): one context with `options`.
export async function launchChromiumProfile(profileFolder, options) {
  return chromium.launchPersistentContext(profileFolder, { ...launchOptions(), ...options });
}

// The game's picture as the page drew it: size, distinct colours, and the share of pixels that differ
// from the page's background, over a grid of sample points. Read within an animation frame, after the
// game's own callback has drawn it: the canvas keeps no picture once the frame is shown. A game that
// shows what it showed before draws nothing, so it is asked to draw that frame whatever it shows.
export async function canvasPixels(page) {
  return page.evaluate(() => new Promise((done) => {
    window.volleyRedraw();
    requestAnimationFrame(() => {
      const source = document.getElementById('canvas');
      const copy = document.createElement('canvas');
      copy.width = source.width;
      copy.height = source.height;
      const context = copy.getContext('2d');
      context.drawImage(source, 0, 0);
      const { data } = context.getImageData(0, 0, copy.width, copy.height);
      const colours = new Set();
      let lit = 0, samples = 0;
      for (let y = 0; y < copy.height; y += 4) {
        for (let x = 0; x < copy.width; x += 4) {
          const i = (y * copy.width + x) * 4;
          colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
          if (data[i] + data[i + 1] + data[i + 2] > 60) lit++;
          samples++;
        }
      }
      done({ width: copy.width, height: copy.height, colours: colours.size, litShare: lit / samples });
    });
  }));
}
