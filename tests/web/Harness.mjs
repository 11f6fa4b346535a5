// Serves the web build on 127.0.0.1 and drives it in Debian's chromium through playwright-core:
// the page's event stream (?events=1), taps at points of the game's view, and its pixels.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { accessSync, constants } from 'node:fs';
import { extname, join, normalize, delimiter } from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { decodePng } from './Png.mjs';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

/// A static server of `root` on a free loopback port, compressed as a web server sends it: the
/// ready-made copies scripts/web writes beside each file (brotli where the browser takes it, else
/// gzip), gzip made here for a file without one. It counts the bytes it sends (`wire`, and `raw`
/// before compression) so a benchmark can tell the page's transfer size, and a test can serve
/// another body in place of a file (`replace`), as a new build would.
export async function serve(root) {
  const sent = { raw: 0, wire: 0 };
  const cache = new Map();
  const replaced = new Map();
  const read = async (file) => readFile(file).catch(() => null);
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    try {
      let entry = replaced.get(file) || cache.get(file);
      if (!entry) {
        if (!(await stat(file)).isFile()) throw new Error('not a file');
        const body = await readFile(file);
        entry = { body, br: await read(file + '.br'), gzip: (await read(file + '.gz')) || gzipSync(body, { level: 9 }) };
        cache.set(file, entry);
      }
      const accepted = (req.headers['accept-encoding'] || '').split(',').map((e) => e.split(';')[0].trim());
      const coding = accepted.includes('br') && entry.br ? 'br' : accepted.includes('gzip') ? 'gzip' : null;
      const body = coding ? entry[coding] : entry.body;
      sent.raw += entry.body.length;
      sent.wire += body.length;
      res.writeHead(200, {
        'content-type': kTypes[extname(file)] || 'application/octet-stream',
        'content-length': body.length,
        'cache-control': 'no-store',
        ...(coding ? { 'content-encoding': coding } : {}),
      });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  // Serves `text` in place of the file `name`, or the file again when `text` is undefined.
  const replace = (name, text) => {
    if (text === undefined) return replaced.delete(join(root, name));
    const body = Buffer.from(text);
    replaced.set(join(root, name), { body, br: null, gzip: gzipSync(body) });
  };
  return { url, sent, replace, close: () => new Promise((resolve) => server.close(resolve)) };
}

/// Debian's chromium, or the one $CHROMIUM names; found on PATH like any other program.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set CHROMIUM)');
}

// A closed network: no background connections, no component updates.
const kArgs = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];

export async function launch() {
  return chromium.launch({ executablePath: findChromium(), args: kArgs });
}

/// A browser with a profile of its own in `dir` (one context): what a player's browser is, where
/// a page can be installed (a passing context is an incognito one).
export async function launchProfile(dir, options) {
  return chromium.launchPersistentContext(dir, { executablePath: findChromium(), args: kArgs, ...options });
}

export const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                        hasTouch: true };
export const kDesktop = { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 };

/// One tab of the game, with the events its console prints.
export class GamePage {
  constructor(page, options) {
    this.page = page;
    this.touch = !!options.hasTouch;
    this.viewport = options.viewport;
    this.events = [];
    this.errors = [];
    this.storeErrors = [];  // every storeError event of the tab's life, over reloads too
    this.waiters = [];
    page.on('console', (message) => {
      const text = message.text();
      if (!text.startsWith('{')) {
        if (message.type() === 'error' && !/Failed to load resource/.test(text)) this.errors.push(text);
        return;
      }
      let event;
      try {
        event = JSON.parse(text);
      } catch {
        return;
      }
      event.wall = performance.now();
      this.events.push(event);
      if (event.ev === 'storeError') this.storeErrors.push(event);
      this.waiters = this.waiters.filter((w) => !(w.match(event) && (w.resolve(event), true)));
    });
    page.on('pageerror', (error) => this.errors.push(error.message));
  }

  static async open(context, options, url) {
    const game = new GamePage(await context.newPage(), options);
    await game.load(url);
    return game;
  }

  async load(url) {
    return this.started(() => this.page.goto(url + '?events=1'), 'the first scene');
  }

  async reload() {
    return this.started(() => this.page.reload(), 'the first scene after a reload');
  }

  // Until the first scene is loaded and its first frame shown (input before it is not seen).
  async started(navigate, what) {
    this.events = [];
    const first = this.next((e) => e.ev === 'scene');
    await navigate();
    const scene = await this.within(first, 20000, what);
    await this.page.waitForFunction(() => document.body.classList.contains('started'), null,
                                    { timeout: 20000 });
    return scene;
  }

  /// The next event (from now on) that matches.
  next(match) {
    return new Promise((resolve) => this.waiters.push({ match, resolve }));
  }

  async within(promise, ms, what) {
    let timer;
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`no ${what} within ${ms} ms; errors: ` +
                                                 JSON.stringify(this.errors))), ms);
    });
    try {
      return await Promise.race([promise, timeout]);
    } finally {
      clearTimeout(timer);
    }
  }

  /// The game's portrait view inside the page, letterboxed as the renderer does it.
  view() {
    const { width, height } = this.viewport;
    const w = Math.min(width, (height * 9) / 16);
    const h = (w * 16) / 9;
    return { x: (width - w) / 2, y: (height - h) / 2, w, h };
  }

  /// The view moved down to the bottom of the interface: where what the interface anchors to
  /// its bottom edge (the Shoot button) is drawn. On a page taller than 9:16 the interface takes
  /// the whole width and as much of the height as a canvas may (22:9), centred.
  bottomView() {
    const v = this.view();
    const h = Math.min(this.viewport.height, (v.w * 22) / 9);
    return { ...v, y: (this.viewport.height - h) / 2 + h - v.h };
  }

  point(fx, fy, frame = this.view()) {
    return [frame.x + fx * frame.w, frame.y + fy * frame.h];
  }

  /// A tap (touch) or click (mouse) at a point given as fractions of the view (or of `frame`).
  async tap(fx, fy, frame = this.view()) {
    const [x, y] = this.point(fx, fy, frame);
    if (this.touch) await this.page.touchscreen.tap(x, y);
    else await this.page.mouse.click(x, y);
  }

  /// The page as RGBA pixels in CSS pixels' scale of the device.
  async pixels() {
    const shot = decodePng(await this.page.screenshot());
    shot.scale = shot.width / this.viewport.width;
    return shot;
  }
}

/// Share of the pixels in a rectangle of the view (fractions) for which `test(r, g, b)` holds.
export function share(shot, view, [fx0, fy0, fx1, fy1], test) {
  const s = shot.scale;
  const x0 = Math.round((view.x + fx0 * view.w) * s), x1 = Math.round((view.x + fx1 * view.w) * s);
  const y0 = Math.round((view.y + fy0 * view.h) * s), y1 = Math.round((view.y + fy1 * view.h) * s);
  let hits = 0, all = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const o = (y * shot.width + x) * 4;
      if (test(shot.pixels[o], shot.pixels[o + 1], shot.pixels[o + 2])) ++hits;
      ++all;
    }
  }
  return all ? hits / all : 0;
}
