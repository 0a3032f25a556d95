// The web build in a real browser: Debian's Chromium, headless, drawing through SwiftShader, with
// a phone's touch screen emulated. Serves the built page on the loopback address, plays it and
// checks what a player would: the page loads and draws the factory, a drag of the finger walks
// the character, a tap on a panel's close button closes it, the balance outlives a reload and a
// browser restart, and a browser without WebGL2 gets a clear message.
//
//   node browser_test.mjs OUT_DIR [TEST_PAGE_DIR]
//       (playwright-core needs node's fetch: no --no-experimental-fetch)
//
// OUT_DIR is the shipped page, TEST_PAGE_DIR (OUT_DIR/../test-page by default) the test build of
// the page, whose hook window.gearyard the checks read and write the game through; the shipped
// page is checked to have none.
//
// Prints one line per check, the load and frame times, then "N passed, N failed"; exits 1 when a
// check failed. Pictures of the page go to OUT_DIR/../test/.

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';
import { stamp } from '../../scripts/web-stamp.mjs';

const outDir = path.resolve(process.argv[2] || '../../build/web/out');
const testPageDir = path.resolve(process.argv[3] || path.join(path.dirname(outDir), 'test-page'));
const shotDir = path.join(path.dirname(outDir), 'test');
const chromiumPath = process.env.GEARYARD_CHROMIUM || '/usr/bin/chromium';
const phone = { width: 412, height: 915 };  // CSS pixels of a common phone, portrait
const loadLimitMs = 120000;                  // SwiftShader compiles the shaders on the CPU

// [SECTION] A static server on 127.0.0.1, stopped at the end
// It serves `site.dir` (a new build is a switch of folder); while `site.down` it answers nothing
// and counts what it was asked, as a server gone away would.
const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
function serve(dir) {
  const site = { dir, down: false, askedWhileDown: [] };
  const server = http.createServer((req, res) => {
    if (site.down) {
      site.askedWhileDown.push(new URL(req.url, 'http://x').pathname);
      req.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(site.dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site.dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': body.length, 'Cache-Control': 'no-store',
    });
    res.end(body);
  });
  site.server = server;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    site.url = `http://127.0.0.1:${server.address().port}/`;
    resolve(site);
  }));
}

// [SECTION] A PNG's pixels (Chromium's screenshots: 8-bit RGB or RGBA, not interlaced)
function decodePng(buf) {
  let at = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at);
    const type = buf.toString('latin1', at + 4, at + 8);
    const data = buf.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('an unexpected PNG format');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('an unexpected PNG colour type ' + data[9]);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? px[y * stride + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, px };
}

