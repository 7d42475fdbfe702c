import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createRenderScheduler, focusKey, keepFocusAcross } from './render-scheduler.ts';
import { makeDom } from './test-dom.ts';

test('requests render once per frame, never while hidden, and the pending one runs on showing', async () => {
  const dom = makeDom();
  let renders = 0;
  const scheduler = createRenderScheduler(() => renders++, { document: dom.document });
  scheduler.request();
  scheduler.request();
  assert.equal(renders, 0);
  await dom.frames();
  assert.equal(renders, 1);

  let visibility = 'hidden';
  Object.defineProperty(dom.document, 'visibilityState', {
    configurable: true,
    get: () => visibility,
  });
  scheduler.request();
  await dom.frames();
  assert.equal(renders, 1);
  visibility = 'visible';
  dom.document.dispatchEvent(new dom.window.Event('visibilitychange'));
  assert.equal(renders, 2);

  scheduler.request();
  scheduler.flush();
  assert.equal(renders, 3);
  scheduler.dispose();
  scheduler.request();
  await dom.frames();
  assert.equal(renders, 3);
});

test('with the leading option the first request renders at once, the rest at the frame', async () => {
  const dom = makeDom();
  let renders = 0;
  const scheduler = createRenderScheduler(() => renders++, {
    document: dom.document,
    leading: true,
  });
  scheduler.request();
  assert.equal(renders, 1);
  scheduler.request();
  scheduler.request();
  assert.equal(renders, 1);
  await dom.frames();
  assert.equal(renders, 2);
});

test('focus keys use the id, else the tag and identifying attributes in a stable order', () => {
  const dom = makeDom(
    '<div id="app"><button id="go"></button><button data-action="mail.reply" class="x" data-message-id="7" aria-label="Répondre"></button></div>',
  );
  const [withId, withoutId] = [...dom.app.querySelectorAll('button')];
  assert.equal(focusKey(withId as Element), '#go');
  assert.equal(
    focusKey(withoutId as Element),
    'button|aria-label="Répondre"|data-action="mail.reply"|data-message-id="7"',
  );
});

test('the focus returns to the re-rendered control, or to a new autofocus element', () => {
  const dom = makeDom('<div id="app"></div>');
  const view = (extra = '') => `<input name="q"><button data-action="save">OK</button>${extra}`;
  dom.app.innerHTML = view();
  (dom.app.querySelector('[data-action="save"]') as HTMLElement).focus();
  keepFocusAcross(dom.app, () => (dom.app.innerHTML = view()));
  assert.equal(dom.document.activeElement?.getAttribute('data-action'), 'save');

  keepFocusAcross(dom.app, () => (dom.app.innerHTML = view('<input autofocus name="code">')));
  assert.equal(dom.document.activeElement?.getAttribute('name'), 'code');

  // A render that moves the focus itself keeps it where it went.
  keepFocusAcross(dom.app, () => {
    dom.app.innerHTML = view('<input autofocus name="code">');
    (dom.app.querySelector('[name="q"]') as HTMLElement).focus();
  });
  assert.equal(dom.document.activeElement?.getAttribute('name'), 'q');
});
