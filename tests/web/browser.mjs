// What the page's test and its start-up benchmark share: a static server of the page on
// 127.0.0.1 (a free port, closed by the caller) and Debian's chromium, headless, with WebGL on
// the software renderer and nothing that would reach for the network by itself.
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

// Serves `folder`; resolves to { server, origin }. Close with closeServer.
export function serve(folder) {
  const root = path.resolve(folder);
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = path.join(root, url.pathname === '/' ? 'index.html' : path.normalize(url.pathname));
    if (!file.startsWith(root)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () =>
    resolve({ server, origin: `http://127.0.0.1:${server.address().port}` })));
}

export function closeServer(server) {
  const closed = new Promise(resolve => server.close(resolve));
  server.closeAllConnections();
  return closed;
}

function chromiumPath() {
  if (process.env.DUEL_CHROMIUM) return process.env.DUEL_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('which', [name]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH');
}

export function launchChromium() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-networking', '--disable-component-update', '--disable-default-apps', '--disable-sync',
           '--disable-domain-reliability', '--disable-client-side-phishing-detection', '--no-first-run',
           '--no-default-browser-check', '--metrics-recording-only', '--disable-features=Translate,MediaRouter,OptimizationHints'],
  });
}

// A phone held sideways: 844x390 CSS pixels at three device pixels each, with touch.
export const kPhone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
