import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  birthdayFromVCard,
  birthdayToVCard,
  checkBirthday,
  checkContactMembers,
  checkGroupMembers,
  contactProblemText,
  isValidEmail,
  normalisePostalAddress,
  type ContactProblem,
} from './contact-record.ts';

test('a contact address: something, "@", something, ".", something, no blank', () => {
  for (const [address, valid] of [
    ['ana@x.example', true],
    ['a.b+c@sous.domaine.fr', true],
    // Stored cards hold such addresses: they stay editable.
    ['a@b@c.example', true],
    ['a@b', false],
    ['@x.example', false],
    ['ana@.example', false],
    ['ana@x.', false],
    ['ana @x.example', false],
    ['', false],
  ] as const)
    assert.equal(isValidEmail(address), valid, address);
});

test('birthdays: real dates and days without a year', () => {
  for (const [text, expected] of [
    ['2024-02-29', '2024-02-29'],
    ['2023-02-29', null],
    ['--02-29', '--02-29'],
    ['--04-31', null],
    ['0000-01-01', null],
    ['2020-04-31', null],
    ['1990-13-01', null],
    ['1990-00-10', null],
    ['1990-1-10', null],
    ['14/07/1985', null],
  ] as const)
    assert.equal(checkBirthday(text), expected, text);
});

test('birthdays from vCard values: the marker year, compact and timed forms', () => {
  for (const [value, omit, expected] of [
    ['1604-03-05', null, '--03-05'],
    ['16040305', null, '--03-05'],
    ['1900-03-05', '1900', '--03-05'],
    ['1900-03-05', null, '1900-03-05'],
    ['--0305', null, '--03-05'],
    ['1985-07-14T12:00:00Z', null, '1985-07-14'],
    ['juillet', null, null],
    ['0000-01-01', null, null],
  ] as const)
    assert.equal(birthdayFromVCard(value, omit), expected, value);
});

test('a birthday written as a BDAY line reads back the same, with or without its year', () => {
  for (const birthday of ['1985-07-14', '--02-29']) {
    const line = birthdayToVCard(birthday);
    const [name, value] = line.split(':');
    const omit = /X-APPLE-OMIT-YEAR=(\d+)/.exec(name!)?.[1] ?? null;
    assert.equal(birthdayFromVCard(value!, omit), birthday, line);
  }
  assert.equal(birthdayToVCard('--02-29'), 'BDAY;X-APPLE-OMIT-YEAR=1604:1604-02-29');
});

test('a postal address: each part trimmed line by line, nothing when every part is empty', () => {
  const cases: [unknown, unknown][] = [
    [
      { street: ' 1 rue \r\n\n  Bât. B ', locality: 'Lyon', postalCode: 69001 },
      { street: '1 rue\nBât. B', postalCode: '', locality: 'Lyon', region: '', country: '' },
    ],
    [{ street: ' \n ', country: '' }, null],
    [{}, null],
    [null, null],
    ['1 rue de la Paix', null],
  ];
  for (const [value, expected] of cases)
    assert.deepEqual(normalisePostalAddress(value), expected, JSON.stringify(value));
});

const png = `data:image/png;base64,${btoa('\x89PNG\r\n\x1a\n....')}`;

test('what keeps a contact from being kept, with the text both sides show', () => {
  const cases: [unknown, ContactProblem, string][] = [
    [{ displayName: 'Ana' }, { kind: 'id-missing' }, 'Identifiant de contact requis.'],
    [{ id: 'a', displayName: ' ' }, { kind: 'name-missing' }, 'Nom du contact requis.'],
    [
      { id: 'a', displayName: 'Ana', emails: [{ address: 'ana@x.example' }, { address: ' a@b ' }] },
      { kind: 'email-invalid', value: 'a@b' },
      'Adresse mail invalide : "a@b".',
    ],
    [
      { id: 'a', displayName: 'Ana', photo: `data:image/png;base64,${btoa('<svg onload=x>')}` },
      { kind: 'photo-invalid' },
      'Photo invalide : image JPEG, PNG, GIF ou WebP requise.',
    ],
    [
      { id: 'a', displayName: 'Ana', photo: 42 },
      { kind: 'photo-invalid' },
      'Photo invalide : image JPEG, PNG, GIF ou WebP requise.',
    ],
    [
      { id: 'a', displayName: 'Ana', birthday: '2023-02-29' },
      { kind: 'birthday-invalid', value: '2023-02-29' },
      'Anniversaire invalide : "2023-02-29".',
    ],
    [null, { kind: 'id-missing' }, 'Identifiant de contact requis.'],
  ];
  for (const [raw, problem, text] of cases) {
    assert.deepEqual(checkContactMembers(raw), { problem }, text);
    assert.equal(contactProblemText(problem), text);
  }
});

