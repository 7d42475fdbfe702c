import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  animateSpring,
  attachDrag,
  createSpring,
  createVelocityTracker,
  nearestSnapPoint,
  projectMomentum,
  rubberband,
} from './motion.ts';
import { makeDom } from './test-dom.ts';

test('the spring settles on its target without overshoot, and jumps with reduced motion', () => {
  const spring = createSpring({ from: 0, to: 100, reducedMotion: false });
  let max = 0;
  let seconds = 0;
  while (!spring.state.done && seconds < 5) {
    max = Math.max(max, spring.step(1 / 60).value);
    seconds += 1 / 60;
  }
  assert.equal(spring.state.value, 100);
  assert.ok(max <= 100.01, `overshoot ${max}`);
  assert.ok(seconds > 0.3 && seconds < 2, `settled after ${seconds}s`);
  const reduced = createSpring({ from: 0, to: 40, reducedMotion: true });
  assert.deepEqual(reduced.state, { value: 40, velocity: 0, target: 40, done: true });
});

test('momentum, rubber band and snap points follow their formulas', () => {
  assert.ok(Math.abs(projectMomentum(1000) - 499) < 1e-9);
  assert.ok(Math.abs(rubberband(100, 400) - (100 * 400 * 0.55) / (400 + 55)) < 1e-9);
  assert.ok(rubberband(-100, 400) < 0);
  assert.equal(nearestSnapPoint(130, [0, 100, 300]), 100);
  assert.throws(() => nearestSnapPoint(1, []), {
    message: 'nearestSnapPoint : aucun point d’accroche',
  });
});

test('velocity uses the samples of the last 100 ms', () => {
  const tracker = createVelocityTracker();
  tracker.add(0, 0);
  tracker.add(500, 50);
  tracker.add(510, 200);
  tracker.add(530, 220);
  assert.equal(tracker.velocity(), 1000);
});

test('a drag starts after 10 px along its axis and ends with position and velocity', () => {
  const dom = makeDom('<div id="app"><div id="sheet"></div></div>');
  const sheet = dom.document.getElementById('sheet') as HTMLElement;
  const events: unknown[] = [];
  attachDrag(sheet, {
    origin: () => 200,
    onStart: () => events.push('start'),
    onMove: (p) => events.push(p),
    onEnd: (end) => events.push(end.position),
  });
  dom.pointer(sheet, 'pointerdown', { clientY: 50 });
  dom.pointer(sheet, 'pointermove', { clientY: 55 });
  dom.pointer(sheet, 'pointermove', { clientY: 70 });
  dom.pointer(sheet, 'pointerup', { clientY: 70 });
  assert.deepEqual(events, ['start', 220, 220]);
});

test('animation frames advance the spring by the real time, at most 64 ms a frame', () => {
  const frames: ((now: number) => void)[] = [];
  const win = {
    requestAnimationFrame: (callback: (now: number) => void) => frames.push(callback),
    cancelAnimationFrame: () => undefined,
  };
  const spring = createSpring({ from: 0, to: 100, reducedMotion: false });
  const values: number[] = [];
  animateSpring(spring, (state) => values.push(state.value), win);
  frames.shift()?.(1000); // first frame: no time has passed
  frames.shift()?.(2000); // a long stall counts as 64 ms only
  const reference = createSpring({ from: 0, to: 100, reducedMotion: false }).step(0.064).value;
  assert.deepEqual(values, [0, reference]);
});