// Distinct colours (in steps of 8) over a grid of the picture, and the share of the most common.
function colourSpread(png) {
  const counts = new Map();
  let n = 0;
  for (let y = 0; y < png.height; y += 7)
    for (let x = 0; x < png.width; x += 7) {
      const i = (y * png.width + x) * png.channels;
      const key = (png.px[i] >> 3) << 10 | (png.px[i + 1] >> 3) << 5 | (png.px[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
      n++;
    }
  return { colours: counts.size, top: Math.max(...counts.values()) / n };
}

// [SECTION] Checks
const results = [];
async function check(name, body) {
  try {
    await body();
    results.push([name, null]);
    console.log(`ok    ${name}`);
  } catch (e) {
    results.push([name, e]);
    console.log(`FAIL  ${name}: ${e.message}`);
  }
}
function expect(cond, what) {
  if (!cond) throw new Error(what);
}

async function openGame(context, url) {
  const page = context.pages()[0] || (await context.newPage());
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.gearyard && (window.gearyard.ready || window.gearyard.failed),
    null, { timeout: loadLimitMs, polling: 100 });
  const failed = await page.evaluate(() => window.gearyard.failed);
  if (failed) throw new Error('the page says: ' + failed);
  expect(problems.length === 0, 'errors on the page: ' + problems.join('; '));
  return page;
}

// Frames played so far, and a wait for `count` more.
const framesOf = (page) => page.evaluate(() => window.gearyard.stats().frames);
async function waitFrames(page, count) {
  const target = (await framesOf(page)) + count;
  await page.waitForFunction((t) => window.gearyard.stats().frames >= t, target,
    { timeout: 60000, polling: 50 });
}

function launch(userDir, extraArgs = []) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launchPersistentContext(userDir, {
    executablePath: chromiumPath, headless: true, args,
    viewport: phone, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
}

// [SECTION] The installed app: its manifest and icons, the offline copy, a new build, the save's
// copies, and the shipped page

// Files of a page folder that the offline copy keeps, as sw.js lists them.
function listedFiles(dir) {
  const text = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  return JSON.parse(text.match(/^const FILES = (\[[\s\S]*?\n\]);$/m)[1]);
}

// SHA-256 of each file as the page is served it (through its worker, if one controls it).
const servedDigests = (page, urls) => page.evaluate(async (list) => {
  const out = {};
  for (const u of list) {
    const body = await (await fetch(u)).arrayBuffer();
    out[u] = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', body)),
      (b) => b.toString(16).padStart(2, '0')).join('');
  }
  return out;
}, urls);

const cacheNames = (page) => page.evaluate(() => caches.keys());

// The first load registers the worker; once it is active, the next load is served by it.
async function checkWorkerAfterFirstLoad(context, page, url, dir) {
  await check('after the first load a service worker controls the page', async () => {
    const first = await page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.active.scriptURL));
    expect(first.endsWith('/sw.js'), `the worker is ${first}`);
    page = await openGame(context, url);
    const controller = await page.evaluate(() => navigator.serviceWorker.controller &&
      navigator.serviceWorker.controller.scriptURL);
    expect(controller && controller.endsWith('/sw.js'), 'no worker controls the reloaded page');
    const names = await cacheNames(page);
    expect(names.length === 1 && names[0].startsWith('gearyard-'), `caches: ${names}`);
    const cached = await page.evaluate(async (name) => (await (await caches.open(name)).keys())
      .map((r) => new URL(r.url).pathname.slice(1)), names[0]);
    const missing = listedFiles(dir).map((f) => f.url).filter((u) => !cached.includes(u));
    expect(missing.length === 0, `not cached: ${missing}`);
  });
  return page;
}

