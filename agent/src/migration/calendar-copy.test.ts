import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hash53Base36 } from '@voldrane/contract/hash53';
import { mergeEventLines, propertyGroups } from './calendar-copy.ts';

const h = hash53Base36;

test('each content line of an event falls under its property key', () => {
  const lines = [
    'SUMMARY:Visite',
    'DTSTART:20260310T090000Z',
    'DTEND:20260310T093000Z',
    'ATTENDEE;CN=Anne:MAILTO:Anne@Cabinet.fr',
    'EXDATE:20260317T090000Z,20260324T090000Z',
    'CATEGORIES:Suivi\\,long,Staff',
    'COMMENT:un',
    'COMMENT:deux',
    'X-CABINET:1',
    'X-CABINET:2',
    'ligne sans deux-points',
    'BEGIN:VALARM',
    'TRIGGER:-PT15M',
    'END:VALARM',
  ];
  const groups = [...propertyGroups(lines)];
  const cases: [string, string[]][] = [
    ['SUMMARY', ['SUMMARY:Visite']],
    ['DTSTART', ['DTSTART:20260310T090000Z', 'DTEND:20260310T093000Z']],
    [`ATTENDEE#${h('mailto:anne@cabinet.fr')}`, ['ATTENDEE;CN=Anne:MAILTO:Anne@Cabinet.fr']],
    [`EXDATE#${h('EXDATE:20260317T090000Z')}`, ['EXDATE:20260317T090000Z']],
    [`EXDATE#${h('EXDATE:20260324T090000Z')}`, ['EXDATE:20260324T090000Z']],
    [`CATEGORIES#${h('CATEGORIES:Suivi\\,long')}`, ['CATEGORIES:Suivi\\,long']],
    [`CATEGORIES#${h('CATEGORIES:Staff')}`, ['CATEGORIES:Staff']],
    [`COMMENT#${h('COMMENT:un')}`, ['COMMENT:un']],
    [`COMMENT#${h('COMMENT:deux')}`, ['COMMENT:deux']],
    ['X-CABINET', ['X-CABINET:1', 'X-CABINET:2']],
    ['ligne sans deux-points', ['ligne sans deux-points']],
    [
      `VALARM#${h('BEGIN:VALARM\nTRIGGER:-PT15M\nEND:VALARM')}`,
      ['BEGIN:VALARM', 'TRIGGER:-PT15M', 'END:VALARM'],
    ],
  ];
  assert.deepEqual(groups, cases);
});

test('a merge takes the keys the source changed and keeps every other key of the target', () => {
  const source = propertyGroups(['SUMMARY:Nouveau titre', 'LOCATION:Salle 1', 'COMMENT:ajouté']);
  const target = propertyGroups([
    'LOCATION:Salle 3',
    'SUMMARY:Ancien titre',
    'X-NOTE:perso',
    'DESCRIPTION:retirée',
  ]);
  const changedAtSource = new Set(['SUMMARY', `COMMENT#${h('COMMENT:ajouté')}`, 'DESCRIPTION']);
  assert.deepEqual(
    mergeEventLines(source, target, (key) => changedAtSource.has(key)),
    ['LOCATION:Salle 3', 'SUMMARY:Nouveau titre', 'X-NOTE:perso', 'COMMENT:ajouté'],
  );
});
