import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createAiClient } from './ai-client.ts';
import {
  askHelp,
  helpFallback,
  helpTokens,
  searchHelp,
  type HelpAnswer,
  type HelpTopic,
} from './help.ts';
import { en as english } from '../i18n/en/index.ts';
import { fr as french } from '../i18n/fr/index.ts';

const fr = (key: string): string => french[key] ?? key;
const en = (key: string): string => english[key] ?? key;

test('help words: letters and digits, no accents, ligatures written out, 3 characters or more', () => {
  assert.deepEqual(helpTokens("Œuvre d'un élève : ß, 2fa, et"), ['oeuvre', 'eleve', '2fa']);
});

test('the help topics answer French and English questions, the current panel first', () => {
  const cases: [string, string, (k: string) => string, string | null][] = [
    ['comment supprimer un dossier', 'mail', fr, 'help.mail.q4'],
    ['chiffrer un message de bout en bout', 'mail', fr, 'help.mail.q3'],
    ['how do I add a contact', 'contacts', en, 'help.contacts.q1'],
    ['follow a news feed', 'mail', en, 'help.feeds.q1'],
    ['météo de demain', 'mail', fr, null],
    ['a b c', 'mail', fr, null],
  ];
  for (const [question, panel, t, key] of cases)
    assert.equal(searchHelp(question, panel, t)?.question ?? null, key, question);
});

test('a topic matched only by words common to a quarter of the topics is no match', () => {
  const topics: HelpTopic[] = Array.from({ length: 8 }, (_, i) => ({
    panel: 'mail',
    question: `q${i}`,
    answer: `a${i}`,
    source: 'docs/x.md',
  }));
  // "message" and "dossier" are in 3 of 8 topics (at least max(3, 8/4) = common).
  const texts: Record<string, string> = {
    q0: 'message dossier',
    q1: 'message dossier',
    q2: 'message dossier unique',
  };
  const t = (key: string) => texts[key] ?? 'autre chose';
  assert.equal(searchHelp('message dossier', 'mail', t, topics), null);
  assert.equal(searchHelp('message dossier unique', 'mail', t, topics)?.question, 'q2');
});

test('a question ending with "?" goes to the fallback, never to the remote planner', async () => {
  const shown: HelpAnswer['origin'][] = [];
  let planned = 0;
  await askHelp(
    'Quelle est la couleur du ciel ?',
    {
      planLocally: () => null,
      planRemotely: async () => {
        planned++;
        return null;
      },
      search: () => null,
      fallback: async () => ({ status: 'answered', text: 'Bleu.', source: 'README.md' }),
    },
    (answer) => shown.push(answer.origin),
    () => true,
  );
  assert.equal(planned, 0);
  assert.deepEqual(shown, ['pending', 'hestramo']);
});

test('the fallback cites only the product documents, and says when it cannot ask', async () => {
  const ai = (output: string) =>
    createAiClient(
      { hestramoComplete: async () => ({ output }), hestramoDeposit: async () => null },
      async () => ({ enabled: true, configSecretRef: 'r', captureExchanges: false }),
    );
  const on = { enabled: true, configSecretRef: 'r', captureExchanges: false };
  const cases: [string, typeof on, boolean, string][] = [
    ['{"answer":"Voir les règles.","source":"docs/recherche-et-regles.md"}', on, true, 'answered'],
    ['{"answer":"Voir ailleurs.","source":"https://ailleurs.test"}', on, true, 'unknown'],
    ['{"unknown": true}', on, true, 'unknown'],
    ['du texte', on, true, 'unknown'],
    ['{}', on, false, 'unavailable'],
    ['{}', { ...on, enabled: false }, true, 'disabled'],
  ];
  for (const [output, settings, online, status] of cases)
    assert.equal(
      (await helpFallback(ai(output), settings, online, 'fr', 'question')).status,
      status,
      output,
    );
});
