import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { makeDom, type TestDom } from '@voldrane/ui-socle/test-dom';
import { createRenderHost } from '../host/render-host.ts';
import { MessageListController } from './controller.ts';
import { numbered, scriptedAgent } from './scripted-agent.ts';
import type { MessageSummary } from './summary.ts';
import { FRENCH_LIST_LOCALE } from './texts.ts';
import { contextMenuPlace, displayNames, messageListView, rowDate } from './view.ts';

let dom: TestDom | null = null;
afterEach(async () => {
  await dom?.close();
  dom = null;
});

const now = new Date(2026, 5, 1, 14);
const view = { locale: FRENCH_LIST_LOCALE, now };

async function controllerWith(messages: MessageSummary[], settings: Record<string, unknown> = {}) {
  const agent = scriptedAgent({ acc: { INBOX: messages, Archives: [] } });
  const controller = new MessageListController({
    agent: agent.client,
    accounts: [{ id: 'acc', email: 'moi@cabinet.fr' }],
    accountId: 'acc',
    folders: {
      acc: [
        { path: 'INBOX', specialUse: 'inbox' },
        { path: 'Archives', specialUse: 'archive' },
      ],
    },
    initialFolderPath: 'INBOX',
    settingsService: { getSettings: async () => settings, updateSettings: async () => undefined },
    now: () => now,
    sleep: async () => undefined,
  });
  await controller.load();
  return { controller, agent };
}

test('rows are escaped, keyed by message id and carry no style attribute', async () => {
  const hostile: MessageSummary = {
    id: 'x"1',
    from: '"<img src=x onerror=alert(1)>" <evil@x.fr>',
    subject: '<script>alert(1)</script>',
    snippet: 'Voir <https://tracker.example/a> ====== fin',
    date: new Date(2026, 5, 1, 13, 5).toISOString(),
    seen: false,
  };
  const { controller } = await controllerWith([hostile, ...numbered(2)]);
  dom = makeDom();
  const html = messageListView(controller.getModel(), view);
  dom.app.innerHTML = html;
  const rows = dom.app.querySelectorAll('li[data-component="message-row"]');
  assert.equal(rows.length, 3);
  assert.equal(rows[0]!.getAttribute('data-message-id'), 'x"1');
  assert.equal(dom.app.querySelector('script, img'), null);
  assert.equal(dom.app.querySelector('[style]'), null);
  assert.equal(
    rows[0]!.querySelector('[data-role="subject"]')!.textContent,
    '<script>alert(1)</script>',
  );
  assert.equal(rows[0]!.querySelector('[data-role="snippet"]')!.textContent, 'Voir fin');
  assert.equal(rows[0]!.querySelector('time')!.textContent, '13:05');
});

test('a redraw through the render host keeps the row nodes and the list scroll', async () => {
  const { controller } = await controllerWith(numbered(30));
  dom = makeDom();
  const host = createRenderHost(dom.app, { motion: () => false });
  host.innerHTML = messageListView(controller.getModel(), view);
  const scroll = dom.app.querySelector('[data-role="messages-pane-scroll"]') as HTMLElement;
  scroll.scrollTop = 120;
  const before = dom.app.querySelector('[data-message-id="m5"]');
  await controller.runAction('message.select', {
    getAttribute: (name: string) => (name === 'data-message-id' ? 'm5' : null),
  });
  host.innerHTML = messageListView(controller.getModel(), view);
  const after = dom.app.querySelector('li[data-message-id="m5"]');
  assert.equal(after, before);
  assert.equal(after!.getAttribute('aria-selected'), 'true');
  assert.equal(
    (dom.app.querySelector('[data-role="messages-pane-scroll"]') as HTMLElement).scrollTop,
    120,
  );
  host.dispose();
});

test('headings by date with their counts, and the empty texts', async () => {
  const messages: MessageSummary[] = [
    { id: 'a', snippet: 'a', date: new Date(2026, 5, 1, 8).toISOString() },
    { id: 'b', snippet: 'b', date: new Date(2026, 4, 31, 8).toISOString() },
    { id: 'c', snippet: 'c', date: new Date(2026, 3, 2, 8).toISOString() },
  ];
  const { controller } = await controllerWith(messages, { sorting: { groupByDate: true } });
  dom = makeDom();
  dom.app.innerHTML = messageListView(controller.getModel(), view);
  const headings = [...dom.app.querySelectorAll('[data-role="list-heading"]')].map((h) =>
    h.textContent!.replace(/\s+/g, ' ').trim(),
  );
  assert.deepEqual(headings, ['Aujourd’hui 1', 'Hier 1', 'avril 2026 1']);
  // Rows sit in the list box itself, with nothing between them and it.
  const big = await controllerWith(numbered(23));
  dom.app.innerHTML = messageListView(big.controller.getModel(), view);
  assert.equal(
    dom.app.querySelectorAll(
      '[data-role="messages-pane-scroll"][role="listbox"] > li[data-component="message-row"]',
    ).length,
    23,
  );
  await controller.runAction('messageList.filter', { getAttribute: () => 'flagged' });
  dom.app.innerHTML = messageListView(controller.getModel(), view);
  assert.equal(
    dom.app.querySelector('[data-role="messages-empty"]')!.textContent,
    'Aucun message ne correspond à ce filtre.',
  );
  const empty = await controllerWith([]);
  dom.app.innerHTML = messageListView(empty.controller.getModel(), view);
  assert.equal(
    dom.app.querySelector('[data-role="messages-empty"]')!.textContent,
    'Aucun message dans ce dossier.',
  );
});

test('sender names, dates and the clamped context menu', () => {
  assert.equal(displayNames('"Dr Roy" <roy@x.fr>, b@y.fr'), 'Dr Roy, b@y.fr');
  assert.equal(
    displayNames('"Dupont, Marc (Dr)" <m@x.fr>, "Cabinet \\"Tilleuls\\"" <c@x.fr>'),
    'Dupont, Marc (Dr), Cabinet "Tilleuls"',
  );
  assert.equal(
    displayNames('"banque@sure.fr" <pirate@x.ru>'),
    '"banque@sure.fr" <pirate@x.ru>',
    'a name hiding another address is shown whole',
  );
  const cases: [Date, string][] = [
    [new Date(2026, 4, 31, 10), 'hier'],
    [new Date(2026, 4, 28, 10), 'jeudi'],
    [new Date(2026, 3, 2, 10), '02/04/2026'],
  ];
  for (const [d, text] of cases) assert.equal(rowDate(d.toISOString(), now, 'fr').text, text);
  assert.deepEqual(contextMenuPlace(900, 700, 7, 2), {
    left: 'max(0px, min(900px, calc(100vw - 15rem)))',
    top: 'max(0px, min(700px, calc(100vh - 17.1rem)))',
  });
});
