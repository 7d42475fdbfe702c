import assert from 'node:assert/strict';
import { test } from 'node:test';
import { costGrowth } from '@voldrane/testkit';
import { python } from '../mail/testing/python.ts';
import { createContact } from './records.ts';
import { isVCardAttachment, readVCards, writeVCard, writeVCards } from './vcard.ts';

// A 1×1 PNG.
const PNG =
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

const rich = createContact({
  id: 'c-1',
  displayName: 'Dr Élise Martin-Duval, PhD',
  givenName: 'Élise',
  familyName: 'Martin-Duval',
  namePrefix: 'Dr',
  nameSuffix: 'PhD',
  nickname: 'Lili',
  emails: [{ address: 'elise@cabinet.example', label: 'work' }, { address: 'lili@home.example' }],
  phones: [{ number: '+33 1 23 45 67 89', label: 'cell' }],
  organization: 'Cabinet; Médical',
  department: 'Cardiologie',
  jobTitle: 'Cardiologue',
  website: 'https://cabinet.example/',
  postalAddress: {
    street: '12 rue des Lilas\nBâtiment B',
    postalCode: '75011',
    locality: 'Paris',
    region: '',
    country: 'France',
  },
  notes: 'Reçoit le mardi,\nsauf en août.\\ ' + 'é'.repeat(60),
  birthday: '--03-05',
  photo: `data:image/png;base64,${PNG}`,
});

const VOBJECT_READ = `
import json, sys, vobject
out = []
for card in vobject.readComponents(json.load(sys.stdin)):
    c = card.contents
    n = card.n.value
    adr = card.adr.value
    out.append({
        "fn": card.fn.value,
        "n": [n.family, n.given, n.additional, n.prefix, n.suffix],
        "nickname": card.nickname.value,
        "emails": [[e.value, e.params.get("TYPE", [])] for e in c.get("email", [])],
        "tels": [[t.value, t.params.get("TYPE", [])] for t in c.get("tel", [])],
        "org": list(card.org.value),
        "adr": [adr.street, adr.city, adr.region, adr.code, adr.country],
        "note": card.note.value,
        "categories": list(card.categories.value),
        "bday": [card.bday.value, card.bday.params.get("X-APPLE-OMIT-YEAR", [])],
        "photo": [len(card.photo.value), card.photo.params.get("TYPE", [])],
        "uid": card.uid.value,
    })
print(json.dumps(out))
`;

test('cards we write are read by vobject with names, labels, a birthday without year and the photo', () => {
  const text = writeVCards([rich, rich], () => ['Cardio', 'Équipe, soir']);
  for (const line of text.split('\r\n'))
    assert.ok(new TextEncoder().encode(line).length <= 75, `folded: ${line}`);
  const read = python<Record<string, unknown>[]>(VOBJECT_READ, text);
  assert.equal(read.length, 2);
  assert.deepEqual(read[0], {
    fn: 'Dr Élise Martin-Duval, PhD',
    n: ['Martin-Duval', 'Élise', '', 'Dr', 'PhD'],
    nickname: 'Lili',
    emails: [
      ['elise@cabinet.example', ['WORK']],
      ['lili@home.example', []],
    ],
    tels: [['+33 1 23 45 67 89', ['CELL']]],
    org: ['Cabinet; Médical', 'Cardiologie'],
    adr: ['12 rue des Lilas\nBâtiment B', 'Paris', '', '75011', 'France'],
    note: rich.notes,
    categories: ['Cardio', 'Équipe, soir'],
    bday: ['1604-03-05', ['1604']],
    photo: [Uint8Array.from(atob(PNG), (c) => c.charCodeAt(0)).length, ['PNG']],
    uid: 'c-1',
  });
});

test('our own cards read back the same contact, birthday without year included', () => {
  const [draft] = readVCards(writeVCard(rich, ['Cardio']));
  const { id: _id, groupIds: _g, source: _s, ...fields } = rich;
  assert.deepEqual(draft, { ...fields, categories: ['Cardio'], uid: 'c-1' });
  assert.match(writeVCard(rich), /\r\nBDAY;X-APPLE-OMIT-YEAR=1604:1604-03-05\r\n/);
});

const VOBJECT_WRITE = `
import json, sys, vobject
out = []
for spec in json.load(sys.stdin):
    card = vobject.vCard()
    card.add("fn").value = spec["fn"]
    card.add("n").value = vobject.vcard.Name(family=spec["family"], given=spec["given"])
    for address, kind in spec["emails"]:
        e = card.add("email")
        e.value = address
        e.type_param = kind
    t = card.add("tel")
    t.value = spec["tel"]
    t.type_paramlist = ["VOICE", "HOME"]
    card.add("org").value = spec["org"]
    card.add("note").value = spec["note"]
    b = card.add("bday")
    b.value = spec["bday"]
    card.add("categories").value = spec["categories"]
    out.append(card.serialize())
print(json.dumps("".join(out)))
`;

