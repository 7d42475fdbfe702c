// Contacts as CSV: the reader takes the exports of common address books and
// spreadsheets (English and French headers, "," ";" or tab), the writer makes
// a file spreadsheets open safely (every cell quoted, formulas defused).

import { checkBirthday, normalisePostalAddress } from '@voldrane/contract/contact-record';
import { foldName, type Contact, type ContactDraft } from './records.ts';

const SEPARATORS = [',', ';', '\t'] as const;

/** Of ",", ";" and tab, the one found most often outside quotes in the first line. */
export function sniffSeparator(text: string): string {
  const counts = new Map<string, number>(SEPARATORS.map((s) => [s, 0]));
  let quoted = false;
  for (const c of text) {
    if (c === '"') quoted = !quoted;
    else if (!quoted && (c === '\n' || c === '\r')) break;
    else if (!quoted && counts.has(c)) counts.set(c, counts.get(c)! + 1);
  }
  let best: string = ',';
  for (const s of SEPARATORS) if (counts.get(s)! > counts.get(best)!) best = s;
  return best;
}

/** The records of the text; records with only empty fields are dropped. */
export function parseCsv(text: string, separator: string): string[][] {
  const records: string[][] = [];
  let record: string[] = [];
  let field = '';
  let quoted = false;
  let atFieldStart = true;
  const endRecord = () => {
    record.push(field);
    if (record.some((f) => f.trim() !== '')) records.push(record);
    record = [];
    field = '';
    atFieldStart = true;
  };
  for (let i = 0; i < text.length; i++) {
    const c = text[i]!;
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        i++;
      } else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"' && atFieldStart) {
      quoted = true;
      atFieldStart = false;
    } else if (c === separator) {
      record.push(field);
      field = '';
      atFieldStart = true;
    } else if (c === '\r' || c === '\n') {
      if (c === '\r' && text[i + 1] === '\n') i++;
      endRecord();
    } else {
      field += c;
      atFieldStart = false;
    }
  }
  if (field !== '' || record.length > 0) endRecord();
  return records;
}

type Field =
  | 'displayName'
  | 'first'
  | 'middle'
  | 'last'
  | 'organization'
  | 'notes'
  | 'nickname'
  | 'jobTitle'
  | 'namePrefix'
  | 'nameSuffix'
  | 'department'
  | 'website'
  | 'birthday'
  | 'birthYear'
  | 'birthMonth'
  | 'birthDay';

const FIELD_NAMES: readonly [Field, readonly string[]][] = [
  [
    'displayName',
    [
      'display name',
      'name',
      'full name',
      'fn',
      'nom complet',
      'nom affiche',
      'nom a afficher',
      'contact name',
    ],
  ],
  ['first', ['first name', 'given name', 'first', 'prenom']],
  ['middle', ['middle name', 'additional name', 'deuxieme prenom', 'second prenom']],
  ['last', ['last name', 'family name', 'surname', 'last', 'nom', 'nom de famille']],
  [
    'organization',
    [
      'organization',
      'organisation',
      'organization name',
      'company',
      'company name',
      'societe',
      'nom de la societe',
      'entreprise',
      'employeur',
    ],
  ],
  ['notes', ['notes', 'note', 'remarques', 'commentaires', 'comments', 'description']],
  ['nickname', ['nickname', 'nick name', 'surnom', 'pseudo']],
  [
    'jobTitle',
    [
      'job title',
      'jobtitle',
      'organization title',
      'organization 1 title',
      'fonction',
      'poste',
      'intitule du poste',
    ],
  ],
  ['namePrefix', ['name prefix', 'prefix', 'civilite', 'titre de civilite']],
  ['nameSuffix', ['name suffix', 'suffix', 'suffixe']],
  [
    'department',
    [
      'department',
      'organization department',
      'organization 1 department',
      'service',
      'departement',
    ],
  ],
  [
    'website',
    [
      'web page',
      'web page 1',
      'webpage',
      'website',
      'website 1 value',
      'web site',
      'url',
      'site web',
      'site internet',
      'page web',
    ],
  ],
  [
    'birthday',
    [
      'birthday',
      'birth date',
      'birthdate',
      'date of birth',
      'bday',
      'anniversaire',
      'date de naissance',
    ],
  ],
  ['birthYear', ['birth year', 'annee de naissance']],
  ['birthMonth', ['birth month', 'mois de naissance']],
  ['birthDay', ['birth day', 'jour de naissance']],
];