async function checkManifest(context, page) {
  await check('the manifest parses with its fields, its icons load and the page can install', async () => {
    const cdp = await context.newCDPSession(page);
    const got = await cdp.send('Page.getAppManifest');
    expect(got.url.endsWith('/manifest.webmanifest'), `the page links ${got.url}`);
    expect(got.errors.length === 0, `the manifest's errors: ${JSON.stringify(got.errors)}`);
    const m = JSON.parse(got.data);
    const want = { name: 'Gearyard', short_name: 'Gearyard', start_url: './', display: 'standalone',
      orientation: 'portrait' };
    for (const [key, value] of Object.entries(want))
      expect(m[key] === value, `${key} is ${JSON.stringify(m[key])}, not ${JSON.stringify(value)}`);
    for (const key of ['theme_color', 'background_color'])
      expect(/^#[0-9a-f]{6}$/i.test(m[key]), `${key} is ${m[key]}`);
    for (const size of ['192x192', '512x512'])
      for (const purpose of ['any', 'maskable'])
        expect(m.icons.some((i) => i.sizes === size && (i.purpose || 'any') === purpose),
          `no ${purpose} icon of ${size}`);

    // Every icon the manifest and the page name loads as a picture of the size it says.
    const tags = await page.evaluate(() => ({
      touch: [document.querySelector('link[rel="apple-touch-icon"]')?.getAttribute('href'),
        document.querySelector('link[rel="apple-touch-icon"]')?.getAttribute('sizes')],
      bar: document.querySelector('meta[name="apple-mobile-web-app-status-bar-style"]')?.content,
      capable: document.querySelector('meta[name="apple-mobile-web-app-capable"]')?.content,
      favicon: [document.querySelector('link[rel="icon"]')?.getAttribute('href'),
        document.querySelector('link[rel="icon"]')?.getAttribute('sizes')],
    }));
    expect(tags.capable === 'yes' && tags.bar, `iOS's tags: ${JSON.stringify(tags)}`);
    const icons = [...m.icons.map((i) => [i.src, i.sizes]), tags.touch, tags.favicon];
    const loaded = await page.evaluate((list) => Promise.all(list.map(([src]) => new Promise((done) => {
      const img = new Image();
      img.onload = () => done(`${img.naturalWidth}x${img.naturalHeight}`);
      img.onerror = () => done('not loaded');
      img.src = src;
    }))), icons);
    icons.forEach(([src, sizes], i) => expect(loaded[i] === sizes, `${src} is ${loaded[i]}, not ${sizes}`));

    // What Android's browser asks of a page before it offers to install it.
    const installable = await cdp.send('Page.getInstallabilityErrors');
    expect(installable.installabilityErrors.length === 0,
      `not installable: ${JSON.stringify(installable.installabilityErrors)}`);
    await cdp.detach();
  });
}

async function checkOffline(context, page, site, url) {
  await check('with the network off a reload plays the game on the saved balance', async () => {
    const balance = 27182;
    const synced = await page.evaluate(() => window.gearyard.stats().savesSynced);
    await page.evaluate((b) => window.gearyard.write('prefs.money', b), balance);
    await page.waitForFunction((s) => window.gearyard.stats().savesSynced > s, synced,
      { timeout: 10000, polling: 50 });
    site.down = true;
    site.askedWhileDown = [];
    await context.setOffline(true);
    try {
      page = await openGame(context, url);
      await waitFrames(page, 30);
      const after = await page.evaluate(() => window.gearyard.balance());
      expect(after === balance, `offline the balance is ${after}, not ${balance}`);
      const counter = await page.evaluate(() => window.gearyard.read('#counter.text'));
      expect(String(counter).replace(/\D/g, '').includes('27'), `the counter shows "${counter}"`);
      const spread = colourSpread(decodePng(await page.screenshot({ path: path.join(shotDir, 'offline.png') })));
      expect(spread.colours >= 24, `offline the picture has ${spread.colours} colours`);
      // The browser itself asks for sw.js, to look for a new build (and finds none offline).
      const asked = site.askedWhileDown.filter((p) => p !== '/sw.js');
      expect(asked.length === 0, `the page asked the server for ${asked}`);
    } finally {
      await context.setOffline(false);
      site.down = false;
    }
  });
  return page;
}

// IndexedDB refuses the copies' writes (as over its quota): the player is told, the game plays on,
// and the next commit copies the save again once IndexedDB takes writes.
async function checkSaveCopyFails(context, page, url) {
  await check('a failed copy of the save shows the message and the next commit retries', async () => {
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      window.refuseWrites = true;
      IDBObjectStore.prototype.put = function (...args) {
        if (window.refuseWrites) throw new DOMException('refused for the test', 'QuotaExceededError');
        return put.apply(this, args);
      };
      window.gearyard.write('prefs.money', 4242);
    });
    const notice = page.locator('#savefailed');
    await notice.waitFor({ state: 'visible', timeout: 10000 });
    const text = await notice.innerText();
    expect(/could not be saved/.test(text) && /refused for the test/.test(text), `the page says "${text}"`);
    await page.screenshot({ path: path.join(shotDir, 'savefailed.png') });
    const frames = await framesOf(page);
    await waitFrames(page, 10);
    expect((await framesOf(page)) > frames, 'the game stopped');
    const synced = await page.evaluate(() => window.gearyard.stats().savesSynced);
    await page.evaluate(() => {
      window.refuseWrites = false;
      window.gearyard.write('prefs.money', 4343);
    });
    await notice.waitFor({ state: 'hidden', timeout: 10000 });
    const copies = await page.evaluate(() => window.gearyard.saveCopies);
    expect(copies.length >= 2 && !copies[0].ok && copies[copies.length - 1].ok,
      `the copies: ${JSON.stringify(copies)}`);
    expect((await page.evaluate(() => window.gearyard.stats().savesSynced)) > synced, 'no copy since');
    page = await openGame(context, url);
    const after = await page.evaluate(() => window.gearyard.balance());
    expect(after === 4343, `after a reload the balance is ${after}, not 4343`);
  });
  return page;
}

