import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createPaintMarks, FIRST_ROWS_MARK, MAIL_SCREEN_MARK } from './paint-marks.ts';

/** A window whose frames run when asked, recording the marks set. */
function fakeWindow() {
  const marks: string[] = [];
  const frames: (() => void)[] = [];
  return {
    marks,
    drawFrame: async () => {
      for (const frame of frames.splice(0)) frame();
      // The mark waits for the task queued after the frame.
      await new Promise((resolve) => setTimeout(resolve, 20));
    },
    win: {
      requestAnimationFrame: (callback: () => void) => frames.push(callback),
      performance: { mark: (name: string) => void marks.push(name) },
    } as unknown as Window,
  };
}

const showing = (...present: string[]) =>
  ({
    querySelector: (selector: string) =>
      present.some((p) => selector.includes(p)) ? ({} as Element) : null,
  }) as unknown as Element;

test('each mark is set once, after the frame that first shows its content', async () => {
  const { marks, drawFrame, win } = fakeWindow();
  const paint = createPaintMarks(win);
  paint.check(showing());
  await drawFrame();
  assert.deepEqual(marks, [], 'the loading screen sets nothing');
  paint.check(showing('account-setup'));
  assert.deepEqual(marks, [], 'not before the frame is drawn');
  await drawFrame();
  assert.deepEqual(marks, [MAIL_SCREEN_MARK]);
  paint.check(showing('message-row'));
  paint.check(showing('message-row'));
  await drawFrame();
  assert.deepEqual(marks, [MAIL_SCREEN_MARK, FIRST_ROWS_MARK]);
  paint.check(showing('message-row'));
  await drawFrame();
  assert.deepEqual(marks, [MAIL_SCREEN_MARK, FIRST_ROWS_MARK]);
});

test('rows shown first set both marks', async () => {
  const { marks, drawFrame, win } = fakeWindow();
  createPaintMarks(win).check(showing('message-row'));
  await drawFrame();
  assert.deepEqual(marks.sort(), [FIRST_ROWS_MARK, MAIL_SCREEN_MARK].sort());
});
