// The page's start on a throttled phone: time from navigation to the first frame over Fast 4G
// with the CPU slowed 4x, on a first visit (a fresh browser profile, nothing cached) and on a
// return visit (the service worker's cache and the kept sounds), and the bytes a first visit
// transfers (brotli, as the test server and scripts/web serve send it to chromium).
//   node tests/web/start-bench.mjs [RUNS]     (needs build/web from scripts/web)
// Figures are medians of RUNS runs (default 5). Fast 4G is the preset of chromium's developer
// tools: 9 Mbit/s down and 1.5 Mbit/s up at 90% use, 165 ms of latency; the loopback server's
// own time is left out, and so is the service worker's fetch of its copy after the first frame
// (it is counted apart).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launchProfile, kPhone } from './Harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(process.env.TICKSHOT_WEB_ROOT || join(here, '../../build/web'));
const runs = Number(process.argv[2] || 5);

const kFast4G = { offline: false, latency: 60 * 2.75, downloadThroughput: (9e6 / 8) * 0.9,
                  uploadThroughput: (1.5e6 / 8) * 0.9 };
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function throttled(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', kFast4G);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  return cdp;
}

// Milliseconds from the navigation's start to the first frame shown.
// Bytes on the wire of the page's own requests (the service worker's are not the page's).
function countBytes(page) {
  const sent = { bytes: 0 };
  page.on('requestfinished', async (r) => { sent.bytes += (await r.sizes()).responseBodySize; });
  return sent;
}

async function visit(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => document.body.classList.contains('started'), null, { timeout: 60000 });
  return page.evaluate(() => ({ firstFrame: Module.tickshotFirstFrameAt, soundsCached: Module.tickshotSoundsCached }));
}

const server = await serve(root);
const results = [];
try {
  for (let i = 0; i < runs; ++i) {
    const profile = mkdtempSync(join(tmpdir(), 'tickshot-start-'));
    const context = await launchProfile(profile, kPhone);
    try {
      const page = context.pages()[0] || (await context.newPage());
      await throttled(context, page);
      const pageBytes = countBytes(page);
      server.sent.raw = server.sent.wire = 0;
      const first = await visit(page, server.url);
      const firstBytes = pageBytes.bytes;
      // The service worker's copy and the kept sounds, before the player comes back.
      await page.waitForFunction(async () => !!navigator.serviceWorker.controller && Module.tickshotSoundsKept,
                                 null, { timeout: 60000 });
      const all = server.sent.wire;
      server.sent.raw = server.sent.wire = 0;
      const again = await visit(page, server.url);
      results.push({ first: first.firstFrame, again: again.firstFrame, againSounds: again.soundsCached,
                     firstBytes, workerBytes: all - firstBytes, againBytes: server.sent.wire });
    } finally {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    }
  }
} finally {
  await server.close();
}

const mb = (bytes) => (bytes / 1048576).toFixed(2);
const m = (key) => median(results.map((r) => r[key]));
console.log(`medians of ${runs} runs, Fast 4G and 4x CPU, phone page 390x844 at scale 3`);
console.log(`first frame, first visit   ${m('first').toFixed(0)} ms (goal <= 2500)   runs: ${results.map((r) => r.first.toFixed(0)).join(', ')}`);
console.log(`first frame, return visit  ${m('again').toFixed(0)} ms (goal <= 1000)   runs: ${results.map((r) => r.again.toFixed(0)).join(', ')}`);
console.log(`first visit transfer       ${mb(m('firstBytes'))} MB (compressed) by the page; ` +
            `the service worker's copy after the first frame ${mb(m('workerBytes'))} MB`);
console.log(`return visit transfer      ${mb(m('againBytes'))} MB; sounds read from the cache: ${results.every((r) => r.againSounds)}`);
