import assert from 'node:assert/strict';
import { test } from 'node:test';
import { birthdaysBetween } from './birthdays.ts';
import { readDirectory } from './directory.ts';
import {
  addToGroup,
  collectContacts,
  createContact,
  createGroup,
  findContactByAddress,
  nameMatch,
  removeFromGroup,
  updateContact,
} from './records.ts';
import { suggestContacts, suggestGroups } from './suggestions.ts';

test('contacts are checked with the texts the form shows', () => {
  const cases: [Parameters<typeof createContact>[0], string][] = [
    [{ displayName: 'A' }, 'Identifiant de contact requis.'],
    [{ id: 'x', displayName: '  ' }, 'Nom du contact requis.'],
    [{ id: 'x', displayName: 'A', emails: [{ address: 'a@b' }] }, 'Adresse mail invalide : "a@b".'],
    [
      { id: 'x', displayName: 'A', birthday: '2023-02-29' },
      'Anniversaire invalide : "2023-02-29".',
    ],
    [
      { id: 'x', displayName: 'A', photo: `data:image/png;base64,${btoa('<svg onload=x>')}` },
      'Photo invalide : image JPEG, PNG, GIF ou WebP requise.',
    ],
  ];
  for (const [fields, message] of cases) assert.throws(() => createContact(fields), { message });
  const contact = createContact({
    id: ' x ',
    displayName: ' Ana ',
    emails: [{ address: ' ana@x.example ', label: '' }],
    phones: [{ number: '  ' }],
    postalAddress: { street: ' 1 rue \n\n  ', locality: '', country: '' },
    organization: ' ',
  });
  assert.deepEqual(
    { ...contact },
    {
      id: 'x',
      displayName: 'Ana',
      emails: [{ address: 'ana@x.example' }],
      phones: [],
      groupIds: [],
      source: 'local',
      postalAddress: { street: '1 rue', postalCode: '', locality: '', region: '', country: '' },
    },
  );
  assert.ok(Object.isFrozen(contact) && Object.isFrozen(contact.emails));
  const updated = updateContact(contact, { postalAddress: null, nickname: 'An' });
  assert.equal(updated.postalAddress, undefined);
  assert.equal(updated.nickname, 'An');
  assert.throws(() => updateContact(contact, { displayName: '' }), {
    message: 'Nom du contact requis.',
  });
});

test('birthdays in a window: 29 February on the 28th, none before birth, sorted by day then name', () => {
  const contacts = [
    { id: 'a', displayName: 'Zoé', birthday: '--02-29' },
    { id: 'b', displayName: 'Anne', birthday: '2024-02-29' },
    { id: 'c', displayName: 'Bruno', birthday: '2025-12-31' },
    { id: 'd', displayName: 'Nobody' },
  ];
  assert.deepEqual(birthdaysBetween(contacts, '2024-12-01', '2025-03-01'), [
    { contactId: 'b', displayName: 'Anne', day: '2025-02-28' },
    { contactId: 'a', displayName: 'Zoé', day: '2025-02-28' },
  ]);
  assert.deepEqual(
    birthdaysBetween(contacts, '2024-02-29', '2024-02-29').map((o) => o.contactId),
    ['b', 'a'],
  );
});

const ana = createContact({
  id: 'a',
  displayName: 'Ana Lopez',
  nickname: 'Nana',
  emails: [{ address: 'ana@x.example' }],
});
const bob = createContact({
  id: 'b',
  displayName: 'Bob Martin',
  emails: [{ address: 'robert@work.example' }, { address: 'bob@anabelle.example' }],
});
const noMail = createContact({ id: 'c', displayName: 'Ana Sans' });

test('lookups: by address, collection of correspondents, namesakes', () => {
  assert.equal(findContactByAddress([ana, bob], ' ANA@x.example ')?.id, 'a');
  let n = 0;
  const collected = collectContacts(
    [ana],
    ['"Lopez, Ana" <ana@x.example>', 'Zoé <zoe@y.example>, zoe@y.example', 'bad@', 'w@z.example'],
    () => `n${++n}`,
  );
  assert.deepEqual(
    collected.map((c) => [c.id, c.displayName, c.emails[0]!.address, c.source]),
    [
      ['n1', 'Zoé', 'zoe@y.example', 'collected'],
      ['n2', 'w@z.example', 'w@z.example', 'collected'],
    ],
  );
  assert.deepEqual(nameMatch([ana, bob], 'Ána  LÓPEZ <ana.lopez@evil.example>'), {
    name: 'Ana Lopez',
    address: 'ana@x.example',
  });
  assert.equal(nameMatch([ana], 'Ana Lopez <ana@x.example>'), null);
  assert.equal(nameMatch([ana], 'Ana <other@evil.example>'), null);
});

test('suggestions: rank by start, contains, nickname and address; groups without chosen members', () => {
  assert.deepEqual(
    suggestContacts([bob, noMail, ana], 'ana').map((s) => [s.contactId, s.email]),
    [
      ['a', 'ana@x.example'],
      ['b', 'bob@anabelle.example'],
    ],
  );
  assert.deepEqual(suggestContacts([ana], 'nan')[0]?.contactId, 'a');
  assert.deepEqual(suggestContacts([ana], '  '), []);
  const team = createGroup({ id: 'g1', name: 'Équipe', contactIds: ['a', 'b', 'c'] });
  const bureau = createGroup({ id: 'g2', name: 'Bureau équipe', contactIds: ['a'] });
  assert.deepEqual(
    suggestGroups([bureau, team], [ana, bob, noMail], 'équipe', 8, ['ANA@x.example']),
    [
      {
        contactId: 'g1',
        displayName: 'Équipe',
        email: 'robert@work.example',
        members: ['robert@work.example'],
      },
    ],
  );
  assert.deepEqual(removeFromGroup(addToGroup(team, ['d', 'a']), ['b']).contactIds, [
    'a',
    'c',
    'd',
  ]);
  assert.throws(() => createGroup({ id: 'g', name: ' ' }), { message: 'Nom du groupe requis.' });
});

test('LDAP directories: defaults, STARTTLS on 389, a bind DN needs a secret', () => {
  assert.deepEqual(readDirectory({ id: 'd', host: 'ldap.example' }), {
    id: 'd',
    name: 'ldap.example',
    host: 'ldap.example',
    port: 636,
    tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
    baseDn: '',
    scope: 'sub',
    maxResults: 25,
    attributes: {
      displayName: ['displayname', 'cn'],
      email: ['mail'],
      phone: ['telephonenumber', 'mobile'],
      organization: ['o', 'company'],
      title: ['title'],
      department: ['ou', 'department'],
      givenName: ['givenname'],
      familyName: ['sn'],
    },
    enabled: true,
  });
  assert.equal(readDirectory({ id: 'd', host: 'h', port: 389 })?.tls.mode, 'starttls');
  assert.equal(readDirectory({ id: 'd', host: 'h', maxResults: 900 })?.maxResults, 200);
  for (const bad of [
    { id: 'd', host: 'h', bindDn: 'cn=admin' },
    { id: 'd', host: 'h', port: 70000 },
    { host: 'h' },
  ])
    assert.equal(readDirectory(bad), null);
});
