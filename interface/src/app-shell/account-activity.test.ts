import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeDom } from '@voldrane/ui-socle/test-dom';
import { createCatalogues, format, translate } from '../i18n/catalogues.ts';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import {
  firstSyncFooter,
  pendingActionsHtml,
  pendingActivities,
  readFirstSync,
  readPendingActions,
  type AccountActions,
} from './account-activity.ts';

const catalogues = createCatalogues({ fr, en }, {});
const t = (key: string, params?: Record<string, string | number>) =>
  format(translate(catalogues, 'fr', key), params);

const action = (id: string, attempts: number, extra = {}) => ({
  id,
  kind: 'send',
  createdAt: '2026-12-14T08:00:00Z',
  attempts,
  subject: `Objet ${id}`,
  ...extra,
});

function box(
  entries: AccountActions[],
  state = { busy: false, confirming: null as string | null },
) {
  const dom = makeDom();
  dom.app.innerHTML = pendingActionsHtml(entries, state, t);
  return dom;
}

test('the box lists the actions tried at least once, with the account when several are involved', async () => {
  const one: AccountActions = {
    accountId: 'a',
    accountName: 'Cabinet',
    actions: [
      action('x', 0),
      action('y', 2, { lastError: 'RecipientsRefused: a@b.example, c@d.example' }),
    ],
  };
  assert.equal(
    pendingActionsHtml(
      [{ ...one, actions: [action('x', 0)] }],
      { busy: false, confirming: null },
      t,
    ),
    '',
  );
  let dom = box([one]);
  assert.equal(dom.app.querySelector('h2')?.textContent, 'Actions en attente sur le serveur (1)');
  assert.equal(dom.app.querySelectorAll('li').length, 1);
  assert.equal(dom.app.querySelector('li span')?.textContent, 'Envoi de « Objet y »');
  assert.equal(
    dom.app.querySelector('[data-role="pending-error"]')?.textContent,
    'Destinataires refusés par le serveur : a@b.example, c@d.example',
  );
  assert.equal(dom.app.textContent?.includes('Cabinet'), false);
  await dom.close();
  dom = box([
    one,
    { accountId: 'b', accountName: 'Hôpital', actions: [action('z', 1, { subject: '' })] },
  ]);
  assert.match(dom.app.textContent ?? '', /Cabinet/);
  assert.match(dom.app.textContent ?? '', /Envoi de « \(sans objet\) »/);
  await dom.close();
});

test('a send waiting for its server says so in words, whatever the raw error', async () => {
  const [read] = readPendingActions([
    action('w', 1, { lastError: 'connect ECONNREFUSED 127.0.0.1:2525', waitingForServer: true }),
  ]);
  const dom = box([{ accountId: 'a', accountName: 'Cabinet', actions: [read!] }]);
  assert.equal(
    dom.app.querySelector('[data-role="pending-error"]')?.textContent,
    "Serveur d'envoi injoignable : le message partira tout seul dès que le serveur répondra.",
  );
  await dom.close();
});

test('abandoning asks for confirmation; a running request disables every button', async () => {
  const entry: AccountActions = {
    accountId: 'a',
    accountName: 'Cabinet',
    actions: [action('y', 1)],
  };
  let dom = box([entry], { busy: false, confirming: 'y' });
  assert.deepEqual(
    [...dom.app.querySelectorAll('button')].map((b) => b.getAttribute('data-action')),
    ['pending-discard-confirm', 'pending-discard-cancel'],
  );
  assert.equal(dom.app.querySelector('button')?.getAttribute('data-action-id'), 'y');
  await dom.close();
  dom = box([entry], { busy: true, confirming: null });
  assert.ok([...dom.app.querySelectorAll('button')].every((b) => b.hasAttribute('disabled')));
  await dom.close();
  const activities = pendingActivities(
    [
      {
        ...entry,
        actions: [action('u', 0), action('v', 3), action('w', 1, { waitingForServer: true })],
      },
    ],
    t,
  );
  assert.deepEqual(
    activities.map((a) => a.state),
    ['running', 'failed', 'running'],
  );
});

