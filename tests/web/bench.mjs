// The web build beside the native one, in the same run: frame cost of the play scene (endless,
// seed 3, 540x960), time from page load to the first frame, bytes the page transfers.
//   node tests/web/bench.mjs [RUNS]     (needs build/web and build/default/bench/bench_draw_scene)
// Figures are medians of RUNS runs (default 5). The browser's frame cost is its frame callback
// (step, drawing calls, present) plus the wait for chromium's GPU process (SwiftShader here) to
// draw it, forced by reading one pixel back; the callback alone is shown beside it. The native
// figure is bench_draw_scene's whole frame through SDL's software renderer in an Xvfb window.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch, kDesktop } from './Harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(process.env.TICKSHOT_WEB_ROOT || join(here, '../../build/web'));
const nativeBench = resolve(join(here, '../../build/default/bench/bench_draw_scene'));
const runs = Number(process.argv[2] || 5);

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function browserRun(browser, server) {
  const context = await browser.newContext(kDesktop);
  const page = await context.newPage();
  server.sent.raw = server.sent.wire = 0;
  await page.goto(`${server.url}?bench=1&scene=GameScene&mode=endless&seed=3`);
  await page.waitForFunction(() => document.body.classList.contains('started'), null, { timeout: 30000 });
  const { firstFrame, main, synth, sounds, first0 } = await page.evaluate(() => ({
    firstFrame: Module.tickshotFirstFrameAt, main: Module.tickshotMainAt, synth: Module.tickshotSynthMs,
    sounds: Module.tickshotSoundsAt, first0: Module.tickshotFrameMs[0] }));
  const sent = { ...server.sent };
  await sleep(1000);  // the clocks have come in
  await page.evaluate(() => { Module.tickshotFrameMs.length = 0; Module.tickshotDrawnMs.length = 0; });
  await sleep(3000);
  const { frames, drawn } = await page.evaluate(() => ({ frames: Module.tickshotFrameMs.slice(),
                                                         drawn: Module.tickshotDrawnMs.slice() }));
  await context.close();
  return { firstFrame, main, synth, sounds, first0, frame: median(frames), drawn: median(drawn), frames: frames.length, sent };
}

// bench_draw_scene in a software-rendered window on a private Xvfb.
async function nativeRuns() {
  const tmp = mkdtempSync(join(tmpdir(), 'tickshot-bench-'));
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '720x1280x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  try {
    const display = await new Promise((res, rej) => {
      xvfb.stdio[3].on('data', (d) => res(':' + String(d).trim()));
      xvfb.on('exit', () => rej(new Error('Xvfb did not start')));
    });
    const env = { ...process.env, DISPLAY: display, SDL_AUDIODRIVER: 'dummy' };
    delete env.SDL_VIDEODRIVER;
    const out = [];
    for (let i = 0; i < runs; ++i) {
      const json = execFileSync(nativeBench, ['--target=window', '--driver=software', '--benchmark_min_time=1',
                                              '--benchmark_format=json', '--benchmark_filter=BM_SceneFrame'],
                                { env, stdio: ['ignore', 'pipe', 'ignore'] });
      const b = JSON.parse(json).benchmarks.find((x) => x.name === 'BM_SceneFrame');
      out.push({ frame: b.real_time, firstFrame: b.first_frame_ms });
    }
    return out;
  } finally {
    xvfb.kill();
    rmSync(tmp, { recursive: true, force: true });
  }
}

const server = await serve(root);
const browser = await launch();
const web = [];
try {
  for (let i = 0; i < runs; ++i) web.push(await browserRun(browser, server));
} finally {
  await browser.close();
  await server.close();
}
const native = await nativeRuns();

const wf = median(web.map((r) => r.frame)), nf = median(native.map((r) => r.frame));
const wd = median(web.map((r) => r.drawn));
const wl = median(web.map((r) => r.firstFrame)), nl = median(native.map((r) => r.firstFrame));
const gz = median(web.map((r) => r.sent.wire)) / 1048576, raw = median(web.map((r) => r.sent.raw)) / 1048576;
console.log(`medians of ${runs} runs`);
console.log(`play scene frame   browser ${wd.toFixed(3)} ms drawn (${wf.toFixed(3)} ms in the frame callback) ` +
            `vs native software ${nf.toFixed(3)} ms: x${(wd / nf).toFixed(2)} (goal <= x2)`);
const ws = median(web.map((r) => r.synth)), wm = median(web.map((r) => r.main));
const wsa = median(web.map((r) => r.sounds)), wf0 = median(web.map((r) => r.first0));
console.log(`to the first frame browser ${wl.toFixed(0)} ms from page load (goal <= 2000): sounds in at ` +
            `${wsa.toFixed(0)} ms (${ws.toFixed(0)} ms of synthesis in a worker), program started at ` +
            `${wm.toFixed(0)} ms, first frame's callback ${wf0.toFixed(0)} ms | native ${nl.toFixed(0)} ms from start`);
console.log(`page transfer      ${gz.toFixed(2)} MB compressed (goal <= 4), ${raw.toFixed(2)} MB uncompressed`);
console.log(`frames timed per browser run: ${web.map((r) => r.frames).join(', ')}`);
