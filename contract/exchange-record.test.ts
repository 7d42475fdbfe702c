import assert from 'node:assert/strict';
import { test } from 'node:test';
import { exchangeRecord, isExchangeRecord, PLAN_ACTION_KINDS } from './exchange-record.ts';

const written = exchangeRecord(
  {
    question: 'range les factures de mon comptable',
    source: 'distant',
    issue: 'refus',
    planned: ['createFolder', 'moveSenderMessages', 'addonTool'],
    executed: ['createFolder'],
  },
  'fr-FR',
  '2026-12-14',
);

test('what the page writes is what the agent lets leave, whatever the outcome', () => {
  assert.deepEqual(written, {
    v: 1,
    jour: '2026-12-14',
    langue: 'fr',
    source: 'distant',
    issue: 'refus',
    actions: ['create-folder', 'move-sender-messages'],
    executees: ['create-folder'],
    longueurQuestion: 35,
  });
  const every = [...PLAN_ACTION_KINDS];
  for (const issue of ['plan', 'aucun-plan', 'refus', 'erreur'] as const)
    for (const language of ['fr', 'EN-gb', '', '1x'])
      assert.ok(
        isExchangeRecord(
          exchangeRecord(
            {
              question: 'q'.repeat(5_000),
              source: 'local',
              issue,
              planned: every,
              executed: every,
            },
            language,
            '2026-01-31',
          ),
        ),
        `${issue} in "${language}"`,
      );
});

test('the exchange record keeps kinds and lengths only', () => {
  assert.deepEqual(
    exchangeRecord(
      {
        question: 'x'.repeat(3000),
        source: 'local',
        issue: 'plan',
        planned: ['composeDraft', 'addonTool', 'inconnu'],
        executed: ['composeDraft'],
      },
      'fr-FR',
      '2026-12-14',
    ),
    {
      v: 1,
      jour: '2026-12-14',
      langue: 'fr',
      source: 'local',
      issue: 'plan',
      actions: ['compose-draft'],
      executees: ['compose-draft'],
      longueurQuestion: 2000,
    },
  );
});

test('a record outside the closed vocabulary is refused', () => {
  const cases: [string, unknown][] = [
    ['an unknown kind', { ...written, actions: ['delete-everything'] }],
    ['a kind as the plan writes it', { ...written, executees: ['createFolder'] }],
    ["an add-on's tool", { ...written, actions: ['addon-tool'] }],
    ['the question itself', { ...written, question: 'le texte de la question' }],
    ['a member missing', (({ jour: _jour, ...rest }) => rest)(written)],
    ['a question too long to tell', { ...written, longueurQuestion: 2_001 }],
    ['a length that is no count', { ...written, longueurQuestion: 1.5 }],
    ['a day written otherwise', { ...written, jour: '14/12/2026' }],
    ['a language that is not two letters', { ...written, langue: 'fra' }],
    ['another source', { ...written, source: 'ailleurs' }],
    ['another outcome', { ...written, issue: 'peut-être' }],
    ['another version', { ...written, v: 2 }],
    ['too long a list', { ...written, actions: new Array(105).fill('create-folder') }],
    ['a list', [written]],
    ['nothing', null],
  ];
  for (const [what, value] of cases) assert.equal(isExchangeRecord(value), false, what);
});
