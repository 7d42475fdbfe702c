import assert from 'node:assert/strict';
import { test } from 'node:test';
import { bindNoticeBubbles, NOTICE_BUBBLE_AUTO_HIDE_MS } from './notice-bubbles.ts';
import { bindBusyIndicator, pickBusyTaskName } from './busy-indicator.ts';
import { makeDom, showKey, sized } from './test-dom.ts';

const SELECTOR = '[data-role="notice"]';
const tick = () => new Promise<void>((resolve) => queueMicrotask(resolve));

test('a success notice without buttons leaves after 6 s; an alert stays and offers a report', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const dom = makeDom(`<div id="app">
    <p data-role="notice" role="status" id="ok">Brouillon enregistré</p>
    <p data-role="notice" role="alert" id="ko">Envoi impossible</p>
    <p data-role="notice" role="status" id="undo">Message supprimé <button>Annuler</button></p></div>`);
  bindNoticeBubbles(dom.app, { selector: SELECTOR, translate: showKey });
  const get = (id: string) => dom.document.getElementById(id) as HTMLElement;
  assert.ok(get('ok').hasAttribute('data-vd-bubble'));
  const close = get('ok').querySelector('[data-role="notice-bubble-close"]');
  assert.equal(close?.getAttribute('aria-label'), 'socle.notice.close');
  const report = get('ko').querySelector('[data-role="notice-bubble-report"]');
  assert.equal(report?.getAttribute('data-action'), 'app.diagnostics.open');
  assert.equal(report?.textContent, 'socle.notice.report');
  t.mock.timers.tick(NOTICE_BUBBLE_AUTO_HIDE_MS - 1);
  assert.equal(get('ok').hidden, false);
  t.mock.timers.tick(1);
  assert.equal(get('ok').hidden, true);
  assert.equal(get('ko').hidden, false);
  assert.equal(get('undo').hidden, false);
});

test('a closed notice stays hidden while present, and shows again after it left the page', async () => {
  const dom = makeDom(
    '<div id="app"><p data-role="notice" role="alert">Connexion perdue</p></div>',
  );
  bindNoticeBubbles(dom.app, { selector: SELECTOR, translate: showKey });
  (dom.app.querySelector('[data-role="notice-bubble-close"]') as HTMLElement).click();
  assert.equal((dom.app.querySelector(SELECTOR) as HTMLElement).hidden, true);
  // The view redraws the same notice: still closed.
  dom.app.innerHTML = '<p data-role="notice" role="alert">Connexion perdue</p>';
  await tick();
  assert.equal((dom.app.querySelector(SELECTOR) as HTMLElement).hidden, true);
  dom.app.innerHTML = '';
  await tick();
  dom.app.innerHTML = '<p data-role="notice" role="alert">Connexion perdue</p>';
  await tick();
  assert.equal((dom.app.querySelector(SELECTOR) as HTMLElement).hidden, false);
});

test('visible bubbles stack from the bottom, newest lowest, 8 px apart', async () => {
  const dom = makeDom('<div id="app"><p data-role="notice" role="alert" id="a">A</p></div>');
  sized(dom.document.getElementById('a') as Element, 300, 40);
  bindNoticeBubbles(dom.app, { selector: SELECTOR, translate: showKey });
  dom.app.insertAdjacentHTML('beforeend', '<p data-role="notice" role="alert" id="b">B</p>');
  sized(dom.document.getElementById('b') as Element, 300, 30);
  await tick();
  const offset = (id: string) =>
    (dom.document.getElementById(id) as HTMLElement).style.getPropertyValue('--vd-bubble-offset');
  assert.equal(offset('b'), '0px');
  assert.equal(offset('a'), '38px');
});

test('the busy bubble shows only past 400 ms and names the task the user started', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const dom = makeDom(
    `<div id="app"><button data-action="mail.send" id="send">Envoyer</button><button data-action="sync" id="sync" aria-label="Synchroniser">↻</button></div>`,
  );
  bindBusyIndicator(dom.app, showKey);
  const send = dom.document.getElementById('send') as HTMLElement;
  send.click();
  send.setAttribute('aria-busy', 'true');
  await tick();
  t.mock.timers.tick(300);
  send.removeAttribute('aria-busy');
  await tick();
  t.mock.timers.tick(500);
  assert.equal(
    dom.app.querySelector('[data-vd-busy-bubble]'),
    null,
    'a 300 ms action shows nothing',
  );

  send.setAttribute('aria-busy', 'true');
  (dom.document.getElementById('sync') as HTMLElement).setAttribute('aria-busy', 'true');
  await tick();
  t.mock.timers.tick(400);
  const bubble = dom.app.querySelector('[data-vd-busy-bubble]');
  assert.equal(bubble?.getAttribute('role'), 'status');
  assert.equal(bubble?.textContent, 'socle.busy{"task":"Envoyer"}');
  send.removeAttribute('aria-busy');
  (dom.document.getElementById('sync') as HTMLElement).removeAttribute('aria-busy');
  await tick();
  assert.equal(dom.app.querySelector('[data-vd-busy-bubble]'), null);
});

test('the task named is the user’s, else the only busy one, else none', () => {
  const dom = makeDom(
    '<div id="app"><button id="a" title="  Relever   le courrier ">x</button><button id="b">Indexer</button></div>',
  );
  const a = dom.document.getElementById('a') as Element;
  const b = dom.document.getElementById('b') as Element;
  assert.equal(pickBusyTaskName([a], null), 'Relever le courrier');
  assert.equal(pickBusyTaskName([a, b], null), null);
  assert.equal(pickBusyTaskName([a, b], { action: 'x', element: b }), 'Indexer');
});

test('a product may route the busy text to its status bar instead of a bubble', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const dom = makeDom(
    '<div id="app"><button id="b" aria-busy="true" aria-label="Relever">↻</button></div>',
  );
  const reports: (string | null)[] = [];
  bindBusyIndicator(dom.app, showKey, { report: (text) => reports.push(text) });
  t.mock.timers.tick(400);
  (dom.document.getElementById('b') as HTMLElement).removeAttribute('aria-busy');
  await tick();
  assert.deepEqual(reports, ['socle.busy{"task":"Relever"}', null]);
  assert.equal(dom.app.querySelector('[data-vd-busy-bubble]'), null);
});
