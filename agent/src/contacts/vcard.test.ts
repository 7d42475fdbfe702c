import { test } from 'node:test';
import assert from 'node:assert/strict';
import { costGrowth } from '@voldrane/testkit';
import ICAL from 'ical.js';
import type { Contact } from '../stores/contacts.ts';
import { validateContact } from './contact-record.ts';
import { vobjectRead, type Projection } from './testing/vobject-oracle.ts';
import {
  parseCards,
  readGroupCard,
  readVCards,
  updateGroupCard,
  updateVCard,
  writeGroupCard,
  writeVCard,
} from './vcard.ts';

const PNG = Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  Buffer.alloc(40, 7),
]).toString('base64');

const card = (...lines: string[]) => ['BEGIN:VCARD', ...lines, 'END:VCARD', ''].join('\r\n');

test('reading cards: names, labels, birthdays, quoted-printable, photos', () => {
  const cases: [string, string, Record<string, unknown>][] = [
    [
      'an N line with only a surname names the card, without a family name',
      card('VERSION:3.0', 'N:Dupont;;;;'),
      { displayName: 'Dupont', familyName: null, givenName: null },
    ],
    [
      'the 1604 marker year means no year',
      card('VERSION:3.0', 'FN:A', 'BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-15'),
      { birthday: '--03-15' },
    ],
    [
      'a year-less birthday without hyphen',
      card('VERSION:4.0', 'FN:A', 'BDAY:--0229'),
      { birthday: '--02-29' },
    ],
    [
      'a grouped address keeps its first meaningful type as label',
      card(
        'VERSION:3.0',
        'FN:A',
        'item1.EMAIL;TYPE=INTERNET,WORK:a@b.fr',
        'item1.X-ABLabel:_$!<Work>!$_',
      ),
      { emails: [{ address: 'a@b.fr', label: 'work' }] },
    ],
    [
      'quoted-printable with a soft break and its charset',
      card('VERSION:2.1', 'FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Ren=E9e Lef=', '=E8vre'),
      { displayName: 'Renée Lefèvre' },
    ],
    [
      'escapes, ORG units as department, the first ADR only',
      card(
        'VERSION:3.0',
        'FN:Cabinet\\, Dr A',
        'ORG:Clinique;Cardiologie;Étage 2',
        'ADR;TYPE=WORK:BP 12;;1 rue Haute\\n2e étage;Lyon;;69001;France',
        'ADR:;;ailleurs;;;;',
        'NOTE:ligne 1\\nligne 2\\x',
      ),
      {
        displayName: 'Cabinet, Dr A',
        organization: 'Clinique',
        department: 'Cardiologie, Étage 2',
        postalAddress: {
          street: 'BP 12\n1 rue Haute\n2e étage',
          postalCode: '69001',
          locality: 'Lyon',
          region: '',
          country: 'France',
        },
        notes: 'ligne 1\nligne 2\\x',
      },
    ],
    [
      'a photo is typed by its bytes; bytes that are no image are dropped',
      card('VERSION:3.0', 'FN:A', `PHOTO;ENCODING=b;TYPE=JPEG:${PNG}`),
      { photo: `data:image/png;base64,${PNG}` },
    ],
    [
      'not an image',
      card(
        'VERSION:3.0',
        'FN:A',
        `PHOTO;ENCODING=b;TYPE=JPEG:${Buffer.from('bonjour tout le monde').toString('base64')}`,
      ),
      { photo: null },
    ],
    [
      'without a name, the first valid address names the contact',
      card(
        'VERSION:3.0',
        'EMAIL:pas une adresse',
        'EMAIL:Secretariat@cabinet.fr',
        'EMAIL:secretariat@CABINET.fr',
      ),
      { displayName: 'Secretariat@cabinet.fr', emails: [{ address: 'Secretariat@cabinet.fr' }] },
    ],
  ];
  for (const [name, text, expected] of cases) {
    const [read] = readVCards(`\uFEFF${text}`);
    assert.ok(read, name);
    for (const [member, value] of Object.entries(expected)) {
      assert.deepEqual(
        (read as unknown as Record<string, unknown>)[member],
        value,
        `${name}: ${member}`,
      );
    }
  }
  assert.deepEqual(readVCards(card('VERSION:3.0', 'NOTE:rien d’autre')), []);
});

