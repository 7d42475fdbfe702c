import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { makeDom, type TestDom } from '@voldrane/ui-socle/test-dom';
import { keyPlace } from '../commands/dispatcher.ts';
import { pressOnBodyFrame } from './message-frames.ts';

let dom: TestDom | null = null;
afterEach(async () => {
  await dom?.close();
  dom = null;
});

test('a plain key from the shell reaches the page only while a body frame holds the focus', async () => {
  dom = makeDom(
    `<input name="query">
    <iframe data-role="message-html-body" srcdoc="<p>Les consultations reprennent lundi.</p><input name='champ'>"></iframe>`,
  );
  const { document } = dom;
  await dom.frames();
  const frame = document.querySelector('iframe')!;
  const inner = frame.contentDocument!;
  assert.ok(inner.querySelector('input'), 'the frame shows its body');
  const heard: string[] = [];
  document.addEventListener('keydown', (event) => {
    const target = event.target as Element;
    heard.push(`${event.key}${event.shiftKey ? '+shift' : ''} on ${target.tagName.toLowerCase()}`);
  });
  const takesText = (focused: Element) => keyPlace(focused).editable;
  const focus = (where: 'frame' | 'search' | 'field in the frame') => {
    if (where === 'search') document.querySelector<HTMLInputElement>('input')!.focus();
    else {
      frame.focus();
      if (where === 'field in the frame') inner.querySelector('input')!.focus();
      else (inner.activeElement as HTMLElement | null)?.blur?.();
    }
  };
  const cases: [string, 'frame' | 'search' | 'field in the frame', unknown, string | null][] = [
    ['R in the body', 'frame', { key: 'r', shiftKey: false }, 'r on iframe'],
    ['Delete in the body', 'frame', { key: 'Delete', shiftKey: false }, 'Delete on iframe'],
    ['Shift+T in the body', 'frame', { key: 'T', shiftKey: true }, 'T+shift on iframe'],
    ['R in the search box', 'search', { key: 'r', shiftKey: false }, null],
    ['R in a field of the body', 'field in the frame', { key: 'r', shiftKey: false }, null],
    ['no key', 'frame', { shiftKey: false }, null],
    ['a key that is no key name', 'frame', { key: 'x'.repeat(40) }, null],
    ['no payload', 'frame', null, null],
  ];
  for (const [what, where, press, expected] of cases) {
    heard.length = 0;
    focus(where);
    const sent = pressOnBodyFrame(document, press, takesText);
    assert.deepEqual(heard, expected ? [expected] : [], what);
    assert.equal(sent, expected !== null, what);
  }
});
