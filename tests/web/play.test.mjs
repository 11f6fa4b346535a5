// The web build in Debian's chromium: played through Quest, level 1 and the field until the level
// is solved, with the mouse on a desktop-sized page and with touches on a phone-sized one; a
// reload finds level 2 unlocked; the canvas is judged by its pixels.
//   node --test tests/web/   (needs build/web from scripts/web)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch, GamePage, kPhone, kDesktop, share } from './Harness.mjs';
import { kField, kShoot, isWhite, isBlack, backgroundOf, near, solveLevelOne, openLevel,
         levelButtonIsOpen } from './Play.mjs';

const root = resolve(process.env.TICKSHOT_WEB_ROOT ||
                     join(dirname(fileURLToPath(import.meta.url)), '../../build/web'));

let server, browser;
before(async () => {
  server = await serve(root);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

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
      assert.deepEqual(game.storeErrors, [], 'ordinary play is no store error');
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