// A copy of the page folder with a change, stamped as a build of its own (removed at the end).
const madeBuilds = [];
function newBuild(dir, change) {
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'gearyard-build-'));
  madeBuilds.push(next);
  fs.cpSync(dir, next, { recursive: true });
  fs.appendFileSync(path.join(next, 'page.css'), `\n/* ${change} */\n`);
  return { dir: next, ...stamp(next) };
}

// `restart` closes the browser and starts it again on the same profile, returning the new context.
async function checkNewBuild(context, page, site, url, restart) {
  await check("a new build's worker takes over at the next start and serves the new files only", async () => {
    const second = newBuild(site.dir, 'the second build');
    site.dir = second.dir;
    // The first load after it: the old build plays while the new one installs; the page says so.
    page = await openGame(context, url);
    await page.waitForFunction(() => window.gearyard.updateReady, null, { timeout: 60000, polling: 100 })
      .catch(() => { throw new Error('the page never said an update is ready'); });
    expect(await page.locator('#update').isVisible(), 'the update message is not shown');
    await page.screenshot({ path: path.join(shotDir, 'update.png') });
    const css = await page.evaluate(() => fetch('page.css').then((r) => r.text()));
    expect(!css.includes('the second build'), 'the old build was served a file of the new one');

    // The next start of the game: the new build, whole, from its own cache (no network), the old
    // one gone. (A reload of the tab asks the waiting worker to take over too, but under the
    // test's DevTools the old worker can stay busy for minutes, and the page then plays the old
    // build, whole; a start of the browser is what a player's next start of the app is.)
    context = await restart();
    page = await openGame(context, url);
    site.down = true;
    await context.setOffline(true);
    try {
      const served = await servedDigests(page, second.files.map((f) => f.url));
      const wrong = second.files.filter((f) => served[f.url] !== f.sha256).map((f) => f.url);
      expect(wrong.length === 0, `not the new build's: ${wrong}`);
      const names = await cacheNames(page);
      expect(names.length === 1 && names[0] === `gearyard-${second.build}`, `caches: ${names}`);
    } finally {
      await context.setOffline(false);
      site.down = false;
    }
  });

  await check('a server part-way through an update leaves the installed build whole', async () => {
    const before = await cacheNames(page);
    // sw.js names a build whose page.css the server does not have yet.
    const third = newBuild(site.dir, 'the third build');
    fs.appendFileSync(path.join(third.dir, 'page.css'), '/* not yet */\n');
    site.dir = third.dir;
    const outcome = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing || registration.waiting;
      if (!worker) return 'no new worker';
      if (worker.state !== 'installing') return worker.state;
      return new Promise((done) => worker.addEventListener('statechange', () => {
        if (worker.state !== 'installing') done(worker.state);
      }));
    });
    expect(outcome === 'redundant', `the half-updated build's worker is ${outcome}`);
    const names = await cacheNames(page);
    expect(JSON.stringify(names) === JSON.stringify(before), `caches: ${names}, before ${before}`);
    page = await openGame(context, url);
    const css = await page.evaluate(() => fetch('page.css').then((r) => r.text()));
    expect(css.includes('the second build') && !css.includes('the third build'),
      'the page is not served the second build whole');
    expect(!(await page.evaluate(() => window.gearyard.updateReady)), 'an update is said to be ready');
  });
  return { context, page };
}

// The test build's hook sets saved keys as a scenario's "prefs" does: what the runner refuses, the
// hook refuses too, and the key keeps its value.
async function checkHookRefusals(page) {
  await check("the test build's hook refuses what the scenario runner refuses", async () => {
    const before = await page.evaluate(() => window.gearyard.balance());
    const refused = await page.evaluate(() => [4294967546, true, 1e300, 2.5, '5', null].map((v) => {
      try {
        window.gearyard.write('prefs.money', v);
        return `${JSON.stringify(v)} taken`;
      } catch (e) {
        return /integer key/.test(e.message) ? null : `${JSON.stringify(v)}: ${e.message}`;
      }
    }).filter((r) => r));
    expect(refused.length === 0, refused.join('; '));
    const after = await page.evaluate(() => window.gearyard.balance());
    expect(after === before, `the balance is ${after}, not ${before}`);
  });
}