type AddressPart = 'street' | 'locality' | 'region' | 'postalCode' | 'country';
const ADDRESS_PARTS: readonly [AddressPart, readonly string[]][] = [
  [
    'street',
    [
      'street',
      'street 2',
      'street 3',
      'address',
      'address 2',
      'po box',
      'extended address',
      'adresse',
      'rue',
    ],
  ],
  ['locality', ['city', 'ville']],
  ['region', ['state', 'region', 'province']],
  ['postalCode', ['postal code', 'zipcode', 'zip code', 'zip', 'code postal']],
  ['country', ['country', 'country region', 'pays']],
];

const startsWord = (header: string, words: readonly string[]) =>
  words.some((w) => new RegExp(`(^| )${w}`).test(header));
const MAIL_WORDS = ['e mail', 'email', 'mail', 'courriel'];
const PHONE_WORDS = ['phone', 'telephone', 'tel', 'mobile', 'gsm', 'fax', 'portable'];
const LABEL_NOISE = new Set([
  'e',
  'mail',
  'email',
  'courriel',
  'address',
  'adresse',
  'value',
  'phone',
  'telephone',
  'tel',
  'number',
  'numero',
]);

function columnLabel(header: string): string {
  return header
    .split(' ')
    .filter((w) => w && !LABEL_NOISE.has(w) && !/^\d+$/.test(w))
    .join(' ');
}

function addressColumn(header: string): { group: string; part: AddressPart } | null {
  const m = /^(?:(business|work|home|other|address \d+) )?(.+)$/.exec(header);
  if (!m) return null;
  for (const [part, names] of ADDRESS_PARTS)
    if (names.includes(m[2]!)) return { group: m[1] ?? '', part };
  return null;
}

interface Columns {
  emails: { index: number; label: string }[];
  phones: { index: number; label: string }[];
  fields: Partial<Record<Field, number>>;
  addresses: Map<string, { index: number; part: AddressPart }[]>;
}

function recogniseHeaders(headers: readonly string[]): Columns {
  const columns: Columns = { emails: [], phones: [], fields: {}, addresses: new Map() };
  const folded = headers.map(foldName);
  let titleColumn: number | null = null;
  folded.forEach((header, index) => {
    const typeOrLabel = /(^| )(type|label)( |$)/.test(header);
    if (!typeOrLabel && startsWord(header, MAIL_WORDS)) {
      columns.emails.push({ index, label: columnLabel(header) });
      return;
    }
    if (!typeOrLabel && startsWord(header, PHONE_WORDS)) {
      columns.phones.push({ index, label: columnLabel(header) });
      return;
    }
    if (header === 'title') {
      titleColumn ??= index;
      return;
    }
    for (const [field, names] of FIELD_NAMES)
      if (names.includes(header)) {
        if (columns.fields[field] === undefined) columns.fields[field] = index;
        return;
      }
    const address = addressColumn(header);
    if (address) {
      const list = columns.addresses.get(address.group) ?? [];
      list.push({ index, part: address.part });
      columns.addresses.set(address.group, list);
    }
  });
  if (titleColumn !== null) {
    if (columns.fields.jobTitle === undefined) columns.fields.jobTitle = titleColumn;
    else columns.fields.namePrefix ??= titleColumn;
  }
  return columns;
}

function birthdayOf(cell: (field: Field) => string): string | undefined {
  const given = cell('birthday');
  if (given) {
    const iso = /^(\d{4})-?(\d{2})-?(\d{2})/.exec(given);
    const checked = iso ? checkBirthday(`${iso[1]}-${iso[2]}-${iso[3]}`) : checkBirthday(given);
    if (checked) return checked;
  }
  const month = cell('birthMonth');
  const day = cell('birthDay');
  if (!/^\d{1,2}$/.test(month) || !/^\d{1,2}$/.test(day)) return undefined;
  const year = cell('birthYear');
  const md = `${month.padStart(2, '0')}-${day.padStart(2, '0')}`;
  return checkBirthday(/^\d{4}$/.test(year) ? `${year}-${md}` : `--${md}`) ?? undefined;
}

