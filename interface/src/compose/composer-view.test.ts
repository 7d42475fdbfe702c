// The server's mail tips as the editor words them, in French and English.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { catalogues } from '../i18n/index.ts';
import { format, translate } from '../i18n/catalogues.ts';
import { renderMailTips } from './composer-view.ts';

const t = (language: string) => (key: string, params?: Record<string, string | number>) =>
  format(translate(catalogues, language, key), params);

test('each kind of tip is worded with its address, the reply and the size limit', () => {
  const notices = [
    { address: 'absent@hopital.test', kind: 'automaticReply' as const, reply: 'En congés' },
    { address: 'plein@hopital.test', kind: 'mailboxFull' as const },
    { address: 'petit@hopital.test', kind: 'maxMessageSize' as const, limit: 5 * 1_048_576 },
    { address: 'x@hopital.test', kind: 'invalidRecipient' as const },
  ];
  const text = (html: string) =>
    [...html.matchAll(/<li data-mail-tip="(\w+)">(.*?)<\/li>/g)].map((m) => [m[1], m[2]]);
  assert.deepEqual(text(renderMailTips(notices, t('fr'), 'fr')), [
    ['automaticReply', 'absent@hopital.test a une réponse automatique : « En congés »'],
    ['mailboxFull', 'plein@hopital.test : boîte aux lettres pleine.'],
    ['maxMessageSize', 'petit@hopital.test accepte au plus 5 Mo par message.'],
    ['invalidRecipient', 'x@hopital.test : adresse inconnue du serveur.'],
  ]);
  assert.deepEqual(text(renderMailTips(notices.slice(1, 2), t('en'), 'en')), [
    ['mailboxFull', 'plein@hopital.test: mailbox full.'],
  ]);
  assert.equal(renderMailTips([], t('fr'), 'fr'), '', 'nothing shown without tips');
  assert.match(
    renderMailTips(
      [{ address: 'a@b.test', kind: 'automaticReply', reply: '<b>x</b>' }],
      t('fr'),
      'fr',
    ),
    /&lt;b&gt;x&lt;\/b&gt;/,
    'the reply is text',
  );
});
