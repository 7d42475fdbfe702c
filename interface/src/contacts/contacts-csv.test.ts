import assert from 'node:assert/strict';
import { test } from 'node:test';
import { python } from '../mail/testing/python.ts';
import { csvCell, readContactsCsv, sniffSeparator, writeContactsCsv } from './contacts-csv.ts';
import { createContact } from './records.ts';

test('a file written by Python csv with ";" and French headers is read', () => {
  const text = python<string>(
    `
import csv, io, json, sys
rows = json.load(sys.stdin)
out = io.StringIO()
csv.writer(out, delimiter=";").writerows(rows)
print(json.dumps(out.getvalue()))
`,
    [
      [
        'Prénom',
        'Nom',
        'Courriel',
        'Téléphone mobile',
        'Société',
        'Code postal',
        'Ville',
        'Adresse',
        'Date de naissance',
      ],
      [
        'Anne',
        'Morel',
        'anne@exemple.fr ::: a.morel@travail.fr',
        '06 11 22 33 44',
        'Labo "Sud"; Est',
        '13001',
        'Marseille',
        '2 quai\nEntrée B',
        '1975-11-30',
      ],
      ['', '', 'seul@exemple.fr', '', '', '', '', '', ''],
      ['', '', '', '', '', '', '', '', ''],
      ['Sans', 'Adresse', '', '', '', '', '', '', ''],
    ],
  );
  assert.equal(sniffSeparator(text), ';');
  assert.deepEqual(readContactsCsv(text), [
    {
      displayName: 'Anne Morel',
      givenName: 'Anne',
      familyName: 'Morel',
      emails: [{ address: 'anne@exemple.fr' }, { address: 'a.morel@travail.fr' }],
      phones: [{ number: '06 11 22 33 44', label: 'mobile' }],
      organization: 'Labo "Sud"; Est',
      postalAddress: {
        street: '2 quai\nEntrée B',
        locality: 'Marseille',
        region: '',
        postalCode: '13001',
        country: '',
      },
      birthday: '1975-11-30',
    },
    { emails: [{ address: 'seul@exemple.fr' }] },
    { displayName: 'Sans Adresse', givenName: 'Sans', familyName: 'Adresse' },
  ]);
});

test('header recognition: labels, title, address groups, birthday parts, no address column', () => {
  const cases: [string, string, unknown][] = [
    [
      'English export with groups and labels',
      'Display Name,Title,Job Title,E-mail Type,Home E-mail,Business Fax,Home City,Business Street,Business City,Birth Month,Birth Day,Birth Year\r\n' +
        'Dr Who,Dr,Traveller,work,who@tardis.example,+44 1,,1 Street,London,3,5,19\r\n',
      [
        {
          displayName: 'Dr Who',
          namePrefix: 'Dr',
          jobTitle: 'Traveller',
          emails: [{ address: 'who@tardis.example', label: 'home' }],
          phones: [{ number: '+44 1', label: 'business fax' }],
          postalAddress: {
            street: '1 Street',
            locality: 'London',
            region: '',
            postalCode: '',
            country: '',
          },
          birthday: '--03-05',
        },
      ],
    ],
    [
      'tab separated, given name equal to the display name dropped',
      'Name\tFirst Name\tEmail 1 - Value\r\nPaul\tPaul\tpaul@x.example\r\n',
      [{ displayName: 'Paul', emails: [{ address: 'paul@x.example' }] }],
    ],
    ['no address column', 'Nom,Prénom\nDurand,Jean\n', []],
  ];
  for (const [name, text, expected] of cases)
    assert.deepEqual(readContactsCsv(text), expected, name);
});

test('our export read by Python csv: BOM, every cell quoted, CR LF, formulas defused but phone numbers kept', () => {
  const contacts = [
    createContact({
      id: '1',
      displayName: '=HYPERLINK("http://evil.example")',
      emails: [{ address: 'a@x.example' }, { address: 'b@x.example' }],
      phones: [
        { number: '+33 6 12 34 56 78' },
        { number: '-(1) 555.12' },
        { number: '+1 CALL NOW' },
      ],
      notes: '@SUM(1)\n"quoted" line',
      birthday: '--02-29',
    }),
    createContact({
      id: '2',
      displayName: 'Jo',
      givenName: 'Jo',
      familyName: 'Bloggs',
      emails: [],
    }),
  ];
  const text = writeContactsCsv(contacts);
  assert.ok(text.startsWith('\uFEFF"First Name","Last Name"'));
  assert.ok(text.endsWith('\r\n'));
  const rows = python<string[][]>(
    `
import csv, io, json, sys
text = json.load(sys.stdin)
assert text.startswith("\\ufeff")
print(json.dumps(list(csv.reader(io.StringIO(text[1:], newline="")))))
`,
    text,
  );
  const [header, first, second] = rows;
  const row = (r: string[]) => Object.fromEntries(header!.map((h, i) => [h, r[i]]));
  assert.equal(header!.length, 4 + 2 + 3 + 13);
  assert.deepEqual(
    {
      first: row(first!)['First Name'],
      display: row(first!)['Display Name'],
      e2: row(first!)['E-mail 2 Address'],
      phones: [row(first!)['Phone'], row(first!)['Phone 2'], row(first!)['Phone 3']],
      notes: row(first!)['Notes'],
      birthday: row(first!)['Birthday'],
    },
    {
      first: `'=HYPERLINK("http://evil.example")`,
      display: `'=HYPERLINK("http://evil.example")`,
      e2: 'b@x.example',
      phones: ['+33 6 12 34 56 78', '-(1) 555.12', "'+1 CALL NOW"],
      notes: '\'@SUM(1)\n"quoted" line',
      birthday: '--02-29',
    },
  );
  assert.deepEqual([row(second!)['First Name'], row(second!)['Last Name']], ['Jo', 'Bloggs']);
  assert.equal(csvCell('\tx'), `"'\tx"`);
  // What we export is read back by our own reader.
  assert.deepEqual(
    readContactsCsv(text).map((d) => d.emails),
    [[{ address: 'a@x.example' }, { address: 'b@x.example' }], undefined],
  );
});
