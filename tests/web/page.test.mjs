// The web page in a real browser: Debian's chromium in a phone-sized landscape viewport with
// touch, against a server on 127.0.0.1 that this test starts and stops itself.
//   node page.test.mjs PAGE_FOLDER      (DUEL_WEB_SCREENSHOT=FILE.png keeps the picture)
// Taps start, waits for the match, taps the three action buttons and sees the hero act (the
// page's ?trace=1 sends the game's trace to the console), checks the picture is a real one and
// the sound runs after the first tap, then cuts the network and reloads: the service worker must
// start the page offline. Any console error or uncaught exception fails the test.
import { readFile, stat, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { serve, closeServer, launchChromium, kPhone } from './browser.mjs';

const pageDir = path.resolve(process.argv[2] || 'build-web/page');
const kBudget = 1.5 * 1024 * 1024;
const kWholeTest = 150_000;  // ms

function fail(why) {
  console.error('web page test: ' + why);
  process.exit(1);
}
const watchdog = setTimeout(() => fail(`still running after ${kWholeTest / 1000} s`), kWholeTest);

const budget = Number((await readFile(path.join(pageDir, 'budget.txt'), 'utf8')).trim());
if (!(budget > 0 && budget <= kBudget)) fail(`the page weighs ${budget} bytes gzipped, over the ${kBudget} budget`);
await stat(path.join(pageDir, 'duel.wasm'));

const { server, origin } = await serve(pageDir);
const browser = await launchChromium();
const context = await browser.newContext(kPhone);
const page = await context.newPage();
const problems = [];
const trace = [];
page.on('pageerror', e => problems.push('uncaught: ' + e.message));
page.on('console', m => {
  const text = m.text();
  if (m.type() === 'error') problems.push('console error: ' + text);
  else if (text.startsWith('{"t":')) trace.push(JSON.parse(text));
});
function check(what) { if (problems.length) fail(what + ': ' + problems.join(' | ')); }

async function waitFor(what, test, ms = 20000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await test()) return;
    check(what);
    await page.waitForTimeout(50);
  }
  fail('timed out waiting for ' + what);
}
// A button on screen, inside it and large enough for a thumb (CSS pixels).
async function onScreen(name) {
  const r = await page.evaluate(n => window.duelScreenRect(n), name);
  const { width, height } = page.viewportSize();
  if (!r || !r.active) fail(`${name} is not on screen`);
  if (r.x < 0 || r.y < 0 || r.x + r.w > width || r.y + r.h > height) fail(`${name} leaves the ${width}x${height} screen: ${JSON.stringify(r)}`);
  if (r.w < 40 || r.h < 40) fail(`${name} is too small for a thumb on the ${width}x${height} screen: ${JSON.stringify(r)}`);
  return r;
}
async function tap(name) {
  const r = await onScreen(name);
  await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
}
const heroActions = () => trace.filter(e => e.ev === 'action' && e.who === 'Hero').map(e => e.action);

await page.goto(origin + '/?trace=1');
await waitFor('the first frame', () => page.evaluate(() => window.duelFirstFrameMs > 0), 60000);
console.log(`web page: first frame ${Math.round(await page.evaluate(() => window.duelFirstFrameMs))} ms after navigation`);
check('before the first tap');

await tap('btnStart');
await waitFor('the match to be played', () => trace.some(e => e.ev === 'state' && e.state === 'Playing'));
// The game's sound device made a context (none at all would pass an every() alone).
await waitFor('the sound to run after the first tap', () => page.evaluate(() => {
  const states = window.duelAudioStates();
  return states.length > 0 && states.every(s => s === 'running');
}), 5000);
for (const [button, action] of [['btnW', 'Arrow'], ['btnA', 'Dodge'], ['btnD', 'Attack']]) {
  const before = heroActions().length;
  await tap(button);
  await waitFor(`the hero's ${action} after a tap on ${button}`, () => heroActions().slice(before).includes(action), 5000);
  await page.waitForTimeout(1100);  // past the hero's cool-down
}

// The layout holds on a phone at 16:9 and a tablet at 4:3 as at 19.5:9; upright, the page asks
// for the phone to be turned.
for (const [width, height] of [[800, 450], [768, 576], [844, 390]]) {
  await page.setViewportSize({ width, height });
  await page.waitForTimeout(300);
  for (const button of ['btnW', 'btnA', 'btnD']) await onScreen(button);
}
await page.setViewportSize({ width: 390, height: 844 });
if (await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display) === 'none')
  fail('held upright, the page does not ask to turn the phone');
await page.setViewportSize({ width: 844, height: 390 });
await page.waitForTimeout(300);

// A real picture: many colours, none of them most of the screen.
const picture = await page.screenshot();
if (process.env.DUEL_WEB_SCREENSHOT) await writeFile(process.env.DUEL_WEB_SCREENSHOT, picture);
const shot = picture.toString('base64');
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
}, shot);
if (colours.width !== 844 * 3) fail(`the screenshot is ${colours.width} pixels wide, not at the device pixel ratio`);
if (colours.distinct < 200 || colours.top > 0.5) fail(`the picture is not a real one: ${JSON.stringify(colours)}`);

// Offline: once the service worker holds every file, the page starts without a server.
await waitFor('the service worker', () => page.evaluate(async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  return !!(reg && reg.active);
}), 20000);
await closeServer(server);
await context.setOffline(true);
await page.reload();
await waitFor('the first frame offline', () => page.evaluate(() => window.duelFirstFrameMs > 0), 60000);
check('offline');

await browser.close();
clearTimeout(watchdog);
console.log(`web page test: passed (${heroActions().length} hero actions seen, ${colours.distinct} colours, ${budget} bytes gzipped)`);
