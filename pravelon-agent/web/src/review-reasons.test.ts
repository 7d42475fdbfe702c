import assert from 'node:assert/strict';
import { test } from 'node:test';
import { setLanguage } from './i18n.ts';
import { reviewReasonText, type ReviewReason } from './review-reasons.ts';

test('each queue reason reads in the page language, with its fields and the teleservice text verbatim', () => {
  const cases: [string, ReviewReason, { label: string; details: string[] }][] = [
    [
      'fr',
      { code: 'traits-mismatch', fields: ['prénom', 'date de naissance'], usedNameOnly: true },
      {
        label: 'Traits d’identité discordants',
        details: [
          'Discordance sur : prénom, date de naissance.',
          'Le compte rendu ne donne que le nom d’usage, comparé au nom de naissance.',
        ],
      },
    ],
    [
      'en',
      { code: 'traits-mismatch', fields: ['prénom', 'date de naissance'] },
      {
        label: 'Identity traits do not match',
        details: ['Mismatch on: first name, date of birth.'],
      },
    ],
    [
      'en',
      { code: 'ins-recu' },
      {
        label: 'INS read from a received document',
        details: [
          'The INS comes from a document attached to a mail whose sender is not authenticated: only your confirmation produces a document.',
        ],
      },
    ],
    [
      'fr',
      { code: 'insi-unavailable', detail: 'clé de contrôle du matricule fausse' },
      { label: 'Téléservice INSi indisponible', details: ['clé de contrôle du matricule fausse'] },
    ],
    [
      'fr',
      { code: 'entity-unclear', ambiguousCandidates: ['DUPONT Marie', 'DUPONT Jeanne'] },
      {
        label: 'Dossier patient incertain',
        details: ['Plusieurs dossiers possibles : DUPONT Marie, DUPONT Jeanne.'],
      },
    ],
    [
      'en',
      { code: 'entity-unclear' },
      { label: 'Patient file unclear', details: ['No patient file recognised in the message.'] },
    ],
    // A code this page does not know yet shows as sent rather than as a key.
    ['fr', { code: 'nouveau-motif' }, { label: 'nouveau-motif', details: [] }],
  ];
  try {
    for (const [language, reason, expected] of cases) {
      setLanguage(language, undefined);
      assert.deepEqual(reviewReasonText(reason), expected, `${language} ${reason.code}`);
    }
  } finally {
    setLanguage('fr', undefined);
  }
});
