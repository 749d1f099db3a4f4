// The web page in a real browser: Debian's chromium in a phone-sized landscape viewport with
// touch, against the game's own server (web/serve.py) that this test starts and stops itself.
//   node page.test.mjs PAGE_FOLDER [HEADLESS_DUEL]   (DUEL_WEB_SCREENSHOT=FILE.png keeps the picture)
// One phone plays: the bytes before the first frame, a tap on start, the game held upright and
// while the page is hidden (clock, sound and taps) until a tap after it comes back, the back
// button pausing, the three action buttons acting while the finger is still down, a cancelled
// touch, the layout on other screens, a real picture with sound, the log's levels, and an
// offline reload. Then: the drawing buffer on other screens (a full-screen page at ratio 1, a
// phone at ratio 3.5, a tablet), the same seeded match at 10, 60 and 120 frames a second (and
// in the headless game), frames no faster than 60 a second, and a rebuild seen on the second
// reload. Any console error or uncaught exception fails the test.
import { cp, mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { serve, closeServer, launchChromium, kPhone } from './browser.mjs';

const pageDir = path.resolve(process.argv[2] || 'build-web/page');
const headlessDuel = process.argv[3] ? path.resolve(process.argv[3]) : '';
const kBudget = 1.5 * 1024 * 1024;
// What the first frame may wait for on the wire: the program and the content of the menu and the
// duel; the sounds and the music come after it.
const kFirstFrameBudget = 700 * 1000;
const kWholeTest = 240_000;  // ms

function fail(why) {
  console.error('web page test: ' + why);
  process.exit(1);
}
const watchdog = setTimeout(() => fail(`still running after ${kWholeTest / 1000} s`), kWholeTest);

const [gzipped, onTheWire, firstOnTheWire] =
  (await readFile(path.join(pageDir, 'budget.txt'), 'utf8')).trim().split('\n').map(Number);
if (!(gzipped > 0 && gzipped <= kBudget)) fail(`the page weighs ${gzipped} bytes gzipped, over the ${kBudget} budget`);
await stat(path.join(pageDir, 'duel.wasm'));

const { server, origin } = await serve(pageDir);
const browser = await launchChromium();

// A page of a context, with its console watched: errors fail, trace lines are collected, the
// game's information lines must come as information.
async function openPage(context, address) {
  const page = await context.newPage();
  const watched = { page, problems: [], trace: [], infos: 0 };
  page.on('pageerror', e => watched.problems.push('uncaught: ' + e.message));
  page.on('console', m => {
    const text = m.text();
    if (m.type() === 'error') watched.problems.push('console error: ' + text);
    else if (text.startsWith('{"t":')) watched.trace.push(JSON.parse(text));
    else if (text.startsWith('[info] ') && m.type() !== 'info') watched.problems.push(`an information line as ${m.type()}: ${text}`);
    else if (text.startsWith('[info] ')) ++watched.infos;
  });
  if (address) await page.goto(address);
  return watched;
}
function check(w, what) { if (w.problems.length) fail(what + ': ' + w.problems.join(' | ')); }
async function waitFor(w, what, test, ms = 20000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await test()) return;
    check(w, what);
    await w.page.waitForTimeout(50);
  }
  fail('timed out waiting for ' + what);
}
const firstFrame = w => waitFor(w, 'the first frame', () => w.page.evaluate(() => window.duelFirstFrameMs > 0), 60000);

const phone = await browser.newContext(kPhone);
const game = await openPage(phone);
const { page, trace } = game;
const cdp = await phone.newCDPSession(page);
// A notch at either side and a home bar, as a phone held sideways has them.
const kSafe = { left: 47, top: 0, right: 47, bottom: 21 };
await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: kSafe });

// A button on screen, inside it and large enough for a thumb (CSS pixels).
async function onScreen(name) {
  const r = await page.evaluate(n => window.duelScreenRect(n), name);
  const { width, height } = page.viewportSize();
  if (!r || !r.active) fail(`${name} is not on screen`);
  if (r.x < 0 || r.y < 0 || r.x + r.w > width || r.y + r.h > height) fail(`${name} leaves the ${width}x${height} screen: ${JSON.stringify(r)}`);
  if (r.w < 40 || r.h < 40) fail(`${name} is too small for a thumb on the ${width}x${height} screen: ${JSON.stringify(r)}`);
  return r;
}
const centre = r => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });
async function tap(name) { const c = centre(await onScreen(name)); await page.touchscreen.tap(c.x, c.y); }
const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
const heroActions = () => trace.filter(e => e.ev === 'action' && e.who === 'Hero').map(e => e.action);
const shown = id => page.evaluate(i => getComputedStyle(document.getElementById(i)).display !== 'none', id);