const FULL: Contact = validateContact({
  id: 'c-7f3a-11',
  displayName: 'Dr Anne-Sophie Lefèvre, cardiologue',
  givenName: 'Anne-Sophie',
  familyName: 'Lefèvre',
  namePrefix: 'Dr',
  nameSuffix: null,
  nickname: 'ASL',
  emails: [{ address: 'as.lefevre@clinique.fr', label: 'work' }, { address: 'asl@exemple.org' }],
  phones: [{ number: '+33 4 72 00 00 00', label: 'cell' }],
  organization: 'Clinique du Parc; Lyon',
  department: 'Cardiologie',
  jobTitle: 'Cheffe de service',
  website: 'https://clinique.fr/equipe',
  notes: 'Préfère la messagerie sécurisée.\nAstreinte le jeudi.',
  postalAddress: {
    street: '1 rue Haute\n2e étage',
    postalCode: '69001',
    locality: 'Lyon',
    region: '',
    country: 'France',
  },
  birthday: '--03-05',
  photo: `data:image/jpeg;base64,${PNG}`,
});

function icalJsRead(text: string): Projection[] {
  const parsed = ICAL.parse(text) as unknown;
  const cards = (Array.isArray(parsed) && parsed[0] === 'vcard' ? [parsed] : parsed) as unknown[];
  return cards.map((jcard) => {
    const c = new ICAL.Component(jcard as never);
    const first = (name: string) => c.getFirstProperty(name);
    const list = (v: unknown) => (Array.isArray(v) ? v.map(String) : [String(v)]);
    const typed = (name: string) =>
      c.getAllProperties(name).map((p): [string, string] => {
        const type = p.getParameter('type');
        return [
          String(p.getFirstValue()),
          (Array.isArray(type) ? type.join(',') : (type ?? '')).toLowerCase(),
        ];
      });
    return {
      fn: String(first('fn')?.getFirstValue() ?? ''),
      n: list(first('n')?.getFirstValue()),
      emails: typed('email'),
      tels: typed('tel'),
      org: list(first('org')?.getFirstValue()),
      title: String(first('title')?.getFirstValue() ?? ''),
      adr: list(first('adr')?.getFirstValue()),
      note: String(first('note')?.getFirstValue() ?? ''),
      bday: String(first('bday')?.getFirstValue() ?? ''),
      uid: String(first('uid')?.getFirstValue() ?? ''),
    };
  });
}

test('every card written reads back the same in vobject and ical.js, and in our reader', () => {
  const plain = validateContact({
    id: 'solo',
    displayName: 'Secrétariat, Cabinet',
    emails: [],
    phones: [],
  });
  const text = writeVCard(FULL) + writeVCard(plain);
  assert.ok(text.split('\r\n').every((l) => Buffer.byteLength(l) <= 75));
  const expected: Projection[] = [
    {
      fn: FULL.displayName,
      n: ['Lefèvre', 'Anne-Sophie', '', 'Dr', ''],
      emails: [
        ['as.lefevre@clinique.fr', 'work'],
        ['asl@exemple.org', ''],
      ],
      tels: [['+33 4 72 00 00 00', 'cell']],
      org: ['Clinique du Parc; Lyon', 'Cardiologie'],
      title: 'Cheffe de service',
      adr: ['', '', '1 rue Haute\n2e étage', 'Lyon', '', '69001', 'France'],
      note: 'Préfère la messagerie sécurisée.\nAstreinte le jeudi.',
      bday: '1604-03-05',
      uid: 'c-7f3a-11',
    },
    {
      fn: 'Secrétariat, Cabinet',
      n: ['Secrétariat, Cabinet', '', '', '', ''],
      emails: [],
      tels: [],
      org: [],
      title: '',
      adr: [],
      note: '',
      bday: '',
      uid: 'solo',
    },
  ];
  const fromVobject = vobjectRead(text).map((p) => ({ ...p, org: p.org ?? [], adr: p.adr ?? [] }));
  assert.deepEqual(fromVobject, expected);
  const fromIcalJs = icalJsRead(text).map((p) => ({
    ...p,
    org: p.org[0] === 'undefined' ? [] : p.org,
    adr: p.adr[0] === 'undefined' ? [] : p.adr,
  }));
  assert.deepEqual(fromIcalJs, expected);
  const [again] = readVCards(text);
  for (const member of [
    'displayName',
    'givenName',
    'familyName',
    'emails',
    'phones',
    'organization',
    'department',
    'postalAddress',
    'notes',
    'birthday',
    'photo',
  ] as const) {
    assert.deepEqual(again![member], FULL[member], member);
  }
  assert.match(text, /\r\nBDAY;X-APPLE-OMIT-YEAR=1604:1604-03-05\r\n/);
});

