import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { MailRule } from '@voldrane/contract/mail-rules';
import { OfflineCache } from '../cache/offline-cache.ts';
import { MemoryAccountRecordStore } from '../stores/accounts.ts';
import { MemoryOfflineStore } from '../stores/offline.ts';
import {
  categorise,
  conditionHolds,
  smartConditionHolds,
  type TestedMessage,
} from '@voldrane/contract/message-classifier';
import { testedMessage, type RuleMessageRow } from './rule-engine.ts';
import { alignRules } from './rule-records.ts';
import { MailRuleStore } from './rule-store.ts';

const message = (extra: Partial<TestedMessage>): TestedMessage => ({
  subject: '',
  body: '',
  preview: '',
  sender: 'dr.durand@cabinet.fr',
  from: ['dr.durand@cabinet.fr'],
  to: ['martin@voldrane.test'],
  signals: [],
  ...extra,
});

test('the classifier: first category that fits', () => {
  const cases: [Partial<TestedMessage>, string][] = [
    [{ subject: 'Votre facture de mars' }, 'transactions'],
    [{ subject: 'Votre facture', body: 'promo soldes offre', signals: ['list'] }, 'promotions'],
    [{ sender: 'Amis <notification@facebookmail.com>' }, 'social'],
    [{ sender: 'x@mail.linkedin.com' }, 'social'],
    [{ subject: 'Infolettre de juin', signals: ['list'] }, 'newsletters'],
    [
      { subject: 'Votre semaine', signals: ['unsubscribe'], sender: 'notify@service.fr' },
      'updates',
    ],
    [{ subject: 'Tout est à -50 %', signals: ['bulk'], body: 'soldes' }, 'promotions'],
    [{ subject: 'Rapport', signals: ['auto'] }, 'updates'],
    [{ subject: 'Soldes', sender: 'no-reply@boutique.fr' }, 'promotions'],
    [{ subject: 'Bonjour', sender: 'mailer-daemon@relais.fr' }, 'updates'],
    [{ subject: 'Patient Dupont, compte rendu' }, 'primary'],
  ];
  for (const [extra, category] of cases)
    assert.equal(categorise(message(extra)), category, JSON.stringify(extra));
});

test('conditions: case-insensitive, trimmed, never matching an empty value', () => {
  const m = message({ subject: 'Résultats BIOLOGIE', preview: 'Voir la facture jointe' });
  const holds = (
    field: 'from' | 'to' | 'subject' | 'body',
    operator: 'contains' | 'equals' | 'startsWith' | 'endsWith',
    value: string,
  ) => conditionHolds({ field, operator, value }, m);
  assert.equal(holds('subject', 'startsWith', ' résultats '), true);
  assert.equal(holds('subject', 'equals', 'résultats biologie'), true);
  assert.equal(holds('from', 'endsWith', '@cabinet.fr'), true);
  assert.equal(holds('body', 'contains', 'facture'), true);
  assert.equal(holds('to', 'contains', '   '), false);
  assert.equal(smartConditionHolds('invoice', m), true);
  assert.equal(smartConditionHolds('invoice', message({ subject: 'Prefactured walls' })), false);
  // As the important rule stands, a sender with a domain is enough.
  assert.equal(smartConditionHolds('important', message({ subject: 'URGENT : vérifiez' })), true);
});

test('a body condition reads the cached message as text, whether stored as bytes or as older text', () => {
  // "Compte rendu d'échographie" in base64: the raw source never holds the words.
  const source = [
    'From: labo@exemple.fr',
    'Subject: Résultats',
    'Content-Type: text/plain; charset=utf-8',
    'Content-Transfer-Encoding: base64',
    '',
    Buffer.from("Compte rendu d'échographie").toString('base64'),
    '',
  ].join('\r\n');
  const row = (body: unknown): RuleMessageRow => ({
    id: 'f:1',
    folder_id: 'f',
    uid: 1,
    subject: 'Résultats',
    from_json: '["labo@exemple.fr"]',
    to_json: '[]',
    body,
    preview: null,
    header_signals: null,
    flags_json: '{}',
    labels_json: '[]',
  });
  const condition = { field: 'body', operator: 'contains', value: 'échographie' } as const;
  for (const body of [Buffer.from(source), source]) {
    assert.equal(conditionHolds(condition, testedMessage(row(body))), true);
  }
  assert.equal(testedMessage(row(null)).body, '');
});

const rule = (id: string, name = id): MailRule => ({
  id,
  name,
  enabled: true,
  order: 0,
  match: 'all',
  conditions: [{ field: 'subject', operator: 'contains', value: 'x' }],
  actions: [{ kind: 'flag' }],
  stopProcessing: false,
});

test('the account record and the store align: the record wins, or learns the store’s rules', () => {
  const records = new MemoryAccountRecordStore();
  const store = new MailRuleStore(new OfflineCache(new MemoryOfflineStore()).db);
  const base = {
    account: { id: 'a' },
    identity: {},
    includeInUnifiedInbox: true,
    specialFolderOverrides: {},
    order: 0,
  };
  records.saveAccountRecord(base);
  store.save(rule('local'));
  assert.equal(alignRules(records, store, 'a'), true);
  assert.deepEqual(records.listAccountRecords()[0]!.rules, [rule('local')]);
  assert.equal(alignRules(records, store, 'a'), false);

  records.saveAccountRecord({ ...base, rules: [rule('remote', 'Autre poste'), { id: 'bad' }] });
  assert.equal(alignRules(records, store, 'a'), false);
  assert.deepEqual(store.list(), [rule('remote', 'Autre poste')]);
});
