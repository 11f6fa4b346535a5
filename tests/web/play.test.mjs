// The web build in Debian's chromium: played through Quest, level 1 and the field until the level
// is solved, with the mouse on a desktop-sized page and with touches on a phone-sized one; a
// reload finds level 2 unlocked; the canvas is judged by its pixels.
//   node --test tests/web/   (needs build/web from scripts/web)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch, GamePage, kPhone, kDesktop, share } from './Harness.mjs';

const root = resolve(process.env.TICKSHOT_WEB_ROOT ||
                     join(dirname(fileURLToPath(import.meta.url)), '../../build/web'));

// Points of the game's portrait view, as fractions of it.
const kQuest = [0.5, 0.452];
const kLevel = { 1: [0.24, 0.329], 2: [0.5, 0.329] };
const kShoot = [0.5, 0.917];
const kRetry = [0.5, 0.561];
const kField = [0.05, 0.2, 0.95, 0.85];

let server, browser;
before(async () => {
  server = await serve(root);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const isWhite = (r, g, b) => r > 215 && g > 215 && b > 215;
const isBlack = (r, g, b) => r < 25 && g < 25 && b < 25;

// The colour the camera clears to: the most common one in the field.
function backgroundOf(shot, view) {
  const counts = new Map();
  const s = shot.scale;
  for (let y = Math.round((view.y + 0.3 * view.h) * s); y < (view.y + 0.4 * view.h) * s; y += 3) {
    for (let x = Math.round(view.x * s); x < (view.x + view.w) * s; x += 3) {
      const o = (y * shot.width + x) * 4;
      const key = (shot.pixels[o] << 16) | (shot.pixels[o + 1] << 8) | shot.pixels[o + 2];
      counts.set(key, (counts.get(key) || 0) + 1);
    }
  }
  const [key] = [...counts].sort((a, b) => b[1] - a[1])[0];
  return [key >> 16, (key >> 8) & 0xff, key & 0xff];
}

const near = ([r0, g0, b0]) => (r, g, b) =>
  Math.abs(r - r0) < 6 && Math.abs(g - g0) < 6 && Math.abs(b - b0) < 6;

// Shoots level 1's shooting clock at its one target: learns the arrow's phase from each shot
// (its direction and game time in the "shot" event), retries after a miss, and times the next
// tap by the game clock the events carry, corrected by how late or early the last tap landed.
async function solveLevelOne(game) {
  const clocks = game.events.filter((e) => e.ev === 'clock');
  const shooter = clocks.find((c) => c.shooting);
  const target = clocks.find((c) => !c.shooting);
  assert.ok(shooter && target, 'level 1 has a shooting clock and a target');
  const turn = (shooter.direction === 'CLOCKWISE' ? -1 : 1) * shooter.speed;  // degrees per second
  const period = 360 / Math.abs(turn);
  const aim = (Math.atan2(target.y - shooter.y, target.x - shooter.x) * 180) / Math.PI;
  let playing = game.events.findLast((e) => e.ev === 'state' && e.to === 'Playing');
  let phase = 90;  // the arrow's angle when play starts; learnt from the first shot
  let late = 0;    // seconds of game time the last tap landed after its plan
  for (let attempt = 1; attempt <= 6; ++attempt) {
    // Game time to wall time: the smallest lag between an event and its console line since play
    // started (the game clock drifts from the wall clock when frames are slow).
    const recent = game.events.filter((e) => e.t !== undefined && e.t >= playing.t);
    const lag = Math.min(...recent.map((e) => e.wall - e.t * 1000));
    const now = (performance.now() - lag) / 1000;
    let wait = ((aim - phase) / turn) % period;
    if (wait < 0) wait += period;
    let at = playing.t + wait;
    while (at < now + 0.2) at += period;
    await new Promise((r) => setTimeout(r, Math.max(0, (at - late) * 1000 + lag - performance.now())));
    const shot = game.next((e) => e.ev === 'shot');
    const end = game.next((e) => e.ev === 'state' && (e.to === 'LevelCompleted' || e.to === 'GameOver'));
    await game.tap(...kShoot, game.bottomView());
    const fired = await game.within(shot, 5000, 'shot after a tap on Shoot');
    const result = await game.within(end, 8000, 'end of the shot');
    if (result.to === 'LevelCompleted') return attempt;
    late += fired.t - at;
    phase = (Math.atan2(fired.dy, fired.dx) * 180) / Math.PI - turn * (fired.t - playing.t);
    const again = game.next((e) => e.ev === 'state' && e.to === 'Playing');
    await new Promise((r) => setTimeout(r, 600));  // the panel comes up
    await game.tap(...kRetry);
    playing = await game.within(again, 8000, 'play again after Retry');
  }
  assert.fail('level 1 was not solved in 6 shots');
}

async function openLevel(game, level) {
  await game.tap(...kQuest);
  await new Promise((r) => setTimeout(r, 700));  // the level grid slides in
  const grid = await game.pixels();
  const scene = game.next((e) => e.ev === 'scene' && e.name === 'GameScene');
  const playing = game.next((e) => e.ev === 'state' && e.to === 'Playing');
  await game.tap(...kLevel[level]);
  try {
    await game.within(scene, 8000, `the play scene after a tap on level ${level}`);
  } catch (e) {
    await game.page.screenshot({ path: join(root, `../web-test-failed-level-${level}.png`) });
    console.log(JSON.stringify(game.events.filter((e) => e.ev !== "effect")));
    throw e;
  }
  await game.within(playing, 8000, `play of level ${level}`);
  return grid;
}

// A level's button is lit (white) when open, grey when locked.
function levelButtonIsOpen(game, grid, level) {
  const [fx, fy] = kLevel[level];
  return share(grid, game.view(), [fx - 0.05, fy - 0.02, fx + 0.05, fy + 0.02], isWhite) > 0.5;
}

for (const [name, options] of [['mouse on a desktop-sized page', kDesktop],
                                ['touch on a phone-sized page', kPhone]]) {
  test(`plays level 1 and keeps the progress: ${name}`, async () => {
    const context = await browser.newContext(options);
    try {
      const game = await GamePage.open(context, options, server.url);
      assert.equal(game.events[0].name, 'FirstScene');

      const menu = await game.pixels();
      const view = game.view();
      const bg = backgroundOf(menu, view);
      assert.ok(bg.some((c) => c > 30), `the menu has a background colour, not black: ${bg}`);
      assert.ok(share(menu, view, [0, 0.3, 1, 0.4], near(bg)) > 0.8, 'the menu is mostly background');
      assert.ok(share(menu, view, [0.25, 0.42, 0.75, 0.48], isWhite) > 0.3, 'the Quest button is drawn');
      if (view.y > 2) {
        // A tall page: the star counter moves up into the band above the field; the rest of it
        // is background.
        const above = share(menu, { x: 0, y: 0, w: options.viewport.width, h: view.y }, [0, 0, 1, 1], near(bg));
        assert.ok(above > 0.85, `above the field the page takes the background colour: ${above}`);
      }

      const clips = await game.page.evaluate(() => Module.tickshotClips);
      for (const clip of ['sounds/button.wav', 'sounds/hitNormalClock.wav', 'loops/1_soft.wav'])
        assert.ok(clips.includes(clip), `the worker synthesized ${clip}: ${clips}`);
      const sound = () => game.page.evaluate(() => Module.SDL2?.audioContext?.state);
      assert.notEqual(await sound(), 'running', 'no sound before the first touch');
      const grid = await openLevel(game, 1);
      assert.equal(await sound(), 'running', 'sound after the first touch');
      assert.ok(levelButtonIsOpen(game, grid, 1), 'level 1 is open on a first visit');
      assert.ok(!levelButtonIsOpen(game, grid, 2), 'level 2 is locked on a first visit');

      await new Promise((r) => setTimeout(r, 300));  // the clocks have scaled up
      const field = await game.pixels();
      const fieldBg = backgroundOf(field, view);
      assert.ok(share(field, view, kField, near(fieldBg)) > 0.7, 'the field is mostly background');
      assert.ok(share(field, view, kField, isWhite) > 0.002, 'the target clock (white) is drawn');
      assert.ok(share(field, view, kField, isBlack) > 0.002, 'the shooting clock (black) is drawn');
      assert.ok(share(field, game.bottomView(), [0.1, 0.88, 0.9, 0.95], (r, g, b) => r > 200 && g > 150 && b < 120) > 0.5,
                'the Shoot button is drawn');

      const shots = await solveLevelOne(game);
      assert.ok(shots >= 1);
      if (options.hasTouch) {
        const page = await game.page.evaluate(() => ({ scrollY: window.scrollY, scale: visualViewport.scale }));
        assert.deepEqual(page, { scrollY: 0, scale: 1 }, 'taps neither scroll nor zoom the page');
      }

      // Every write has reached IndexedDB before the tab goes.
      await game.page.waitForFunction(() => Module.tickshotSaved(), null, { timeout: 5000 });
      await game.reload();
      const after = await openLevel(game, 2);
      assert.ok(levelButtonIsOpen(game, after, 2), 'level 2 is open after the reload');
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });
}

test('a hidden page pauses the game and its game time', async () => {
  const context = await browser.newContext(kPhone);
  try {
    const game = await GamePage.open(context, kPhone, server.url);
    await openLevel(game, 1);
    const setHidden = (hidden) => game.page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const paused = game.next((e) => e.ev === 'pause' && e.paused);
    await setHidden(true);
    const stop = await game.within(paused, 3000, 'pause when hidden');
    await new Promise((r) => setTimeout(r, 1000));
    const resumed = game.next((e) => e.ev === 'pause' && !e.paused);
    await setHidden(false);
    const back = await game.within(resumed, 3000, 'resume when shown');
    assert.ok(back.t - stop.t < 0.1, `no game time passes while hidden (${back.t - stop.t} s)`);
  } finally {
    await context.close();
  }
});

// Without a store the game still plays, with progress in memory, and the page says so.
for (const [name, spoil] of [
  ['a browser without IndexedDB', async (context) => {
    await context.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });
    });
    return null;
  }],
  ['a store file that is not a database', async (context) => {
    const game = await GamePage.open(context, kPhone, server.url);
    await game.page.evaluate(() => {
      FS.writeFile('/prefs/prefs.sqlite', 'these bytes are no database');
      Module.tickshotPersist();
    });
    await game.page.waitForFunction(() => Module.tickshotSaved(), null, { timeout: 5000 });
    return game;
  }],
]) {
  test(`plays with progress in memory and says so: ${name}`, async () => {
    const context = await browser.newContext(kPhone);
    try {
      const first = await spoil(context);
      const game = first ?? new GamePage(await context.newPage(), kPhone);
      await (first ? game.reload() : game.load(server.url));
      const notice = game.page.locator('#notice');
      await notice.waitFor({ state: 'visible', timeout: 5000 });
      assert.match(await notice.innerText(), /progress is kept for this visit only/);
      await openLevel(game, 1);
      if (first) {
        const bytes = await game.page.evaluate(() => FS.readFile('/prefs/prefs.sqlite', { encoding: 'utf8' }));
        assert.equal(bytes, 'these bytes are no database', 'the broken file is left as it was');
      }
    } finally {
      await context.close();
    }
  });
}