test("a contact's members checked: trimmed, empty phones and repeated groups dropped, empty apart from absent", () => {
  const cases: [string, Record<string, unknown>, Record<string, unknown>][] = [
    [
      'the members every contact holds',
      {
        id: ' a ',
        displayName: ' Ana ',
        emails: [
          { address: ' ana@x.example ', label: 'travail' },
          { address: 'a@y.example', label: '' },
        ],
        phones: [{ number: ' 01 02 ' }, { number: ' ', label: 'fixe' }],
        groupIds: ['g', 'g', 3, 'h'],
        source: 'carddav',
      },
      {
        id: 'a',
        displayName: 'Ana',
        emails: [{ address: 'ana@x.example', label: 'travail' }, { address: 'a@y.example' }],
        phones: [{ number: '01 02' }],
        groupIds: ['g', 'h'],
        source: 'carddav',
      },
    ],
    [
      'an unknown source, nothing optional given',
      { id: 'a', displayName: 'Ana', source: 'ailleurs', nickname: 'An' },
      { id: 'a', displayName: 'Ana', emails: [], phones: [], groupIds: [], source: 'local' },
    ],
    [
      'optional members given empty',
      { id: 'a', displayName: 'Ana', photo: '', birthday: null, postalAddress: { street: ' ' } },
      {
        id: 'a',
        displayName: 'Ana',
        emails: [],
        phones: [],
        groupIds: [],
        source: 'local',
        photo: null,
        birthday: null,
        postalAddress: null,
      },
    ],
    [
      'optional members given',
      {
        id: 'a',
        displayName: 'Ana',
        photo: png.replace('image/png', 'image/gif'),
        birthday: ' --02-29 ',
      },
      {
        id: 'a',
        displayName: 'Ana',
        emails: [],
        phones: [],
        groupIds: [],
        source: 'local',
        photo: png,
        birthday: '--02-29',
      },
    ],
  ];
  for (const [what, raw, members] of cases)
    assert.deepEqual(checkContactMembers(raw), { members }, what);
});

test('a group: id and name required, each contact once, server marks only with a server address', () => {
  const cases: [unknown, ReturnType<typeof checkGroupMembers>][] = [
    [{ name: 'Cabinet' }, { problem: 'id-missing' }],
    [{ id: 'g', name: '  ' }, { problem: 'name-missing' }],
    [
      {
        id: ' g ',
        name: ' Cabinet ',
        contactIds: ['a', 'a', 7, 'b'],
        carddavEtag: 'e1',
        carddavDirty: true,
      },
      { members: { id: 'g', name: 'Cabinet', contactIds: ['a', 'b'] } },
    ],
    [
      { id: 'g', name: 'Cabinet', carddavHref: '/c/g.vcf', carddavEtag: '', carddavDirty: false },
      { members: { id: 'g', name: 'Cabinet', contactIds: [], carddavHref: '/c/g.vcf' } },
    ],
    [
      { id: 'g', name: 'Cabinet', carddavHref: '/c/g.vcf', carddavEtag: 'e1', carddavDirty: true },
      {
        members: {
          id: 'g',
          name: 'Cabinet',
          contactIds: [],
          carddavHref: '/c/g.vcf',
          carddavEtag: 'e1',
          carddavDirty: true,
        },
      },
    ],
  ];
  for (const [raw, expected] of cases)
    assert.deepEqual(checkGroupMembers(raw), expected, JSON.stringify(raw));
});