test('cards written by vobject are read', () => {
  const text = python<string>(VOBJECT_WRITE, [
    {
      fn: 'Noémie Leroy',
      family: 'Leroy',
      given: 'Noémie',
      emails: [
        ['noemie@example.org', 'INTERNET'],
        ['n.leroy@work.example', 'WORK'],
      ],
      tel: '01 02 03 04 05',
      org: ['Clinique du Parc', 'Radiologie', 'Scanner'],
      note: 'Ligne 1\nLigne 2; avec, signes \\ fin',
      bday: '1980-02-29',
      categories: ['Amis', 'amis', 'Travail'],
    },
  ]);
  assert.deepEqual(readVCards(text), [
    {
      displayName: 'Noémie Leroy',
      familyName: 'Leroy',
      givenName: 'Noémie',
      emails: [
        { address: 'noemie@example.org' },
        { address: 'n.leroy@work.example', label: 'work' },
      ],
      phones: [{ number: '01 02 03 04 05', label: 'home' }],
      organization: 'Clinique du Parc',
      department: 'Radiologie, Scanner',
      notes: 'Ligne 1\nLigne 2; avec, signes \\ fin',
      birthday: '1980-02-29',
      categories: ['Amis', 'Travail'],
    },
  ]);
});

test('exports of other programs: item groups, 2.1 quoted-printable with soft breaks and charsets, bare TYPE words', () => {
  const text = [
    '\uFEFFBEGIN:VCARD',
    'VERSION:2.1',
    'N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Andr=E9;Fran=E7ois;;;',
    'FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Fran=C3=A7ois Andr=C3=A9',
    'NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Premi=C3=A8re ligne=0D=0A=',
    'deuxi=C3=A8me ligne',
    'TEL;WORK;VOICE:+33 4 00 00 00 00',
    'item1.EMAIL;TYPE=INTERNET,WORK:francois@work.example',
    'item1.X-ABLabel:_$!<Work>!$_',
    'EMAIL;type=INTERNET;type=pref:f@home.example',
    'ADR;TYPE=HOME:BP 12;Résidence A;3 allée\\, des Pins;Lyon;;69003;France',
    'ADR;TYPE=WORK:;;Autre;;;;',
    'URL:https://one.example',
    'URL:https://two.example',
    'BDAY:--0305',
    'PHOTO;ENCODING=b;TYPE=JPEG:' + btoa('not an image at all'),
    'END:VCARD',
    'BEGIN:VCARD',
    'VERSION:4.0',
    'FN:Dupont',
    'N:Dupont;;;;',
    'BDAY;X-APPLE-OMIT-YEAR=1900:1900-12-24T00:00:00Z',
    `PHOTO:data:image/png;base64,${PNG}`,
    'EMAIL:dupont@example.fr',
    'END:VCARD',
    'BEGIN:VCARD',
    'NOTE:nothing else',
    'END:VCARD',
  ].join('\r\n');
  assert.deepEqual(readVCards(text), [
    {
      displayName: 'François André',
      familyName: 'André',
      givenName: 'François',
      notes: 'Première ligne\r\ndeuxième ligne',
      phones: [{ number: '+33 4 00 00 00 00', label: 'work' }],
      emails: [{ address: 'francois@work.example', label: 'work' }, { address: 'f@home.example' }],
      postalAddress: {
        street: 'BP 12\nRésidence A\n3 allée, des Pins',
        locality: 'Lyon',
        region: '',
        postalCode: '69003',
        country: 'France',
      },
      website: 'https://one.example',
      birthday: '--03-05',
    },
    {
      displayName: 'Dupont',
      birthday: '--12-24',
      photo: `data:image/png;base64,${PNG}`,
      emails: [{ address: 'dupont@example.fr' }],
    },
  ]);
});

test('a card split inside an unquoted parameter keeps no address that is none; labels go back quoted', () => {
  const [read] = readVCards(
    [
      'BEGIN:VCARD',
      'VERSION:3.0',
      'FN:Jean Martin',
      'EMAIL;TYPE=INTERNET;X-LABEL=Cabinet: rue Haute:jean@example.fr',
      'EMAIL;TYPE=WORK:jean.martin@cabinet.example',
      'TEL;TYPE="cell:+33 6 66 66 66 66;x":06 12 34 56 78',
      'END:VCARD',
    ].join('\r\n'),
  );
  assert.deepEqual(read!.emails, [{ address: 'jean.martin@cabinet.example', label: 'work' }]);
  assert.deepEqual(read!.phones, [{ number: '06 12 34 56 78', label: 'cell:+33 6 66 66 66 66;x' }]);
  const written = writeVCard(createContact({ id: 'm', displayName: 'Jean Martin', ...read }));
  assert.match(written, /\r\nTEL;TYPE="CELL:\+33 6 66 66 66 66;X":06 12 34 56 78\r\n/);
  assert.deepEqual(readVCards(written)[0]!.phones, [
    { number: '06 12 34 56 78', label: 'cell:+33 6 66 66 66 66;x' },
  ]);
});

test('vCard attachments are known by type or name', () => {
  for (const [type, name, expected] of [
    ['text/vcard; charset=utf-8', 'x.bin', true],
    ['text/x-vcard', '', true],
    ['application/octet-stream', 'Carte.VCF', true],
    ['text/plain', 'notes.txt', false],
  ] as const)
    assert.equal(isVCardAttachment(type, name), expected, `${type} ${name}`);
});

test('reading a card costs time linear in its categories', () => {
  const card = (body: string) => `BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jean\r\n${body}\r\nEND:VCARD`;
  const make = (n: number) =>
    card(`CATEGORIES:${Array.from({ length: n / 6 }, (_, i) => `c${i}`).join(',')}`);
  const growth = costGrowth(readVCards, make, 16_000);
  assert.ok(growth <= 4 || costGrowth(readVCards, make, 16_000) <= 4, `×${growth.toFixed(1)}`);
});