async function checkShippedPage(context) {
  await check('the shipped page plays, asks to keep the save, and has no hook to write the game', async () => {
    const shipped = await serve(outDir);
    try {
      const page = await context.newPage();
      await page.addInitScript(() => {
        window.keepAsked = { persisted: null, persist: 0 };
        const proto = StorageManager.prototype, persisted = proto.persisted, persist = proto.persist;
        proto.persisted = function () {
          return persisted.call(this).then((p) => (window.keepAsked.persisted = p));
        };
        proto.persist = function () {
          window.keepAsked.persist++;
          return persist.call(this);
        };
      });
      await page.goto(shipped.url);
      await page.locator('#loading').waitFor({ state: 'hidden', timeout: loadLimitMs });
      expect(!(await page.locator('#message').isVisible()),
        `the page says "${await page.locator('#message').innerText()}"`);
      await page.waitForFunction(() => window.keepAsked.persist > 0 || window.keepAsked.persisted,
        null, { timeout: 10000, polling: 50 }).catch(() => {});
      const seen = await page.evaluate(() => ({
        hook: typeof window.gearyard,
        module: Object.keys(window.Module || {}).filter((k) => /hook|ccall|cwrap/.test(k)),
        keep: window.keepAsked,
      }));
      expect(seen.hook === 'undefined', `window.gearyard is a ${seen.hook}`);
      expect(seen.module.length === 0, `the program offers ${seen.module}`);
      expect(seen.keep.persist === 1 || seen.keep.persisted === true,
        `keeping the save was asked ${JSON.stringify(seen.keep)}`);
      await page.close();
      // The program's glue names every function the program exports to script.
      const hooks = (dir) => [...new Set(fs.readFileSync(path.join(dir, 'gearyard.js'), 'utf8')
        .match(/gy_hook_\w+/g) || [])];
      expect(hooks(outDir).length === 0, `the shipped program exports ${hooks(outDir)}`);
      expect(hooks(testPageDir).includes('gy_hook_write'), 'the test build exports no hook either');
    } finally {
      shipped.server.close();
    }
  });
}

// [SECTION] Sound and vibration
// The page's navigator.vibrate, stubbed before the game starts: each call is kept in
// window.gearyardBuzzes.
async function stubVibration(context) {
  await context.addInitScript(() => {
    window.gearyardBuzzes = [];
    Navigator.prototype.vibrate = function (pattern) {
      window.gearyardBuzzes.push(pattern);
      return true;
    };
  });
}

// A phone's browser keeps a page's audio suspended until a gesture. Headless Chromium lets it run
// whatever its autoplay policy, so the check suspends it as a phone would have it; the first tap
// must start it again.
async function soundWaitsForTheFirstTap(page) {
  await check('the audio is suspended until the first tap', async () => {
    const state = await page.evaluate(async () => {
      if (!window.gearyardAudio) return 'no hook';
      if (window.gearyardAudio() === 'none') return 'none';
      await AL.currentCtx.audioCtx.suspend();  // emscripten's OpenAL's own context
      return window.gearyardAudio();
    });
    expect(state === 'suspended', `the audio context is "${state}"`);
  });
}

async function tapOn(page, selector) {
  const at = await page.evaluate((s) => window.gearyard.point(s), selector);
  expect(Array.isArray(at), `${selector} is not on the screen`);
  await page.touchscreen.tap(at[0], at[1]);
  await waitFrames(page, 3);
}

