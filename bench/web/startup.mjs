// Start-up of the web page: milliseconds from navigation to the first drawn frame in headless
// chromium, in a phone-sized viewport, each load in a fresh context (nothing cached).
//   node bench/web/startup.mjs [PAGE_FOLDER] [LOADS]      (after ./play.sh --web or ./test.sh)
import { serve, closeServer, launchChromium, kPhone } from '../../tests/web/browser.mjs';

const folder = process.argv[2] || 'build-web/page';
const loads = Number(process.argv[3] || 5);
const { server, origin } = await serve(folder);
const browser = await launchChromium();
const times = [];
for (let i = 0; i < loads; ++i) {
  const context = await browser.newContext({ ...kPhone, serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(origin + '/');
  await page.waitForFunction(() => window.duelFirstFrameMs > 0, null, { timeout: 60000 });
  times.push(await page.evaluate(() => window.duelFirstFrameMs));
  await context.close();
}
await browser.close();
await closeServer(server);
times.sort((a, b) => a - b);
console.log(`first frame after navigation, ms: median ${Math.round(times[times.length >> 1])}, ` +
            `fastest ${Math.round(times[0])}, slowest ${Math.round(times[times.length - 1])} over ${loads} loads`);
