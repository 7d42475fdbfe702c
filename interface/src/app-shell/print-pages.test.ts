import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fr } from '../i18n/fr/index.ts';
import { contactListPrintPage } from './print-pages.ts';

const translator =
  (catalogue: Readonly<Record<string, string>>) =>
  (key: string, params: Record<string, string | number> = {}) =>
    (catalogue[key] ?? key).replace(/\{(\w+)\}/g, (w, n: string) => String(params[n] ?? w));

test('a contact list page shows names, role lines, typed addresses and the print date', () => {
  const html = contactListPrintPage(
    [
      {
        id: 'c1',
        displayName: 'Dr Anne Vidal',
        emails: [{ address: 'anne@clinique.example', label: 'travail' }],
        phones: [{ number: '01 23 45 67 89' }],
        jobTitle: 'Cardiologue',
        department: 'Cardiologie',
        organization: 'Clinique du Parc',
        postalAddress: {
          street: '3 rue des Lilas',
          postalCode: '75011',
          locality: 'Paris',
          region: '',
          country: '',
        },
        groupIds: [],
        source: 'local',
      },
    ],
    'Correspondants',
    { t: translator(fr), locale: 'fr' },
  );
  assert.match(html, /<h1>Contacts — Correspondants<\/h1>/);
  assert.match(html, /Cardiologue · Cardiologie · Clinique du Parc/);
  assert.match(html, /<p>travail : anne@clinique\.example<\/p>/);
  assert.match(html, /3 rue des Lilas, 75011 Paris/);
  assert.match(html, /size:A4 portrait;margin:14mm 14mm 16mm/);
  assert.match(html, /<footer>Imprimé le /);
});