const SERVER_CARD = card(
  'VERSION:3.0',
  'PRODID:-//Autre client//FR',
  'N;LANGUAGE=fr:Lefèvre;Anne-Sophie;Marie;Dr;',
  'FN:Dr Anne-Sophie Lefèvre, cardiologue',
  'item1.TEL;TYPE=CELL:06 00 00 00 00',
  'item1.X-ABLabel:portable pro',
  'X-SOCIALPROFILE;TYPE=mastodon:https://social.example/@asl',
  'EMAIL;TYPE=INTERNET;TYPE=WORK:as.lefevre@clinique.fr',
  'UID:c-7f3a-11',
);

test('updating a server card changes only what the contact changed', () => {
  const [read] = readVCards(SERVER_CARD);
  const same = validateContact({
    id: 'c-7f3a-11',
    displayName: read!.displayName,
    givenName: 'Anne-Sophie',
    familyName: 'Lefèvre',
    namePrefix: 'Dr',
    emails: read!.emails,
    phones: read!.phones,
  });
  assert.equal(updateVCard(SERVER_CARD, same), SERVER_CARD);

  const newPhones = validateContact({
    ...same,
    phones: [{ number: '+33 6 11 22 33 44', label: 'cell' }],
  });
  const updated = updateVCard(SERVER_CARD, newPhones);
  assert.match(updated, /\r\nN;LANGUAGE=fr:Lefèvre;Anne-Sophie;Marie;Dr;\r\n/);
  assert.match(updated, /X-SOCIALPROFILE;TYPE=mastodon:https:\/\/social.example\/@asl/);
  assert.doesNotMatch(updated, /item1\./);
  assert.match(updated, /\r\nTEL;TYPE=CELL:\+33 6 11 22 33 44\r\nEND:VCARD\r\n$/);
  for (const read of [vobjectRead(updated)[0]!, icalJsRead(updated)[0]!]) {
    assert.deepEqual(read.tels, [['+33 6 11 22 33 44', 'cell']]);
    assert.deepEqual(read.n, ['Lefèvre', 'Anne-Sophie', 'Marie', 'Dr', '']);
    assert.deepEqual(read.emails, [['as.lefevre@clinique.fr', 'internet,work']]);
  }

  const renamed = updateVCard(
    SERVER_CARD,
    validateContact({ ...same, familyName: 'Lefèvre-Martin' }),
  );
  assert.match(renamed, /\r\nN;LANGUAGE=fr:Lefèvre-Martin;Anne-Sophie;Marie;Dr;\r\n/);
  assert.deepEqual(vobjectRead(renamed)[0]!.n, [
    'Lefèvre-Martin',
    'Anne-Sophie',
    'Marie',
    'Dr',
    '',
  ]);

  assert.equal(updateVCard('BEGIN:VCARD\r\nFN:coupé', same), writeVCard(same));
});

test('a card split inside an unquoted parameter reads as vobject reads it', () => {
  // A colon ends the parameters unless it is quoted: both readers cut the
  // line there; what is left of an address is no address and is not kept.
  const text = card(
    'VERSION:3.0',
    'FN:Jean Martin',
    'N:Martin;Jean;;;',
    'ADR;TYPE=HOME;LABEL=Bureau: 2e étage:;;12 rue des Lilas;Paris;;75011;France',
    'EMAIL;TYPE=INTERNET;X-LABEL=Cabinet: rue Haute:jean@example.fr',
    'EMAIL;TYPE=WORK:jean.martin@cabinet.example',
    'UID:martin-01',
  );
  const [theirs] = vobjectRead(text);
  const [ours] = readVCards(text);
  const [box, extended, street, locality, region, postalCode, country] = theirs!.adr.map((p) =>
    p.trim(),
  );
  assert.deepEqual(ours!.postalAddress, {
    street: [box, extended, street].filter(Boolean).join('\n'),
    locality,
    region,
    postalCode,
    country,
  });
  assert.deepEqual(
    ours!.emails.map((e) => e.address),
    theirs!.emails.map(([value]) => value.trim()).filter((v) => !/\s/.test(v)),
  );
  assert.deepEqual(ours!.emails, [{ address: 'jean.martin@cabinet.example', label: 'work' }]);
});