// After the first taps the audio runs; a purchase buzzes the phone once with vibration on, and
// not once the settings panel has turned vibration off.
async function soundAndVibrationAfterTaps(page) {
  await check('the audio runs after the first tap', async () => {
    await page.waitForFunction(() => window.gearyardAudio() === 'running', null,
      { timeout: 10000, polling: 50 }).catch(async () => {
      throw new Error(`the audio context is "${await page.evaluate(() => window.gearyardAudio())}"`);
    });
  });
  await check('a purchase vibrates once, and not with vibration off', async () => {
    const buzzes = () => page.evaluate(() => window.gearyardBuzzes.length);
    await page.evaluate(() => window.gearyard.write('prefs.money', 100000));
    await waitFrames(page, 2);
    const before = await buzzes();
    await page.evaluate(() => window.gearyard.write('#managepanel.active', true));
    await waitFrames(page, 2);
    await tapOn(page, '#managepanel/workerrow/buy');
    const after = await buzzes();
    expect(after === before + 1, `the purchase vibrated ${after - before} times`);
    await tapOn(page, '#managepanel/close');
    await tapOn(page, '#gear');
    await tapOn(page, '#settingspanel/vibration');
    const saved = await page.evaluate(() => window.gearyard.read('prefs.vibration'));
    expect(saved === 0, `the vibration setting saved is ${saved}`);
    await page.screenshot({ path: path.join(shotDir, 'settings.png') });
    await tapOn(page, '#settingspanel/close');
    await page.evaluate(() => window.gearyard.write('#managepanel.active', true));
    await waitFrames(page, 2);
    await tapOn(page, '#managepanel/speedrow/buy');
    const speed = await page.evaluate(() => window.gearyard.read('prefs.speedup'));
    expect(speed === 1, `the speed-up was not bought (speedup ${speed})`);
    expect((await buzzes()) === after, 'a purchase vibrated with vibration off');
    await tapOn(page, '#managepanel/close');
  });
}