// Start-up: what crossed the wire before the first frame, compressed by the server.
await page.goto(origin + '/?trace=1');
await firstFrame(game);
const load = await page.evaluate(() => {
  const at = window.duelFirstFrameMs;
  const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
  const before = entries.filter(e => e.responseEnd <= at);
  const wasm = entries.find(e => e.name.endsWith('/duel.wasm'));
  return { at, bytes: before.reduce((n, e) => n + e.transferSize, 0), files: before.length,
           wasmSent: wasm ? wasm.transferSize : 0, wasmBody: wasm ? wasm.decodedBodySize : 0 };
});
console.log(`web page: first frame ${Math.round(load.at)} ms after navigation, ${load.bytes} bytes on the wire before it ` +
            `(${load.files} files; the whole page ${onTheWire} on the wire, ${gzipped} all gzipped)`);
if (!(load.wasmSent > 0 && load.wasmSent < 0.5 * load.wasmBody)) fail(`the program came uncompressed: ${JSON.stringify(load)}`);
// The build's brotli copy is what a browser that takes brotli gets (the headers on top).
const wasmBrotli = (await stat(path.join(pageDir, 'duel.wasm.br'))).size;
if (load.wasmSent > wasmBrotli + 1024) fail(`the program came without brotli: ${load.wasmSent} bytes, its brotli copy ${wasmBrotli}`);
if (load.bytes < 0.95 * firstOnTheWire || load.bytes > 1.05 * firstOnTheWire)
  fail(`the bytes before the first frame (${load.bytes}) are not what the build counts for it (${firstOnTheWire})`);
if (load.bytes > kFirstFrameBudget) fail(`the first frame waits for ${load.bytes} bytes, over its ${kFirstFrameBudget}`);
if (await shown('progress')) fail('the progress bar stays after the first frame');
// The late package comes after the first frame, and the music the menu asked for starts then.
await waitFor(game, 'the late package', () => page.evaluate(() => !!window.duelLateArrived), 20000);
await waitFor(game, 'the music', () => trace.some(e => e.ev === 'music'), 5000);
check(game, 'before the first tap');

await tap('btnStart');
await waitFor(game, 'the match to be played', () => trace.some(e => e.ev === 'state' && e.state === 'Playing'));
// The game's sound device made a context (none at all would pass an every() alone).
const audio = () => page.evaluate(() => window.duelAudioStates());
await waitFor(game, 'the sound to run after the first tap', async () => {
  const states = await audio();
  return states.length > 0 && states.every(s => s === 'running');
}, 5000);
if (!(await page.evaluate(() => !!document.fullscreenElement))) fail('the first tap in a tab did not ask for the whole screen');
await waitFor(game, 'the monster to act', () => trace.some(e => e.ev === 'action' && e.who === 'Monster'), 5000);

// Held mid-match (upright, or the page hidden), the game stands still: no event, the sound
// suspended. Let go, it waits for a tap (the prompt shown, the sound still suspended), which
// reaches nothing, not even the dodge button under it; then the game goes on from where it
// stood, with its sound.
async function holdsThenWaitsForTap(what, hold, release) {
  const dodge = centre(await onScreen('btnA'));
  const heldAt = trace.length;
  const lastBefore = trace[trace.length - 1].t;
  await hold(dodge);
  await page.waitForTimeout(3000);
  if (trace.length !== heldAt) fail(`${what}, the game went on: ${JSON.stringify(trace.slice(heldAt))}`);
  if (!(await audio()).every(s => s === 'suspended')) fail(`${what}, the sound goes on: ${await audio()}`);
  await release();
  await page.waitForTimeout(1000);
  if (trace.length !== heldAt) fail(`${what} and back, the game went on before a tap`);
  if (!(await shown('hold'))) fail(`${what} and back, the page does not ask for a tap to go on`);
  if (!(await audio()).every(s => s === 'suspended')) fail(`${what} and back, the sound goes on before a tap: ${await audio()}`);
  await page.touchscreen.tap(dodge.x, dodge.y);
  await waitFor(game, `the game to go on after ${what}`, () => trace.length > heldAt, 5000);
  if (trace.slice(heldAt).some(e => e.ev === 'action' && e.who === 'Hero')) fail(`after ${what}, a tap on the prompt reached the game`);
  if (trace[heldAt].t - lastBefore > 2.5) fail(`${what}, the game's clock ran: ${lastBefore} -> ${trace[heldAt].t}`);
  if (await shown('hold')) fail(`after ${what}, the prompt stays after the tap`);
  await waitFor(game, `the sound to run again after ${what}`, async () => (await audio()).every(s => s === 'running'), 2000);
}