test('labels read from other cards are written back quoted; a kept line keeps its TYPE list', () => {
  const received = card(
    'VERSION:3.0',
    'FN:Dr Rémi Caron',
    'N:Caron;Rémi;;;',
    'TEL;TYPE="cell:+33 6 66 66 66 66;x":06 12 34 56 78',
    'EMAIL;TYPE="home:x;y":remi@caron.example',
    'ADR;TYPE=home,pref:;;3 rue Basse;Lyon;;69002;France',
    'UID:caron-01',
  );
  const [read] = readVCards(received);
  assert.deepEqual(read!.phones, [{ number: '06 12 34 56 78', label: 'cell:+33 6 66 66 66 66;x' }]);
  const changed = validateContact({
    id: 'caron-01',
    displayName: read!.displayName,
    emails: [...read!.emails, { address: 'caron@cabinet.example' }],
    phones: [{ ...read!.phones[0]!, number: '06 12 34 56 79' }],
    postalAddress: { ...read!.postalAddress!, street: '4 rue Basse' },
  });
  const updated = updateVCard(received, changed);
  assert.match(updated, /\r\nADR;TYPE=home,pref:;;4 rue Basse;Lyon;;69002;France\r\n/);
  for (const text of [writeVCard(changed), updated]) {
    const [other] = vobjectRead(text);
    assert.deepEqual(other!.tels, [['06 12 34 56 79', 'cell:+33 6 66 66 66 66;x']]);
    assert.deepEqual(other!.emails, [
      ['remi@caron.example', 'home:x;y'],
      ['caron@cabinet.example', ''],
    ]);
    const [again] = readVCards(text);
    assert.deepEqual([again!.phones, again!.emails], [changed.phones, changed.emails]);
  }
});

test('group cards: read, written and updated in the member form the card uses', () => {
  const written = writeGroupCard('grp-0001', 'Correspondants', ['c1', 'c2']);
  const [parsed] = parseCards(written);
  assert.deepEqual(readGroupCard(parsed!), {
    uid: 'grp-0001',
    name: 'Correspondants',
    members: ['c1', 'c2'],
  });
  assert.deepEqual(readVCards(written), []);
  const v4 = card(
    'VERSION:4.0',
    'KIND:group',
    'FN;LANGUAGE=fr:Anciens',
    'MEMBER:urn:uuid:c1',
    'X-KEEP:oui',
    'UID:g4',
  );
  const updated = updateGroupCard(v4, 'g4', 'Réseau', ['c1', 'c3']);
  assert.match(updated, /FN;LANGUAGE=fr:Réseau\r\n/);
  assert.match(
    updated,
    /X-KEEP:oui\r\nUID:g4\r\nMEMBER:urn:uuid:c1\r\nMEMBER:urn:uuid:c3\r\nEND:VCARD/,
  );
  assert.equal(
    readGroupCard(parseCards(card('VERSION:3.0', 'X-ADDRESSBOOKSERVER-KIND:group'))[0]!),
    null,
  );
});

test('an address of many "@" and "." costs the reader time linear in its length', () => {
  // No address, for the blank before its end; every "@" and "." was tried against every other.
  const card = (n: number) =>
    `BEGIN:VCARD\r\nVERSION:3.0\r\nFN:X\r\nEMAIL:${'a.@'.repeat(Math.ceil(n / 3))} x\r\nEND:VCARD\r\n`;
  assert.deepEqual(readVCards(card(8))[0]?.emails ?? [], []);
  const growth = costGrowth(readVCards, card, 500);
  assert.ok(growth < 3, `8 times the address cost ×${growth.toFixed(1)} of 8 × the time`);
});
