import assert from 'node:assert/strict';
import { test } from 'node:test';
import { findDuplicates, mergeContacts } from './duplicates.ts';
import { createContact, type ContactFields } from './records.ts';

const c = (fields: ContactFields) => createContact({ emails: [], ...fields });

test('a shared address in another case and a namesake of the second make one group of three, by address', () => {
  const groups = findDuplicates([
    c({ id: '1', displayName: 'Claire Petit', emails: [{ address: 'Claire@Example.org' }] }),
    c({ id: '2', displayName: 'C. Petit', emails: [{ address: 'claire@example.org ' }] }),
    c({ id: '3', displayName: 'c petit' }),
    c({ id: '4', displayName: 'Marc Roy' }),
    c({ id: '5', displayName: 'Marc  Roy!' }),
    c({ id: '6', displayName: 'x@y.example' }),
    c({ id: '7', displayName: 'X@Y.example' }),
    c({ id: '8', displayName: 'Hélène' }),
  ]);
  assert.deepEqual(
    groups.map((g) => [g.reason, g.value, g.contacts.map((k) => k.id)]),
    [
      ['email', 'Claire@Example.org', ['1', '2', '3']],
      ['name', 'Marc Roy', ['4', '5']],
    ],
  );
});

test('merging keeps the richest contact, unites what can be united and lists every field that differed', () => {
  const collected = c({
    id: 'col',
    displayName: 'jean@dupuis.example',
    emails: [{ address: 'JEAN@dupuis.example', label: 'home' }],
    source: 'collected',
  });
  const local = c({
    id: 'loc',
    displayName: 'Jean Dupuis',
    givenName: 'Jean',
    familyName: 'Dupuis',
    emails: [{ address: 'jean@dupuis.example' }, { address: 'jd@work.example' }],
    phones: [{ number: '+33 6 00 00 00 01' }],
    organization: 'Clinique A',
    notes: 'Préfère le matin.',
    birthday: '1970-01-02',
    groupIds: ['g1'],
  });
  const other = c({
    id: 'oth',
    displayName: 'Jean Dupuis',
    phones: [{ number: '+33 (6) 00.00.00.01', label: 'cell' }],
    organization: 'Hôpital B',
    jobTitle: 'Interne',
    notes: 'Allergique au latex.',
    birthday: '1971-01-02',
    groupIds: ['g2', 'g1'],
  });
  assert.throws(() => mergeContacts([local]), {
    message: 'Une fusion demande au moins deux fiches.',
  });
  const result = mergeContacts([collected, other, local]);
  assert.equal(result.primary.id, 'loc');
  assert.deepEqual(
    result.removed.map((r) => r.id),
    ['col', 'oth'],
  );
  const m = result.merged;
  assert.deepEqual(
    {
      id: m.id,
      displayName: m.displayName,
      names: [m.givenName, m.familyName],
      emails: m.emails,
      phones: m.phones,
      organization: m.organization,
      jobTitle: m.jobTitle,
      notes: m.notes,
      birthday: m.birthday,
      groups: m.groupIds,
      source: m.source,
    },
    {
      id: 'loc',
      displayName: 'Jean Dupuis',
      names: ['Jean', 'Dupuis'],
      emails: [{ address: 'jean@dupuis.example', label: 'home' }, { address: 'jd@work.example' }],
      phones: [{ number: '+33 6 00 00 00 01', label: 'cell' }],
      organization: 'Clinique A',
      jobTitle: 'Interne',
      notes: 'Préfère le matin.\n\nAllergique au latex.',
      birthday: '1970-01-02',
      groups: ['g1', 'g2'],
      source: 'local',
    },
  );
  assert.deepEqual(result.conflicts, [
    { field: 'organization', kept: 'Clinique A', dropped: ['Hôpital B'] },
    { field: 'birthday', kept: '1970-01-02', dropped: ['1971-01-02'] },
  ]);
});

test('merged sources: linked primary stays carddav, all collected stays collected', () => {
  const linked = c({ id: 'l', displayName: 'A', carddavHref: '/a.vcf', source: 'carddav' });
  const richer = c({
    id: 'r',
    displayName: 'A',
    emails: [{ address: 'a@x.example' }, { address: 'b@x.example' }],
  });
  assert.equal(mergeContacts([richer, linked]).merged.source, 'carddav');
  assert.equal(mergeContacts([richer, linked]).merged.carddavHref, '/a.vcf');
  const one = c({ id: '1', displayName: 'B', source: 'collected' });
  const two = c({ id: '2', displayName: 'b', source: 'collected' });
  assert.equal(mergeContacts([one, two]).merged.source, 'collected');
  assert.equal(mergeContacts([one, two]).merged.id, '1');
});
