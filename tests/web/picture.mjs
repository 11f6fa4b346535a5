// The README's picture of the game in a phone-sized browser: level 1 of Quest, on its field.
//   node tests/web/picture.mjs OUT.png     (needs build/web)
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch, GamePage, kPhone } from './Harness.mjs';

const out = resolve(process.argv[2] || 'web-phone.png');
const root = resolve(join(dirname(fileURLToPath(import.meta.url)), '../../build/web'));
const options = { ...kPhone, deviceScaleFactor: 2 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = await serve(root);
const browser = await launch();
try {
  const context = await browser.newContext(options);
  const game = await GamePage.open(context, options, server.url);
  await game.tap(0.5, 0.452);  // Quest
  await sleep(700);
  const playing = game.next((e) => e.ev === 'state' && e.to === 'Playing');
  await game.tap(0.24, 0.329);  // level 1
  await game.within(playing, 8000, 'play of level 1');
  await sleep(700);
  await game.page.screenshot({ path: out });
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
  await server.close();
}