test('the word that a send may have been lost reads in full, with only a button to say it was read', async () => {
  const actions = readPendingActions([
    action('y', 1),
    {
      id: 'lost-send',
      kind: 'lost-send',
      createdAt: '2026-12-14T08:00:00Z',
      attempts: 1,
      subject: '',
    },
  ]);
  const dom = box([{ accountId: 'a', accountName: 'Cabinet', actions }]);
  const lost = dom.app.querySelector('li[data-action-id="lost-send"]')!;
  assert.equal(
    lost.querySelector('span')?.textContent,
    "Un message en attente d'envoi a peut-être été perdu : le cache local de ce compte était endommagé et n'a pas pu être relu. Vérifiez les éléments envoyés et renvoyez le message si besoin.",
  );
  assert.deepEqual(
    [...lost.querySelectorAll('button')].map((b) => [b.getAttribute('data-action'), b.textContent]),
    [['pending-discard-confirm', "J'ai compris"]],
  );
  await dom.close();
  assert.match(
    pendingActivities([{ accountId: 'a', accountName: 'Cabinet', actions }], t)[1]!.label,
    /^Un message en attente d'envoi a peut-être été perdu/,
  );
});

test('first synchronisation in the footer', () => {
  const running = readFirstSync({
    state: 'running',
    foldersDone: 2,
    foldersTotal: 9,
    messagesReceived: 40,
  })!;
  const r = firstSyncFooter('a', 'Cabinet', running, t, 'fr');
  assert.equal(
    r.activity?.label,
    'Cabinet : première synchronisation, 2 dossiers sur 9 — 40 messages reçus',
  );
  assert.equal(r.item, null);
  const stopped = readFirstSync({
    state: 'stopped',
    foldersDone: 0,
    foldersTotal: 3,
    messagesReceived: 0,
    reason: 'auth-failed',
    since: '2026-12-14T08:05:00Z',
  })!;
  const s = firstSyncFooter('a', 'Cabinet', stopped, t, 'fr');
  assert.match(
    s.activity?.label ?? '',
    /^Cabinet : synchronisation arrêtée \(identifiants refusés\) depuis \d\d:\d\d$/,
  );
  assert.equal(s.item?.tone, 'error');
  assert.equal(s.item?.action, 'app.firstSync.resume');
  const odd = readFirstSync({ state: 'retrying', reason: 'weird', nextRetryAt: 'x' })!;
  assert.match(firstSyncFooter('a', 'C', odd, t, 'fr').activity?.label ?? '', /erreur inattendue/);
  assert.equal(firstSyncFooter('a', 'C', { ...running, state: 'done' }, t, 'fr').activity, null);
  assert.equal(readFirstSync({ state: 'paused' }), null);
});

test('a first synchronisation held by a full disk says so and what to do, in French and English', () => {
  const held = readFirstSync({
    state: 'retrying',
    foldersDone: 1,
    foldersTotal: 4,
    messagesReceived: 120,
    reason: 'disk-full',
    since: '2026-12-14T08:05:00Z',
  })!;
  const stopped = { ...held, state: 'stopped' as const };
  const cases: ['fr' | 'en', typeof held, string | RegExp][] = [
    [
      'fr',
      held,
      'Cabinet : synchronisation en pause, disque plein. Libérez de l’espace : elle reprendra d’elle-même.',
    ],
    [
      'en',
      held,
      'Cabinet: synchronisation paused, disk full. Free up space and it will resume by itself.',
    ],
    ['fr', stopped, /^Cabinet : synchronisation arrêtée \(disque plein, libérez de l’espace\)/],
    ['en', stopped, /^Cabinet: synchronisation stopped \(disk full, free up space\)/],
  ];
  for (const [language, status, label] of cases) {
    const tr = (key: string, params?: Record<string, string | number>) =>
      format(translate(catalogues, language, key), params);
    const shown = firstSyncFooter('a', 'Cabinet', status, tr, language);
    if (typeof label === 'string') assert.equal(shown.activity?.label, label, language);
    else assert.match(shown.activity?.label ?? '', label, language);
    // The user may still ask for a try at once.
    assert.equal(shown.item?.action, 'app.firstSync.resume');
  }
});
