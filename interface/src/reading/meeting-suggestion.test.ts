import assert from 'node:assert/strict';
import { test } from 'node:test';
import { meetingSuggestion } from './controller.ts';
import { readMessage } from './reading-message.ts';

test('a meeting is suggested from a day, a time and a known video link in the message', () => {
  const now = new Date(2026, 5, 1, 9);
  const cases = [
    [
      'Staff du service',
      'Rendez-vous le 15 juin à 14h30 sur https://meet.jit.si/staff-cardio.',
      { service: 'Jitsi', day: '2026-06-15', start: 14 * 60 + 30 },
    ],
    ['Staff du service', 'Rendez-vous le 15 juin à 14h30 dans la salle B.', null],
    ['Staff du service', 'Le lien : https://meet.jit.si/staff-cardio', null],
    ['Staff du service', 'Le 15 juin à 14h30 : https://visio.example/staff', null],
  ] as const;
  for (const [subject, text, expected] of cases)
    assert.deepEqual(
      meetingSuggestion(readMessage({ subject, text, date: now.toISOString() }), 'fr', now),
      expected,
      text,
    );
});
