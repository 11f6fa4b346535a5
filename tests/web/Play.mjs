// Playing the web build through its pages: the points of the game's view the tests tap, the
// first level solved by timing taps from the event stream, the level grid read from its pixels.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { share } from './Harness.mjs';

// Points of the game's portrait view, as fractions of it.
// Where a failed test leaves its picture.
const kBuild = join(dirname(fileURLToPath(import.meta.url)), '../../build');

export const kQuest = [0.5, 0.452];
export const kLevel = { 1: [0.24, 0.329], 2: [0.5, 0.329] };
export const kShoot = [0.5, 0.917];
export const kRetry = [0.5, 0.561];
export const kField = [0.05, 0.2, 0.95, 0.85];

export const isWhite = (r, g, b) => r > 215 && g > 215 && b > 215;
export const isBlack = (r, g, b) => r < 25 && g < 25 && b < 25;

// The colour the camera clears to: the most common one in the field.
export function backgroundOf(shot, view) {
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

export const near = ([r0, g0, b0]) => (r, g, b) =>
  Math.abs(r - r0) < 6 && Math.abs(g - g0) < 6 && Math.abs(b - b0) < 6;

// Shoots level 1's shooting clock at its one target: learns the arrow's phase from each shot
// (its direction and game time in the "shot" event), retries after a miss, and times the next
// tap by the game clock the events carry, corrected by how late or early the last tap landed.
export async function solveLevelOne(game) {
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

export async function openLevel(game, level) {
  await game.tap(...kQuest);
  await new Promise((r) => setTimeout(r, 700));  // the level grid slides in
  const grid = await game.pixels();
  const scene = game.next((e) => e.ev === 'scene' && e.name === 'GameScene');
  const playing = game.next((e) => e.ev === 'state' && e.to === 'Playing');
  await game.tap(...kLevel[level]);
  try {
    await game.within(scene, 8000, `the play scene after a tap on level ${level}`);
  } catch (e) {
    await game.page.screenshot({ path: join(kBuild, `web-test-failed-level-${level}.png`) });
    console.log(JSON.stringify(game.events.filter((e) => e.ev !== "effect")));
    throw e;
  }
  await game.within(playing, 8000, `play of level ${level}`);
  return grid;
}

// A level's button is lit (white) when open, grey when locked.
export function levelButtonIsOpen(game, grid, level) {
  const [fx, fy] = kLevel[level];
  return share(grid, game.view(), [fx - 0.05, fy - 0.02, fx + 0.05, fy + 0.02], isWhite) > 0.5;
}

