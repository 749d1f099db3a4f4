// What the page's test and its start-up benchmark share: the game's server of the page on
// 127.0.0.1 (a free port, closed by the caller) and Debian's chromium, headless, with WebGL on
// the software renderer and nothing that would reach for the network by itself.
import { chromium } from 'playwright-core';
import { execFileSync, spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const kServer = path.join(here, '..', '..', 'web', 'serve.py');

// Serves `folder` with the game's own local server (web/serve.py: no-cache answers, gzip as a
// static host sends it) on a free port; resolves to { server, origin }. Close with closeServer.
const live = new Set();
process.on('exit', () => live.forEach(s => s.kill('SIGTERM')));  // a failing test leaves no server behind
export function serve(folder) {
  const server = spawn('python3', [kServer, path.resolve(folder), '--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let said = '';
    server.stderr.on('data', d => { said += d; });
    server.stdout.on('data', d => {
      said += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
      if (m) resolve({ server, origin: `http://127.0.0.1:${m[1]}` });
    });
    live.add(server);
    server.on('exit', code => live.delete(server));
    server.on('exit', code => reject(new Error(`the page's server stopped (${code}): ${said.trim()}`)));
  });
}

export function closeServer(server) {
  if (server.exitCode !== null) return Promise.resolve();
  const closed = new Promise(resolve => server.on('exit', resolve));
  server.kill('SIGTERM');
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
