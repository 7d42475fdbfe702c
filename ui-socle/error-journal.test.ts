import assert from 'node:assert/strict';
import { test } from 'node:test';
import { captureWindowErrors, createErrorJournal, redactJournalLine } from './error-journal.ts';
import { makeDom } from './test-dom.ts';

test('credentials, hosts, addresses, folders, account numbers and identifiers are masked', () => {
  const cases: [string, string][] = [
    [
      'GET https://api.mail.example.fr/v1/list?access_token=abc123&x=1 échoue',
      'GET https://<hôte>/v1/list?<…> échoue',
    ],
    [
      'appel http://127.0.0.1:7845/api/health#section',
      'appel http://127.0.0.1:7845/api/health#<…>',
    ],
    ['http://user@localhost/x', 'http://<hôte>/x'],
    ['Authorization: Bearer abc.def-ghi', 'Authorization: Bearer <jeton>'],
    ['corps {"password": "hunter 2", "n": 1}', 'corps {"password":"<…>", "n": 1}'],
    ['password=secret&user=x', 'password=<…>&user=x'],
    ['secret: s3cr3t, suite', 'secret: <…>, suite'],
    ['jeton eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl', 'jeton <jeton>'],
    ['de dr.dupont@cabinet-sante.fr', 'de <adresse>'],
    [
      'fichier /home/marie/Documents/x.pdf et C:\\Users\\Paul\\x',
      'fichier /home/<utilisateur>/Documents/x.pdf et C:\\Users\\<utilisateur>\\x',
    ],
    ['virement FR76 3000 6000 0112 3456 7890 189', 'virement <iban>'],
    ['id 3f2a1c9e-1111-4222-8333-444455556666', 'id <id>'],
    ['ref a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6e7', 'ref <id>'],
    ['long aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 'long aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'],
  ];
  for (const [input, expected] of cases) assert.equal(redactJournalLine(input), expected, input);
});

test('journal lines carry time, product, kind and the redacted detail cut to 300 characters', () => {
  const sunk: string[] = [];
  const journal = createErrorJournal({
    product: 'Voldrane',
    version: '1.2.0',
    max: 2,
    now: () => new Date('2026-12-14T06:00:00Z'),
    sink: (line) => {
      sunk.push(line);
      throw new Error('ignored');
    },
  });
  journal.record('démarrage');
  journal.record('erreur', `  a\n\tb  ${'x'.repeat(400)}`);
  journal.record('fin', 'ok');
  const lines = journal.lines();
  assert.equal(lines.length, 2);
  assert.equal(lines[1], '2026-12-14T06:00:00.000Z [Voldrane@1.2.0] fin ok');
  assert.equal(lines[0]?.length, '2026-12-14T06:00:00.000Z [Voldrane@1.2.0] erreur '.length + 301);
  assert.ok(lines[0]?.endsWith('x…'));
  assert.equal(sunk.length, 3);
  assert.equal(
    createErrorJournal({ product: 'P', now: () => new Date(0) }).record('k'),
    '1970-01-01T00:00:00.000Z [P] k',
  );
});

test('uncaught errors and rejections of the window are journaled', () => {
  const dom = makeDom();
  const journal = createErrorJournal({ product: 'P', now: () => new Date(0) });
  captureWindowErrors(dom.window as unknown as Window, journal);
  const error = new TypeError('x is undefined');
  error.stack = 'TypeError: x is undefined\n    at f (http://127.0.0.1/app.js:10:5)';
  const errorEvent = new dom.window.Event('error') as Event & Record<string, unknown>;
  Object.assign(errorEvent, { error });
  dom.window.dispatchEvent(errorEvent);
  const rejection = new dom.window.Event('unhandledrejection') as Event & Record<string, unknown>;
  Object.assign(rejection, { reason: 42 });
  dom.window.dispatchEvent(rejection);
  assert.deepEqual(journal.lines(), [
    '1970-01-01T00:00:00.000Z [P] erreur TypeError: x is undefined @ http://127.0.0.1/app.js:10:5',
    '1970-01-01T00:00:00.000Z [P] rejet promesse rejetée',
  ]);
});