/** The contacts of a CSV text; nothing without an address column. */
export function readContactsCsv(text: string): ContactDraft[] {
  const body = text.replace(/^\uFEFF/, '');
  const [headers, ...rows] = parseCsv(body, sniffSeparator(body));
  if (!headers) return [];
  const columns = recogniseHeaders(headers);
  if (columns.emails.length === 0) return [];
  const drafts: ContactDraft[] = [];
  for (const row of rows) {
    const at = (index: number | undefined) =>
      index === undefined ? '' : (row[index] ?? '').trim();
    const cell = (field: Field) => at(columns.fields[field]);
    const emails = columns.emails.flatMap(({ index, label }) =>
      at(index)
        .split(/:::|;|,/)
        .map((a) => a.trim())
        .filter(Boolean)
        .map((address) => (label ? { address, label } : { address })),
    );
    const phones = columns.phones.flatMap(({ index, label }) => {
      const number = at(index);
      return number ? [label ? { number, label } : { number }] : [];
    });
    const first = cell('first');
    const middle = cell('middle');
    const last = cell('last');
    const displayName = cell('displayName') || [first, middle, last].filter(Boolean).join(' ');
    if (!displayName && emails.length === 0) continue;
    const draft: ContactDraft = {};
    if (displayName) draft.displayName = displayName;
    const given = [first, middle].filter(Boolean).join(' ');
    if (given && (last || given !== displayName)) draft.givenName = given;
    if (last) draft.familyName = last;
    if (emails.length) draft.emails = emails;
    if (phones.length) draft.phones = phones;
    for (const field of [
      'organization',
      'notes',
      'nickname',
      'jobTitle',
      'namePrefix',
      'nameSuffix',
      'department',
      'website',
    ] as const) {
      const value = cell(field);
      if (value) draft[field] = value;
    }
    for (const parts of columns.addresses.values()) {
      const values: Record<AddressPart, string[]> = {
        street: [],
        locality: [],
        region: [],
        postalCode: [],
        country: [],
      };
      for (const { index, part } of parts) values[part].push(at(index));
      const address = normalisePostalAddress({
        street: values.street.join('\n'),
        locality: values.locality.join(' '),
        region: values.region.join(' '),
        postalCode: values.postalCode.join(' '),
        country: values.country.join(' '),
      });
      if (address) {
        draft.postalAddress = address;
        break;
      }
    }
    const birthday = birthdayOf(cell);
    if (birthday) draft.birthday = birthday;
    drafts.push(draft);
  }
  return drafts;
}

/** A phone number: + or - then only digits, blanks, parentheses, dots and signs. */
const PHONE_LIKE = /^[+-][\d\s().+-]*$/;

/** The cell as written: quoted, quotes doubled, a formula opener defused with an apostrophe. */
export function csvCell(value: string): string {
  const guarded = /^[=+\-@\t\r]/.test(value) && !PHONE_LIKE.test(value) ? `'${value}` : value;
  return `"${guarded.replace(/"/g, '""')}"`;
}

export function writeContactsCsv(contacts: readonly Contact[]): string {
  const emailColumns = Math.max(1, ...contacts.map((c) => c.emails.length));
  const phoneColumns = Math.max(1, ...contacts.map((c) => c.phones.length));
  const header = [
    'First Name',
    'Last Name',
    'Display Name',
    'Nickname',
    ...Array.from({ length: emailColumns }, (_, i) =>
      i === 0 ? 'E-mail Address' : `E-mail ${i + 1} Address`,
    ),
    ...Array.from({ length: phoneColumns }, (_, i) => (i === 0 ? 'Phone' : `Phone ${i + 1}`)),
    'Company',
    'Job Title',
    'Department',
    'Web Page',
    'Business Street',
    'Business City',
    'Business State',
    'Business Postal Code',
    'Business Country/Region',
    'Notes',
    'Birthday',
    'Name Prefix',
    'Name Suffix',
  ];
  const rows = contacts.map((c) => {
    const named = Boolean(c.givenName || c.familyName);
    const a = c.postalAddress;
    return [
      named ? (c.givenName ?? '') : c.displayName,
      named ? (c.familyName ?? '') : '',
      c.displayName,
      c.nickname ?? '',
      ...Array.from({ length: emailColumns }, (_, i) => c.emails[i]?.address ?? ''),
      ...Array.from({ length: phoneColumns }, (_, i) => c.phones[i]?.number ?? ''),
      c.organization ?? '',
      c.jobTitle ?? '',
      c.department ?? '',
      c.website ?? '',
      a?.street ?? '',
      a?.locality ?? '',
      a?.region ?? '',
      a?.postalCode ?? '',
      a?.country ?? '',
      c.notes ?? '',
      c.birthday ?? '',
      c.namePrefix ?? '',
      c.nameSuffix ?? '',
    ];
  });
  return '\uFEFF' + [header, ...rows].map((r) => r.map(csvCell).join(',') + '\r\n').join('');
}
