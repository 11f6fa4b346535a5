// A link whose fragment holds a share code (#level=CODE) opens the game straight into that
// level, which plays as practice; a damaged code says what is wrong and the menu opens.
//   node --test tests/web/   (needs build/web from scripts/web)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';
import { serve, launch, GamePage, kDesktop } from './Harness.mjs';
import { solveLevelOne } from './Play.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(process.env.TICKSHOT_WEB_ROOT || join(here, '../../build/web'));

// The share code of a record: version 1, the record's CRC-32 (big-endian), the record deflated
// in zlib's format, all in URL-safe base64 without padding.
function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}
function shareCode(record) {
  const bytes = Buffer.from(record, 'utf8');
  const head = Buffer.alloc(5);
  head[0] = 1;
  head.writeUInt32BE(crc32(bytes), 1);
  return Buffer.concat([head, deflateSync(bytes, { level: 9 })]).toString('base64url');
}
const levelOne = readFileSync(join(here, '../../Assets/_Zendrival/Resources/LevelsData.json'), 'utf8')
  .split(';')[0].trim();

let server, browser;
before(async () => {
  server = await serve(root);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('a #level= link opens that level and it plays as practice', async () => {
  const context = await browser.newContext(kDesktop);
  try {
    const game = new GamePage(await context.newPage(), kDesktop);
    const scene = await game.started(
      () => game.page.goto(`${server.url}?events=1#level=${shareCode(levelOne)}`), 'the shared level');
    assert.equal(scene.name, 'GameScene');
    const playing = (e) => e.ev === 'state' && e.to === 'Playing';
    if (!game.events.some(playing)) await game.within(game.next(playing), 10000, 'play');
    assert.ok(game.events.some((e) => e.ev === 'practice'), 'a shared level is practice');
    assert.ok(await solveLevelOne(game) >= 1);
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
  }
});

test('a damaged #level= link says what is wrong and opens the menu', async () => {
  const context = await browser.newContext(kDesktop);
  try {
    const game = new GamePage(await context.newPage(), kDesktop);
    const warnings = [];
    game.page.on('console', (m) => warnings.push(m.text()));
    const code = shareCode(levelOne);
    const scene = await game.started(
      () => game.page.goto(`${server.url}?events=1#level=${code.substring(0, 40)}`), 'the menu');
    assert.equal(scene.name, 'FirstScene');
    assert.ok(warnings.some((w) => w.includes("the link's level cannot be played: share code: truncated")),
              warnings.join('\n'));
  } finally {
    await context.close();
  }
});
