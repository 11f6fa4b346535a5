// The web build as a phone's home-screen game: the back gesture, two tabs of one store, the page
// installable and started offline, links and Share through the browser, a level named in the
// address. Phone profile (390x844, touch).
//   node --test tests/web/   (needs build/web from scripts/web)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch, launchProfile, GamePage, kPhone, share } from './Harness.mjs';
import { kQuest, isWhite, openLevel, solveLevelOne, levelButtonIsOpen } from './Play.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(process.env.TICKSHOT_WEB_ROOT || join(here, '../../build/web'));

// Points of the whole page (fractions of it): what the menu and the end panel anchor to.
const kPage = { x: 0, y: 0, w: kPhone.viewport.width, h: kPhone.viewport.height };
const kSettings = [0.175, 0.888];
const kSound = [0.5, 0.487];
const kSoundButton = [0.26, 0.465, 0.74, 0.51];
const kFacebook = [0.283, 0.654];
const kContact = [0.283, 0.722];
const kShare = [0.5, 0.705];
const kAbout = [0.272, 0.563];

let server, browser;
before(async () => {
  server = await serve(root);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// The dark (label) pixels of a rectangle of the page: tells two labels of a button apart.
function darkIn(shot, rect) {
  return Math.round(share(shot, kPage, rect, (r, g, b) => r < 100 && g < 120 && b < 120) * 1000);
}

// A game page opened after another address, so that going back can leave it.
async function openAfterBlank(context) {
  const game = new GamePage(await context.newPage(), kPhone);
  await game.page.goto('about:blank');
  await game.load(server.url);
  return game;
}

// The back gesture: the browser's history goes back one entry; the game answers with "back".
async function goBack(game) {
  const answer = game.next((e) => e.ev === 'back');
  await game.page.goBack({ timeout: 3000 }).catch(() => null);
  return (await game.within(answer, 3000, 'the game\'s answer to the back gesture')).taken;
}

test('the back gesture closes the panel, leaves a game for the menu, and on the menu the page', async () => {
  const context = await browser.newContext(kPhone);
  try {
    const game = await openAfterBlank(context);
    await openLevel(game, 1);
    const menu = game.next((e) => e.ev === 'scene' && e.name === 'FirstScene');
    assert.equal(await goBack(game), true, 'in a game the gesture is the back button');
    await game.within(menu, 5000, 'the menu after the back gesture in a game');
    assert.match(game.page.url(), /127\.0\.0\.1/, 'the page stays');

    await pause(500);
    await game.tap(...kQuest);
    await pause(700);
    assert.ok(levelButtonIsOpen(game, await game.pixels(), 1), 'the level grid is open');
    assert.equal(await goBack(game), true, 'over a panel the gesture closes it');
    await pause(700);
    const after = await game.pixels();
    assert.ok(!levelButtonIsOpen(game, after, 1), 'the level grid is closed');
    assert.ok(share(after, game.view(), [0.25, 0.42, 0.75, 0.48], isWhite) > 0.3, 'the menu shows');

    assert.equal(await goBack(game), false, 'on the menu the game has no step back');
    await game.page.waitForURL('about:blank', { timeout: 5000 });
    assert.deepEqual(game.storeErrors, [], 'leaving a game is no store error');
  } finally {
    await context.close();
  }
});

// Two back gestures with no touch between them: the browser's back skips what a page added to
// its history without a gesture, so each step must leave on top the entry the last tap made.
test('two back gestures with no tap between take two steps back, and the page stays', async () => {
  const context = await browser.newContext(kPhone);
  try {
    const game = await openAfterBlank(context);
    await game.tap(...kSettings, kPage);
    await pause(800);
    await game.tap(...kAbout, kPage);  // About, over Settings
    await pause(800);
    const entry = () => game.page.evaluate(() => [history.state, history.length]);
    const made = await entry();
    assert.equal(made[0]?.page, 'tickshot', 'the tap made the page\'s entry');
    for (const step of ['About', 'Settings']) {
      assert.equal(await goBack(game), true, `the gesture closes ${step}`);
      await game.page.waitForFunction(() => history.state?.page === 'tickshot', null, { timeout: 3000 });
      assert.deepEqual(await entry(), made, 'the entry the tap made is on top again, and no other was added');
      assert.match(game.page.url(), /127\.0\.0\.1/, 'the page stays');
    }
    assert.equal(await goBack(game), false, 'on the menu the game has no step back');
    await game.page.waitForURL('about:blank', { timeout: 5000 });
  } finally {
    await context.close();
  }
});

test('two tabs: the one that closes last keeps the progress of the other', async () => {
  const context = await browser.newContext(kPhone);
  try {
    const a = await GamePage.open(context, kPhone, server.url);
    const b = await GamePage.open(context, kPhone, server.url);
    const saved = (game) => game.page.waitForFunction(() => Module.tickshotSaved(), null, { timeout: 5000 });
    await a.page.bringToFront();  // the player goes back to the first tab
    await openLevel(a, 1);
    await solveLevelOne(a);
    await saved(a);
    // b goes to the background and comes back (its write-back and its look at the stored copy),
    // makes a write of its own, then closes: the older copy it started from replaces nothing.
    await b.page.bringToFront();
    await b.tap(...kSettings, kPage);
    await pause(800);
    const soundOn = darkIn(await b.pixels(), kSoundButton);
    await b.tap(...kSound, kPage);
    await pause(300);
    const soundOff = darkIn(await b.pixels(), kSoundButton);
    assert.notEqual(soundOn, soundOff, 'the sound button shows its new setting');
    await saved(b);
    await b.page.close({ runBeforeUnload: true });
    await a.page.close({ runBeforeUnload: true });

    const c = await GamePage.open(context, kPhone, server.url);
    await c.tap(...kSettings, kPage);
    await pause(800);
    assert.equal(darkIn(await c.pixels(), kSoundButton), soundOff, 'the second tab\'s sound setting is kept');
    await c.page.goBack();
    await pause(700);
    const grid = await openLevel(c, 2);
    assert.ok(levelButtonIsOpen(c, grid, 2), 'level 2 is open: the first tab\'s solve is kept');
    assert.deepEqual([...a.storeErrors, ...b.storeErrors, ...c.storeErrors], []);
  } finally {
    await context.close();
  }
});

test('the page is installable, and a second visit starts offline from its cache', async () => {
  const profile = mkdtempSync(join(tmpdir(), 'tickshot-profile-'));
  const context = await launchProfile(profile, kPhone);
  try {
    const game = await GamePage.open(context, kPhone, server.url);
    const cdp = await context.newCDPSession(game.page);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest reads without errors');
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.display, 'standalone');
    assert.equal(parsed.orientation, 'portrait');
    for (const [size, purpose] of [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']])
      assert.ok(parsed.icons.some((i) => i.sizes === size && i.purpose === purpose), `${size} ${purpose} icon`);
    // The service worker takes the page after its first frame and caches it.
    await game.page.waitForFunction(async () => {
      const ready = await navigator.serviceWorker.ready;
      return !!ready.active && !!navigator.serviceWorker.controller;
    }, null, { timeout: 20000 });
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'chromium finds the page installable');
    await game.page.waitForFunction(() => Module.tickshotSoundsKept, null, { timeout: 10000 });

    await context.setOffline(true);
    const fromCache = [];
    game.page.on('response', (r) => fromCache.push(r.fromServiceWorker()));
    await game.reload();
    assert.ok(fromCache.length > 0 && fromCache.every(Boolean), 'every file came from the cache');
    const sounds = await game.page.evaluate(() => ({ cached: Module.tickshotSoundsCached, clips: Module.tickshotClips }));
    assert.ok(sounds.cached, 'the sounds kept on the first visit are read, not made again');
    assert.ok(sounds.clips.includes('sounds/button.wav'), `the kept sounds: ${sounds.clips}`);
    await openLevel(game, 1);
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

test('?level=N alone plays quest level N', async () => {
  const context = await browser.newContext(kPhone);
  try {
    const game = new GamePage(await context.newPage(), kPhone);
    const playing = game.next((e) => e.ev === 'state' && e.to === 'Playing');
    await game.page.goto(server.url + '?events=1&level=3');
    await game.within(playing, 20000, 'play of the level named in the address');
    assert.equal(game.events.find((e) => e.ev === 'scene').name, 'GameScene');
    const levels = readFileSync(join(here, '../../Assets/_Zendrival/Resources/LevelsData.json'), 'utf8');
    const three = JSON.parse(levels.split(';')[2]);
    const at = (x, y) => `${x.toFixed(2)},${y.toFixed(2)}`;
    const placed = game.events.filter((e) => e.ev === 'clock').map((e) => at(e.x, e.y)).sort();
    assert.deepEqual(placed, three.listClockData.map((c) => at(c.position.x, c.position.y)).sort());
  } finally {
    await context.close();
  }
});

// A build whose identity names real pages: the links show in Settings.
const kAppInfo = { APP_NAME: 'My Game', FACEBOOK_ID: 'mygame', TWITTER_NAME: 'mygame',
                   SUPPORT_EMAIL: 'help@example.org' };

test('links open through the page, and Share hands the picture to the share sheet or a download', async () => {
  const context = await browser.newContext({ ...kPhone, acceptDownloads: true });
  try {
    await context.addInitScript((info) => {
      window.Module = { onRuntimeInitialized() {
        FS.writeFile('/Assets/_Zendrival/Resources/AppInfo.json', JSON.stringify(info));
      } };
      window.opened = [];
      window.open = (url, target, features) => { window.opened.push({ url, target, features }); return null; };
      window.shared = [];
      navigator.canShare = (data) => !!data.files;
      navigator.share = async (data) => {
        const file = data.files[0];
        window.shared.push({ name: file.name, type: file.type, text: data.text,
                             head: [...new Uint8Array(await file.arrayBuffer()).slice(1, 4)] });
      };
    }, kAppInfo);
    const game = await GamePage.open(context, kPhone, server.url);
    await game.tap(...kSettings, kPage);
    await pause(800);
    await game.tap(...kContact, kPage);
    await game.tap(...kFacebook, kPage);
    await game.page.waitForFunction(() => window.opened.length === 2, null, { timeout: 3000 });
    const [mail, page] = await game.page.evaluate(() => window.opened);
    assert.match(mail.url, /^mailto:help@example\.org\?subject=My%20Game%20%5b[^%]+%5d%20Support&body=$/);
    assert.match(page.url, /^https:\/\/[^/]+\/mygame$/);
    assert.deepEqual([page.target, page.features], ['_blank', 'noopener']);

    await game.page.goBack();  // the panel closes
    await pause(700);
    await openLevel(game, 1);
    await solveLevelOne(game);
    await pause(1200);  // the end panel comes up
    // The game says what the browser did with the picture, never a folder of the page's own.
    const told = () => game.next((e) => e.ev === 'notice');
    let notice = told();
    await game.tap(...kShare, kPage);
    await game.page.waitForFunction(() => window.shared.length === 1, null, { timeout: 5000 });
    const [sheet] = await game.page.evaluate(() => window.shared);
    assert.deepEqual({ ...sheet, text: undefined },
                     { name: 'screenshot.png', type: 'image/png', text: undefined, head: [0x50, 0x4e, 0x47] });
    assert.match(sheet.text, /level 1 in My Game/);
    assert.equal((await game.within(notice, 5000, 'the notice of the share')).text, 'The picture was shared');

    // A browser that shares no files: the picture is downloaded, and the game says so.
    await game.page.evaluate(() => { navigator.canShare = () => false; });
    const download = game.page.waitForEvent('download', { timeout: 5000 });
    notice = told();
    await game.tap(...kShare, kPage);
    const name = (await download).suggestedFilename();
    assert.match(name, /^screenshot(-\d+)?\.png$/);
    assert.equal((await game.within(notice, 5000, 'the notice of the download')).text,
                 `The picture was downloaded: ${name}`);
    const notices = game.events.filter((e) => e.ev === 'notice').map((e) => e.text);
    assert.ok(!notices.some((text) => /Pictures|saved in/.test(text)), JSON.stringify(notices));
    assert.deepEqual(game.storeErrors, []);
  } finally {
    await context.close();
  }
});

test('the Full screen button takes the page to full screen on the first tap', async () => {
  const context = await browser.newContext(kPhone);
  try {
    const game = await GamePage.open(context, kPhone, server.url);
    await game.tap(0.138, 0.047, kPage);
    await game.page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 3000 });
    await game.tap(0.138, 0.047, kPage);
    await game.page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 3000 });
  } finally {
    await context.close();
  }
});

test('a store that refuses writes is one notice, clear of the buttons, that goes away', async () => {
  const context = await browser.newContext(kPhone);
  try {
    await context.addInitScript(() => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    const game = await GamePage.open(context, kPhone, server.url);
    await game.tap(...kSettings, kPage);
    await pause(800);
    for (let i = 0; i < 3; ++i) {
      await game.tap(...kSound, kPage);
      await pause(300);
    }
    const notice = game.page.locator('#notice');
    await notice.waitFor({ state: 'visible', timeout: 3000 });
    const text = await notice.innerText();
    assert.match(text, /^progress could not be saved: IndexedDB \/prefs: The quota has been exceeded\.$/);
    // Clear of the top band (Full screen, the star counter, the game's back button) and of the
    // Shoot button, on the tallest and the shortest phone page.
    for (const viewport of [kPhone.viewport, { width: 360, height: 640 }]) {
      await game.page.setViewportSize(viewport);
      const box = await notice.boundingBox();
      const view = new GamePage(game.page, { ...kPhone, viewport });
      const [, shootTop] = view.point(0.5, 0.88, view.bottomView());
      // The top band: 190 of the canvas's 1080 units of width, from the canvas's top edge.
      const { height } = viewport;
      const canvasTop = (height - Math.min(height, (view.view().w * 22) / 9)) / 2;
      const topBand = canvasTop + (view.view().w * 190) / 1080;
      assert.ok(box.y >= topBand && box.y + box.height <= shootTop,
                `the notice (${box.y}..${box.y + box.height}) stays between ${topBand} and ${shootTop}`);
    }
    await notice.waitFor({ state: 'hidden', timeout: 10000 });
  } finally {
    await context.close();
  }
});

test('the buttons at the screen\'s edges keep clear of a notch', async () => {
  const context = await browser.newContext(kPhone);
  try {
    const game = await GamePage.open(context, kPhone, server.url);
    // Full screen's button, 47 px lower (a notch's inset), in the top-left corner.
    const band = [0.04, 74 / 844, 0.24, 98 / 844];
    const light = (r, g, b) => r > 200 && g > 200 && b > 200;
    const before = share(await game.pixels(), kPage, band, light);
    await game.page.addStyleTag({ content: '#insets { padding: 47px 0 34px 0 !important; }' });
    await game.page.evaluate(() => Module.tickshotSendInsets());
    await pause(300);
    const after = share(await game.pixels(), kPage, band, light);
    assert.ok(before < 0.2 && after > 0.6, `the button moved below the notch: ${before} -> ${after}`);
  } finally {
    await context.close();
  }
});

test('the page carries its fonts, the display face whole, and serves their licences', async () => {
  const context = await browser.newContext(kPhone);
  try {
    const game = await GamePage.open(context, kPhone, server.url);
    const sizes = await game.page.evaluate(() => Object.fromEntries(
      ['comfortaa/Comfortaa-Bold.ttf', 'dejavu/DejaVuSans.ttf', 'dejavu/DejaVuSans-Bold.ttf'].map((font) => {
        const found = FS.analyzePath('/usr/share/fonts/truetype/' + font);
        return [font, found.exists ? found.object.usedBytes : 0];
      })));
    const whole = (path) => readFileSync(path).length;
    assert.equal(sizes['comfortaa/Comfortaa-Bold.ttf'], whole('/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf'));
    assert.ok(sizes['dejavu/DejaVuSans.ttf'] > 0, 'the text face is there');
    assert.equal(sizes['dejavu/DejaVuSans-Bold.ttf'], 0, 'the display face takes the bold text');
    for (const [file, words] of [['Comfortaa.txt', /SIL OPEN FONT LICENSE/], ['DejaVu.txt', /Bitstream Vera/]]) {
      const text = await game.page.evaluate(async (url) => (await fetch(url)).text(), `licences/${file}`);
      assert.match(text, words, file);
    }
  } finally {
    await context.close();
  }
});
