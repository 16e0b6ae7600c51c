// What the web tests share: a web server for a folder on a free port of 127.0.0.1, and headless
// chromium drawing WebGL on SwiftShader, driven through puppeteer-core.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import net from 'node:net';
import puppeteer from 'puppeteer-core';

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => { const { port } = server.address(); server.close(() => resolve(port)); });
  });
}

/// python3's web server on `folder`; resolves once it answers. `stop()` ends it.
export async function serve(folder) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, String(port)],
                       { stdio: ['ignore', 'ignore', 'ignore'] });
  for (let i = 0; i < 100; ++i) {
    const up = await new Promise((resolve) => {
      const s = net.connect(port, '127.0.0.1', () => { s.end(); resolve(true); });
      s.on('error', () => resolve(false));
    });
    if (up) return { url: `http://127.0.0.1:${port}/`, stop: async () => { server.kill(); await once(server, 'exit').catch(() => {}); } };
    await new Promise((r) => setTimeout(r, 100));
  }
  server.kill();
  throw new Error('the web server did not start on port ' + port);
}

export function launch(chromium = '/usr/bin/chromium', width = 540, height = 960) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', `--window-size=${width},${height}`],
  });
}

/// Opens the page with this query and waits for the game to end; returns its exit code, what it
/// printed (standard output apart), and the page for reading its files.
export async function playToEnd(browser, url, { timeout = 600000, errors = [] } = {}) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push('console error: ' + m.text()); });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.ended !== null, { timeout, polling: 250 });
  const result = await page.evaluate(() => ({ code: Module.ended, output: Module.output.join('\n'),
                                              stdout: Module.standardOutput.map((l) => l + '\n').join('') }));
  return { page, ...result };
}

/// A file of the page's file system, as bytes (null when there is none).
export async function readPageFile(page, path) {
  const bytes = await page.evaluate((p) => {
    try { return Array.from(FS.readFile(p)); } catch (e) { return null; }
  }, path);
  return bytes && Buffer.from(bytes);
}