// Upright, taps on the prompt (in its middle, and where the dodge button was) reach nothing.
await holdsThenWaitsForTap('held upright', async dodge => {
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(300);
  if (!(await shown('turn'))) fail('held upright, the page does not ask to turn the phone');
  await page.touchscreen.tap(195, 422);
  await page.touchscreen.tap(dodge.x * 390 / 844, dodge.y * 844 / 390);
}, () => page.setViewportSize({ width: 844, height: 390 }));

// Headless chromium never hides a page (not behind another page, minimised, nor frozen), so
// the page is told it is hidden as a browser tells it; the drawing goes on meanwhile, which
// leaves the page's own hold as the only thing keeping the game still.
const setHidden = hidden => page.evaluate(h => {
  if (h) {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
  } else {
    delete document.visibilityState;
    delete document.hidden;
  }
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
await holdsThenWaitsForTap('hidden', () => setHidden(true), () => setHidden(false));
if (await page.evaluate(() => document.hidden)) fail('the page stays hidden after the test let it go');

// The back button pauses mid-match instead of leaving.
await page.goBack({ timeout: 2000 }).catch(() => {});
await page.waitForTimeout(500);
if (!page.url().startsWith(origin) || !(await page.evaluate(() => window.duelFirstFrameMs > 0))) fail('the back button left the page mid-match');
if (!(await shown('hold'))) fail('the back button did not pause the match');
const pausedAt = trace.length;
await page.waitForTimeout(1500);
if (trace.length !== pausedAt) fail('paused by the back button, the game went on');
await page.touchscreen.tap(422, 60);
await waitFor(game, 'the game to go on after the back button', () => trace.length > pausedAt, 5000);

// The three actions act while the finger is still down; a cancelled touch is no error.
for (const [button, action] of [['btnW', 'Arrow'], ['btnA', 'Dodge'], ['btnD', 'Attack']]) {
  const before = heroActions().length;
  const c = centre(await onScreen(button));
  await touch('touchStart', [{ x: c.x, y: c.y, id: 1 }]);
  await waitFor(game, `the hero's ${action} while the finger is down on ${button}`,
    () => heroActions().slice(before).includes(action), 400);
  await touch('touchEnd', []);
  await page.waitForTimeout(1100);  // past the hero's cool-down
}
await touch('touchStart', [{ x: 422, y: 100, id: 2 }]);
await touch('touchCancel', []);
await page.waitForTimeout(200);
check(game, 'a cancelled touch');

// The layout holds on a phone at 16:9 and a tablet at 4:3 as at 19.5:9 and 21:9: the dodge
// under the left thumb, the strike under the right one, inside the safe area.
for (const [width, height] of [[800, 450], [768, 576], [915, 392], [844, 390]]) {
  await page.setViewportSize({ width, height });
  await page.waitForTimeout(300);
  const r = {};
  for (const button of ['btnW', 'btnA', 'btnD']) r[button] = await onScreen(button);
  const left = r.btnA, right = r.btnD;
  if (!(left.x + left.w < width / 3 && right.x > 2 * width / 3)) fail(`at ${width}x${height} the buttons are not under the thumbs: ${JSON.stringify(r)}`);
  for (const [name, b] of Object.entries(r))
    if (b.x < kSafe.left || b.x + b.w > width - kSafe.right || b.y + b.h > height - kSafe.bottom)
      fail(`at ${width}x${height} ${name} leaves the safe area: ${JSON.stringify(b)}`);
  for (const bar of ['heroBar', 'monsterBar']) {
    const b = await page.evaluate(n => window.duelScreenRect(n), bar);
    if (b.x < kSafe.left || b.x + b.w > width - kSafe.right) fail(`at ${width}x${height} ${bar} leaves the safe area: ${JSON.stringify(b)}`);
  }
}

// A real picture: many colours, none of them most of the screen.
const picture = await page.screenshot();
if (process.env.DUEL_WEB_SCREENSHOT) await writeFile(process.env.DUEL_WEB_SCREENSHOT, picture);
const colours = await page.evaluate(async data => {
  const img = new Image();
  img.src = 'data:image/png;base64,' + data;
  await img.decode();
  const c = document.createElement('canvas');
  c.width = img.width; c.height = img.height;
  const g = c.getContext('2d');
  g.drawImage(img, 0, 0);
  const px = g.getImageData(0, 0, c.width, c.height).data;
  const counts = new Map();
  for (let i = 0; i < px.length; i += 4 * 7) {
    const k = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3;
    counts.set(k, (counts.get(k) || 0) + 1);
  }
  return { distinct: counts.size, top: Math.max(...counts.values()) / (px.length / 28), width: img.width };
}, picture.toString('base64'));
if (colours.width !== 844 * 3) fail(`the screenshot is ${colours.width} pixels wide, not at the device pixel ratio`);
if (colours.distinct < 200 || colours.top > 0.5) fail(`the picture is not a real one: ${JSON.stringify(colours)}`);
if (game.infos === 0) fail('no information line of the game reached the console');

// Offline: once the service worker holds every file, the page starts without a server.
await waitFor(game, 'the service worker', () => page.evaluate(async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  return !!(reg && reg.active);
}), 20000);
const cached = await page.evaluate(async () => {
  const names = await caches.keys();
  const requests = (await Promise.all(names.map(async n => (await (await caches.open(n)).keys()).map(r => r.url)))).flat();
  return { caches: names.length, files: requests.length, distinct: new Set(requests.map(u => u.replace(/index\.html$/, ''))).size };
});
if (cached.caches !== 1 || cached.files !== cached.distinct) fail(`the service worker keeps a file twice: ${JSON.stringify(cached)}`);
if (!(await page.evaluate(async () => !!(await caches.match('duel-late.data')))))
  fail('the service worker does not keep the late package');
const manifest = JSON.parse(await readFile(path.join(pageDir, 'manifest.webmanifest'), 'utf8'));
if (!manifest.id || !manifest.icons.some(i => i.purpose === 'any') || !manifest.icons.some(i => i.purpose === 'maskable') ||
    manifest.icons.some(i => /\s/.test(i.purpose || '')))
  fail(`the manifest wants an id and icons for "any" and for "maskable" apart: ${JSON.stringify(manifest.icons)}`);
await closeServer(server);
await phone.setOffline(true);
await page.reload();
await firstFrame(game);
check(game, 'offline');
await phone.close();

// The drawing buffer follows the page at the device pixel ratio, up to the pixel budget (ratio
// 2, about 2.2 million pixels), even for a page exactly as large as its screen.
const { server: server2, origin: origin2 } = await serve(pageDir);
for (const [width, height, ratio, mobile, want] of [
  [1920, 1080, 1, false, [1920, 1080]], [915, 412, 3.5, true, [1830, 824]], [1180, 820, 2, true, [1779, 1236]]]) {
  const context = await browser.newContext({ viewport: { width, height }, screen: { width, height }, deviceScaleFactor: ratio,
                                             isMobile: mobile, hasTouch: mobile, serviceWorkers: 'block' });
  const w = await openPage(context, origin2 + '/');
  await firstFrame(w);
  await w.page.waitForTimeout(300);
  const got = await w.page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, cssW: r.width, cssH: r.height };
  });
  if (Math.abs(got.w - want[0]) > 1 || Math.abs(got.h - want[1]) > 1 || got.cssW !== width || got.cssH !== height)
    fail(`at ${width}x${height}, ratio ${ratio}, the buffer is ${got.w}x${got.h} over ${got.cssW}x${got.cssH}, not ${want.join('x')}`);
  check(w, `the buffer at ${width}x${height}`);
  await context.close();
}