async function main() {
  expect(fs.existsSync(path.join(outDir, 'gearyard.wasm')), `no web build in ${outDir}`);
  expect(fs.existsSync(path.join(testPageDir, 'test_hook.js')), `no test build of the page in ${testPageDir}`);
  fs.mkdirSync(shotDir, { recursive: true });
  const site = await serve(testPageDir);
  const url = site.url;
  const userDir = fs.mkdtempSync(path.join(os.tmpdir(), 'gearyard-chromium-'));
  const report = {};
  let context = await launch(userDir);
  await stubVibration(context);
  try {
    let page;
    await check('the page loads and plays frames', async () => {
      page = await openGame(context, url);
      await waitFrames(page, 30);
      report.firstFrameMs = await page.evaluate(() => window.gearyard.stats().firstFrameAt);
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return { w: c.width, h: c.height, css: c.clientWidth, ratio: window.devicePixelRatio };
      });
      expect(canvas.w === Math.round(canvas.css * canvas.ratio),
        `the canvas is ${canvas.w} pixels wide for ${canvas.css} CSS pixels at ratio ${canvas.ratio}`);
    });
    if (!page) throw new Error('the page did not load; nothing else can be checked');
    page = await checkWorkerAfterFirstLoad(context, page, url, testPageDir);

    await check('the factory is drawn (the canvas is not blank)', async () => {
      const shot = await page.screenshot({ path: path.join(shotDir, 'factory.png') });
      const spread = colourSpread(decodePng(shot));
      expect(spread.colours >= 24 && spread.top < 0.8,
        `${spread.colours} colours, the commonest on ${(spread.top * 100).toFixed(0)} % of the picture`);
    });

    await soundWaitsForTheFirstTap(page);

    await check('a touch drag walks the character', async () => {
      const cdp = await context.newCDPSession(page);
      const before = await page.evaluate(() => window.gearyard.position());
      const x = phone.width / 2, y = phone.height * 0.7;
      const touch = (type, px, py) => cdp.send('Input.dispatchTouchEvent', {
        type, touchPoints: type === 'touchEnd' ? [] : [{ x: px, y: py, id: 1 }],
      });
      await touch('touchStart', x, y);
      for (let i = 1; i <= 10; i++) {
        await touch('touchMove', x, y - i * 12);
        await waitFrames(page, 1);
      }
      await waitFrames(page, 60);  // hold the stick up for a second
      const held = await page.evaluate(() => window.gearyard.position());
      await touch('touchEnd');
      await waitFrames(page, 10);
      const walked = Math.hypot(held[0] - before[0], held[2] - before[2]);
      expect(walked > 1.0, `the character moved ${walked.toFixed(2)} from ${before} to ${held}`);
      await page.screenshot({ path: path.join(shotDir, 'walked.png') });
    });

    await check('a tap on a panel\'s close button closes it', async () => {
      // The managers' panel opens when the character steps into its zone, which the tutorial
      // shows later on: here it is shown at once.
      await page.evaluate(() => {
        window.gearyard.write('#managezone.active', true);
        window.gearyard.write('#player.position', window.gearyard.read('#managezone.position'));
      });
      await page.waitForFunction(() => window.gearyard.read('#managepanel.visible') === true,
        null, { timeout: 30000, polling: 50 });
      await waitFrames(page, 10);
      await page.screenshot({ path: path.join(shotDir, 'panel.png') });
      const at = await page.evaluate(() => window.gearyard.point('#managepanel/close'));
      expect(Array.isArray(at), 'the close button is not on the screen');
      await page.touchscreen.tap(at[0], at[1]);
      await page.waitForFunction(() => window.gearyard.read('#managepanel.visible') === false,
        null, { timeout: 10000, polling: 50 }).catch(() => {
        throw new Error(`the panel is still open after a tap at ${at}`);
      });
    });

    await soundAndVibrationAfterTaps(page);

    await check('the balance survives a reload and a browser restart', async () => {
      const balance = 31337;
      const synced = await page.evaluate(() => window.gearyard.stats().savesSynced);
      await page.evaluate((b) => window.gearyard.write('prefs.money', b), balance);
      await page.waitForFunction((s) => window.gearyard.stats().savesSynced > s, synced,
        { timeout: 10000, polling: 50 });
      page = await openGame(context, url);
      let after = await page.evaluate(() => window.gearyard.balance());
      expect(after === balance, `after a reload the balance is ${after}, not ${balance}`);
      await context.close();
      context = await launch(userDir);
      page = await openGame(context, url);
      after = await page.evaluate(() => window.gearyard.balance());
      expect(after === balance, `after a browser restart the balance is ${after}, not ${balance}`);
      await waitFrames(page, 5);
      const counter = await page.evaluate(() => window.gearyard.read('#counter.text'));
      expect(String(counter).replace(/\D/g, '').includes('31'),
        `the counter shows "${counter}"`);
    });

    await check('frame times under SwiftShader', async () => {
      await waitFrames(page, 30);
      const sample = await page.evaluate(() => new Promise((resolve) => {
        const start = window.gearyard.stats(), t0 = performance.now();
        setTimeout(() => {
          const s = window.gearyard.stats(), frames = s.frames - start.frames;
          resolve({ frames, seconds: (performance.now() - t0) / 1000,
            frameMs: (s.workTotalMs - start.workTotalMs) / Math.max(frames, 1),
            worstMs: s.worstMs });
        }, 3000);
      }));
      report.fps = sample.frames / sample.seconds;
      report.frameMs = sample.frameMs;
      report.worstMs = sample.worstMs;
      expect(sample.frames > 0, 'no frame in 3 s');
    });

    // The same physics and path planning as the desktop build, to the bit: a box slid into a
    // wall and the path planned round a pillar. The crowd that walks the path is the older
    // Recast snapshot's, whose steering differs a little from the desktop's 1.5.1: the walker
    // keeps within a few centimetres of the desktop's after three seconds.
    await check('the engine computes what the desktop build computes', async () => {
      const desktop = process.env.GEARYARD_DESKTOP_PROGRAM;
      expect(desktop && fs.existsSync(desktop), 'no desktop program to compare with (set ' +
        'GEARYARD_DESKTOP_PROGRAM; scripts/web.sh does when build/release has one)');
      const run = spawnSync(desktop, ['probe'], { encoding: 'utf8' });
      expect(run.status === 0, `gearyard probe failed: ${run.stderr}`);
      const theirs = JSON.parse(run.stdout);
      const ours = await page.evaluate(() => window.gearyard.probe());
      const differ = `the browser computes ${JSON.stringify(ours)}, the desktop ${JSON.stringify(theirs)}`;
      for (const key of ['crate', 'box', 'path'])
        expect(JSON.stringify(ours[key]) === JSON.stringify(theirs[key]), `${key}: ${differ}`);
      const apart = Math.hypot(ours.walker[0] - theirs.walker[0], ours.walker[1] - theirs.walker[1]);
      report.walkerApart = apart;
      expect(apart < 0.05, `walker ${apart.toFixed(4)} apart: ${differ}`);
    });

    await check('a browser without WebGL2 gets a clear message', async () => {
      const bare = await context.newPage();
      await bare.addInitScript(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
        };
      });
      await bare.goto(url);
      const text = await bare.locator('#message').innerText({ timeout: 10000 });
      expect(/WebGL2/.test(text) && (await bare.locator('#message').isVisible()),
        `the page says "${text}"`);
      await bare.close();
    });

    // IndexedDB refuses once, as the save is read back, and works again after: the page says so
    // and copies nothing over the save (a fresh game's folder would replace it).
    await check('a save that cannot be read back is left as it is', async () => {
      const before = await page.evaluate(() => window.gearyard.balance());
      await page.close();  // nothing else may write the save meanwhile
      const broken = await context.newPage();
      await broken.addInitScript(() => {
        const open = indexedDB.open.bind(indexedDB);
        let refused = false;
        indexedDB.open = (...args) => {
          if (refused) return open(...args);
          refused = true;
          throw new DOMException('refused for the test', 'UnknownError');
        };
      });
      await broken.goto(url);
      await broken.locator('#message').waitFor({ state: 'visible', timeout: loadLimitMs });
      const text = await broken.locator('#message').innerText();
      expect(/could not be read/.test(text), `the page says "${text}"`);
      await broken.waitForTimeout(1000);
      await broken.close();
      page = await openGame(context, url);
      const after = await page.evaluate(() => window.gearyard.balance());
      expect(after === before, `the balance is ${after} after the refused visit, not ${before}`);
    });

    await checkManifest(context, page);
    page = await checkOffline(context, page, site, url);
    page = await checkSaveCopyFails(context, page, url);
    ({ context, page } = await checkNewBuild(context, page, site, url, async () => {
      await context.close();
      context = await launch(userDir);
      return context;
    }));
    await checkHookRefusals(page);
    await checkShippedPage(context);
  } finally {
    await context.close().catch(() => {});
    site.server.close();
    fs.rmSync(userDir, { recursive: true, force: true });
    for (const dir of madeBuilds) fs.rmSync(dir, { recursive: true, force: true });
  }

  const wasm = fs.readFileSync(path.join(outDir, 'gearyard.wasm'));
  report.wasmGzipBytes = zlib.gzipSync(wasm, { level: 9 }).length;
  console.log(`web: wasm ${(wasm.length / 1048576).toFixed(2)} MB, ` +
    `${(report.wasmGzipBytes / 1048576).toFixed(2)} MB gzipped`);
  if (report.firstFrameMs !== undefined)
    console.log(`web: load to first frame ${report.firstFrameMs.toFixed(0)} ms (headless Chromium, SwiftShader)`);
  if (report.frameMs !== undefined)
    console.log(`web: ${report.fps.toFixed(1)} frames a second over 3 s; a frame's update and ` +
      `drawing calls ${report.frameMs.toFixed(2)} ms on average, the longest ` +
      `${report.worstMs.toFixed(2)} ms`);
  if (report.walkerApart !== undefined)
    console.log(`web: physics and paths as on the desktop to the bit; the crowd's walker ` +
      `${(report.walkerApart * 100).toFixed(2)} cm from the desktop's after 3 s`);
  const failed = results.filter(([, e]) => e).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
  console.log(`FAIL  ${e.message}`);
  console.log(`${results.filter(([, e2]) => !e2).length} passed, ${results.filter(([, e2]) => e2).length + 1} failed`);
  process.exit(1);
});
