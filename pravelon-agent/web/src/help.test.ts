import assert from 'node:assert/strict';
import { test } from 'node:test';
import { answerQuestion, groundingCandidates, helpFor, type HelpState } from './help.ts';
import { setLanguage, t } from './i18n.ts';

const fetched: HelpState = {
  accounts: 1,
  releve: { configured: true, lastAt: '2026-03-14T09:41:00Z', error: null, problem: null },
  formatTime: () => '09:41',
};
const failing: HelpState = {
  accounts: 1,
  releve: {
    configured: true,
    lastAt: '2026-03-14T09:41:00Z',
    error: 'AUTHENTICATIONFAILED',
    problem: { code: 'auth' },
  },
};

test('a question answers from the topic its words match best, a tie only by the current view', () => {
  setLanguage('fr', undefined);
  const cases: [string, string, HelpState | null, { kind: string; key: string | null }][] = [
    [
      'Que montrent la revue et le digest ?',
      'digests',
      fetched,
      { kind: 'view', key: 'help.view.digests' },
    ],
    [
      'Que montrent la revue et le digest ?',
      'messages',
      fetched,
      { kind: 'unknown', key: 'help.ask.unknown' },
    ],
    // Accents and case do not matter: "Réglage" finds the settings.
    [
      'Où changer la LANGUE dans les Réglages ?',
      'review',
      fetched,
      { kind: 'view', key: 'help.view.settings' },
    ],
    [
      'Pourquoi la relève échoue ?',
      'review',
      failing,
      { kind: 'state', key: 'help.state.releveFailed' },
    ],
    ['La relève marche ?', 'review', null, { kind: 'state', key: 'help.ask.stateUnknown' }],
    ['   ', 'review', fetched, { kind: 'unknown', key: 'help.ask.unknown' }],
    [
      'Quelle heure est-il à Tokyo ?',
      'review',
      fetched,
      { kind: 'unknown', key: 'help.ask.unknown' },
    ],
  ];
  for (const [question, view, state, expected] of cases) {
    const answer = answerQuestion(question, view, state);
    assert.equal(answer.kind, expected.kind, question);
    assert.equal(answer.text, t(expected.key!, { time: '09:41' }), question);
    // The question's own words are never repeated back.
    assert.ok(!answer.text.includes(question.trim()) || question.trim() === '', question);
  }
});

test('the help of a view carries the account state line, and English keywords work in English', () => {
  try {
    setLanguage('en', undefined);
    assert.deepEqual(helpFor('validation', fetched), {
      text: t('help.view.validation'),
      source: 'aide/validation',
      stateLine: 'The last fetch succeeded at 09:41.',
    });
    assert.equal(
      helpFor('nowhere', { accounts: 0, releve: null }).stateLine,
      t('help.state.noAccount'),
    );
    assert.equal(helpFor('nowhere', null).text, 'No help for this view.');
    assert.equal(
      answerQuestion('How do I validate a clinical report?', 'review', fetched).text,
      t('help.view.validation'),
    );
    // The assistant is grounded on the seven topics and the state line when known.
    assert.equal(groundingCandidates(fetched).length, 8);
    assert.equal(groundingCandidates(null).length, 7);
  } finally {
    setLanguage('fr', undefined);
  }
});