// The same seed plays the same match at 10, 60 and 120 frames a second, as the headless game
// plays it; a 120 Hz screen is drawn no more than 60 times a second. The seed's first 10 s
// have hits in them (seed 4: five).
const kMatchSeconds = 10;
const kSeed = '4';
function pacedAt(hz) {
  return `(() => {
    const stats = window.duelFrames = { callbacks: 0, drawn: 0, since: performance.now() };
    let drew = false;
    for (const proto of [WebGLRenderingContext.prototype])
      for (const call of ['drawElements', 'drawArrays']) {
        const real = proto[call];
        proto[call] = function (...a) { drew = true; return real.apply(this, a); };
      }
    ${hz ? `window.requestAnimationFrame = cb => setTimeout(() => {
      drew = false; cb(performance.now()); ++stats.callbacks; if (drew) ++stats.drawn;
    }, 1000 / ${hz});` : ''}
  })();`;
}
// One at a time: pages playing side by side share the machine, and a starved page drops the
// steps it cannot catch up with, which would change its match.
const runs = [];
const played = r => r.trace.filter(e => e.ev !== 'log' && e.t < kMatchSeconds);
for (const hz of [10, 60, 120]) {
  const context = await browser.newContext({ ...kPhone, serviceWorkers: 'block' });
  await context.addInitScript(pacedAt(hz === 60 ? 0 : hz));
  const w = await openPage(context, origin2 + `/?trace=1&seed=${kSeed}&autoplay`);
  await waitFor(w, `${kMatchSeconds} s of play at ${hz} frames a second`, () => w.trace.some(e => e.t >= kMatchSeconds), 60000);
  if (hz === 120) {
    const f = await w.page.evaluate(() => ({ ...window.duelFrames, seconds: (performance.now() - window.duelFrames.since) / 1000 }));
    const rate = n => Math.round(n / f.seconds);
    console.log(`web page: a screen at ${rate(f.callbacks)} frames a second drawn at ${rate(f.drawn)}`);
    if (rate(f.drawn) > 62) fail(`a fast screen is drawn faster than 60 a second: ${JSON.stringify(f)}`);
    if (rate(f.callbacks) < 70) console.log('web page: (this machine is too busy to stand for a fast screen; the cap is not shown)');
  }
  check(w, `the run at ${hz} frames a second`);
  runs.push({ hz, trace: w.trace });
  await context.close();
}
const key = e => JSON.stringify(e);
const expected = played(runs[1]).map(key);
if (!expected.some(k => k.includes('"ev":"damage"'))) fail('no match was played in the seeded runs');
for (const r of [runs[0], runs[2]]) {
  const got = played(r).map(key);
  const at = got.findIndex((k, i) => k !== expected[i]);
  if (at >= 0 || got.length !== expected.length)
    fail(`at ${r.hz} frames a second the match differs from 60 at event ${at}: ${got[at]} against ${expected[at]}`);
}
if (headlessDuel) {
  const out = execFileSync(headlessDuel, ['--headless', '--autoplay', '--seed', kSeed, '--duration', String(kMatchSeconds), '--trace', '-'],
                           { cwd: path.dirname(headlessDuel), stdio: ['ignore', 'pipe', 'ignore'] }).toString();
  const headless = out.trim().split('\n').map(l => JSON.parse(l)).filter(e => e.ev !== 'log' && e.ev !== 'end' && e.t < kMatchSeconds).map(key);
  const at = headless.findIndex((k, i) => k !== expected[i]);
  if (at >= 0 || headless.length !== expected.length)
    fail(`the headless game plays the seed otherwise than the page at event ${at}: ${headless[at]} against ${expected[at]}`);
}
await closeServer(server2);

