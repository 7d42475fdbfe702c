// The address book's benchmark: with 20,000 contacts, the time per keystroke
// of the panel's search and of recipient suggestions; then reading a file of
// 5,000 vCards with our reader beside Python's vobject reading the same file.
// Run: node interface/e2e/contacts.bench.ts [contacts] [cards]

import { execFileSync } from 'node:child_process';
import { performance } from 'node:perf_hooks';
import { createAddressBook } from '../src/contacts/address-book.ts';
import { visibleContacts } from '../src/contacts/contact-list.ts';
import { createContact, createGroup, type Contact } from '../src/contacts/records.ts';
import { readVCards, writeVCards } from '../src/contacts/vcard.ts';
import { PYTHON } from '../src/mail/testing/python.ts';

const count = Number(process.argv[2] ?? '20000');
const cards = Number(process.argv[3] ?? '5000');

const GIVEN = [
  'Hélène',
  'Jean',
  'Martine',
  'Paul',
  'Zoé',
  'Nadia',
  'Marc',
  'Élise',
  'Yves',
  'Claire',
];
const FAMILY = [
  'Martin',
  'Lefèvre',
  'Durand',
  'Roux',
  'Bernard',
  'Morel',
  'Petit',
  'Garnier',
  'Faure',
  'Mercier',
];
const contacts: Contact[] = Array.from({ length: count }, (_, i) => {
  const given = GIVEN[i % GIVEN.length]!;
  const family = `${FAMILY[Math.floor(i / GIVEN.length) % FAMILY.length]}${i}`;
  return createContact({
    id: `c${i}`,
    displayName: `${given} ${family}`,
    givenName: given,
    familyName: family,
    emails: [
      {
        address: `${given.toLowerCase().normalize('NFD').replace(/\p{M}/gu, '')}.${i}@cabinet${i % 50}.test`,
        label: 'work',
      },
    ],
    phones: [{ number: `+33 6 ${String(i).padStart(8, '0')}` }],
    organization: `Clinique ${i % 300}`,
    postalAddress: {
      street: `${i} rue des Lilas`,
      postalCode: '75011',
      locality: 'Paris',
      country: 'France',
    },
    ...(i % 3 === 0 ? { birthday: `19${50 + (i % 50)}-0${1 + (i % 9)}-1${i % 9}` } : {}),
  });
});
const groups = [
  createGroup({ id: 'g', name: 'Martinique', contactIds: contacts.slice(0, 40).map((c) => c.id) }),
];

const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const typing = ['m', 'ma', 'mar', 'mart', 'marti', 'martin', 'martin 1', 'martin 12'];

function perKeystroke(run: (text: string) => unknown): number[] {
  return typing.map((text) => {
    const times: number[] = [];
    for (let round = 0; round < 7; round++) {
      const start = performance.now();
      run(text);
      times.push(performance.now() - start);
    }
    return median(times);
  });
}

const search = perKeystroke((query) =>
  visibleContacts({ contacts, groups, query, sort: 'familyName', groupFilter: null }, 'fr'),
);
const book = createAddressBook({
  book: {
    list: async () => contacts,
    listGroups: async () => groups,
    save: async () => undefined,
    remove: async () => undefined,
    saveGroup: async () => undefined,
    removeGroup: async () => undefined,
  },
  newId: () => 'x',
});
await book.list();
const suggestions: number[] = [];
for (const text of typing) {
  const times: number[] = [];
  for (let round = 0; round < 7; round++) {
    const start = performance.now();
    await book.suggest(text, []);
    times.push(performance.now() - start);
  }
  suggestions.push(median(times));
}

console.log(`${count} contacts — milliseconds per keystroke (median of 7)`);
console.log('typed'.padEnd(12) + 'panel search'.padStart(14) + 'suggestions'.padStart(14));
typing.forEach((text, i) =>
  console.log(
    JSON.stringify(text).padEnd(12) +
      search[i]!.toFixed(2).padStart(14) +
      suggestions[i]!.toFixed(2).padStart(14),
  ),
);

const text = `${writeVCards(contacts.slice(0, cards), () => ['Patients'])}\r\n`;
const ours: number[] = [];
let read = 0;
for (let round = 0; round < 5; round++) {
  const start = performance.now();
  read = readVCards(text).length;
  ours.push(performance.now() - start);
}
const python = JSON.parse(
  execFileSync(
    PYTHON,
    [
      '-c',
      'import json, sys, time, vobject\ntext = sys.stdin.read()\ntimes = []\nfor _ in range(5):\n    t = time.perf_counter()\n    n = sum(1 for _ in vobject.readComponents(text))\n    times.append((time.perf_counter() - t) * 1000)\nprint(json.dumps({"n": n, "ms": sorted(times)[2]}))',
    ],
    { input: text, encoding: 'utf8', maxBuffer: 1 << 28 },
  ),
) as { n: number; ms: number };
console.log(`\nReading ${cards} vCards (${(text.length / 1024).toFixed(0)} KiB), median of 5`);
console.log(`readVCards      ${median(ours).toFixed(1).padStart(8)} ms  (${read} cards)`);
console.log(`Python vobject  ${python.ms.toFixed(1).padStart(8)} ms  (${python.n} cards)`);