// A rebuild shows on the second reload: the new service worker fills its cache from the network,
// the server says no-cache.
const site = await mkdtemp(path.join(os.tmpdir(), 'duel-page-'));
await cp(pageDir, site, { recursive: true });
const { server: server3, origin: origin3 } = await serve(site);
const returning = await browser.newContext(kPhone);
const again = await openPage(returning, origin3 + '/');
await firstFrame(again);
await waitFor(again, 'the service worker to control the page', () => again.page.evaluate(() => !!navigator.serviceWorker.controller), 20000);
const script = await readFile(path.join(site, 'page.js'), 'utf8');
await writeFile(path.join(site, 'page.js'), script + '\nwindow.duelRebuilt = true;\n');
const worker = await readFile(path.join(site, 'sw.js'), 'utf8');
await writeFile(path.join(site, 'sw.js'), worker.replace(/const CACHE = 'duel-[^']*'/, "const CACHE = 'duel-rebuilt'"));
const rebuilt = async () => { await again.page.reload(); await firstFrame(again); return again.page.evaluate(() => !!window.duelRebuilt); };
const afterOne = await rebuilt();
await waitFor(again, 'the new service worker', () => again.page.evaluate(async () =>
  (await caches.keys()).join() === 'duel-rebuilt'), 20000);
if (!afterOne && !(await rebuilt())) fail('a rebuild does not show on the second reload');
check(again, 'after a rebuild');
await returning.close();
await closeServer(server3);
await rm(site, { recursive: true, force: true });

await browser.close();
clearTimeout(watchdog);
console.log(`web page test: passed (${heroActions().length} hero actions seen, ${colours.distinct} colours, ` +
            `${onTheWire} bytes on the wire, ${load.bytes} before the first frame)`);
