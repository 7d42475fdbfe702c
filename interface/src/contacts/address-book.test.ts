// The address-book service over the real agent (its encrypted store) and a
// real slapd for the directory suggestions.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  makeTestCA,
  missingSlapd,
  skipUnlessPresent,
  startSlapd,
  type RunningSlapd,
  type TestCA,
  startKeyedAgent,
  type KeyedAgent,
} from '@voldrane/testkit';
import { addressBook, directory } from './agent-port.ts';
import { createAgentClient, type AgentClient } from '../host/agent-client.ts';
import { createAddressBook, type DirectoryPort } from './address-book.ts';
import { createContact, createGroup } from './records.ts';
import { readVCards } from './vcard.ts';

const SUFFIX = 'dc=clinique,dc=test';
const LDIF = [
  `dn: ou=people,${SUFFIX}\nobjectClass: organizationalUnit\nou: people\n`,
  ...['Martine Annuaire', 'Marc Annuaire'].map((cn, i) =>
    [
      `dn: uid=p${i},ou=people,${SUFFIX}`,
      'objectClass: inetOrgPerson',
      `uid: p${i}`,
      `cn: ${cn}`,
      'sn: Annuaire',
      `mail: p${i}@clinique.test`,
      '',
    ].join('\n'),
  ),
].join('\n');

const skip = skipUnlessPresent([missingSlapd()]);
let ca: TestCA;
let slapd: RunningSlapd;
let keyed: KeyedAgent;
let agent: AgentClient;
let ids = 0;
const newId = () => `id-${++ids}`;

before(async () => {
  if (skip) return;
  ca = makeTestCA('Voldrane Address Book Test CA');
  slapd = await startSlapd({ ca, suffix: SUFFIX, ldif: LDIF, altNames: ['IP:127.0.0.1'] });
  keyed = startKeyedAgent(ca);
  agent = createAgentClient((method, params) => keyed.call(method, params as never));
});

after(async () => {
  keyed?.agent.kill();
  await slapd?.stop();
  keyed?.data.remove();
  ca?.remove();
});

const CARDS = [
  'BEGIN:VCARD',
  'VERSION:3.0',
  'FN:Paul Morin',
  'EMAIL:paul@morin.test',
  'CATEGORIES:Patients,Famille',
  'END:VCARD',
  'BEGIN:VCARD',
  'VERSION:3.0',
  'FN:Sans adresse',
  'TEL:01 02 03 04 05',
  'END:VCARD',
  'BEGIN:VCARD',
  'VERSION:3.0',
  'FN:Léa Roux',
  'EMAIL:lea@roux.test',
  'EMAIL:LEA@roux.test',
  'CATEGORIES:patients',
  'END:VCARD',
].join('\r\n');

test(
  'cards are imported once, with their groups, and a collected contact is absorbed',
  { skip },
  async () => {
    const book = createAddressBook({ book: addressBook(agent), newId });
    assert.deepEqual(await book.remember(['Léa <lea@roux.test>']), [
      createContact({
        id: 'id-1',
        displayName: 'Léa',
        emails: [{ address: 'lea@roux.test' }],
        source: 'collected',
      }),
    ]);
    assert.deepEqual(await book.importCards(readVCards(CARDS), 5_000), { imported: 2, skipped: 1 });
    assert.deepEqual(await book.importCards(readVCards(CARDS), 5_000), { imported: 0, skipped: 3 });
    // What the agent stored, read by a fresh service.
    const fresh = createAddressBook({ book: addressBook(agent), newId });
    const contacts = await fresh.list();
    assert.deepEqual(
      contacts.map((c) => [c.id, c.displayName, c.source, c.emails.map((e) => e.address)]).sort(),
      [
        ['id-1', 'Léa Roux', 'local', ['lea@roux.test']],
        ['id-2', 'Paul Morin', 'local', ['paul@morin.test']],
      ],
    );
    assert.deepEqual((await fresh.listGroups()).map((g) => [g.name, [...g.contactIds]]).sort(), [
      ['Famille', ['id-2']],
      ['Patients', ['id-2', 'id-1']],
    ]);
    assert.equal(await fresh.knows('LEA <lea@ROUX.test>'), true);
    assert.equal(await fresh.addSender('Paul <paul@morin.test>'), 'already-exists');
    await assert.rejects(fresh.addSender('Personne'), { message: 'Expéditeur sans adresse.' });
    // Removing a contact takes it out of its groups.
    await fresh.remove(['id-2']);
    assert.deepEqual(
      (await agent.addressBookGroupList({})).map((g) => [g.name, g.contactIds]).sort(),
      [
        ['Famille', []],
        ['Patients', ['id-1']],
      ],
    );
  },
);

test('adding a sender promotes a collected contact and names it', { skip }, async () => {
  const book = createAddressBook({
    book: addressBook(agent),
    newId,
    collectRecipients: () => true,
  });
  await book.remember(['nadia@cabinet.test']);
  assert.equal(await book.addSender('Nadia Bel <nadia@cabinet.test>'), 'created');
  const nadia = (await book.list()).find((c) => c.emails[0]?.address === 'nadia@cabinet.test');
  assert.deepEqual([nadia?.displayName, nadia?.source], ['Nadia Bel', 'local']);
  const off = createAddressBook({
    book: addressBook(agent),
    newId,
    collectRecipients: () => false,
  });
  assert.deepEqual(await off.remember(['autre@cabinet.test']), []);
});

test(
  'suggestions: groups, contacts, then the directory from three characters, cached for a while',
  { skip },
  async () => {
    let searches = 0;
    const counted: DirectoryPort = {
      search: (d, q) => {
        searches++;
        return directory(agent).search(d, q);
      },
    };
    let clock = 0;
    const book = createAddressBook({
      book: addressBook(agent),
      newId,
      directory: counted,
      now: () => clock,
      directories: () => [
        { id: 'annuaire', host: '127.0.0.1', port: slapd.ldapsPort, baseDn: SUFFIX },
        { id: 'eteint', host: '127.0.0.1', port: slapd.ldapsPort, enabled: false },
        { id: 'injoignable', host: '127.0.0.1', port: 1 },
      ],
    });
    const team = createGroup({ id: 'g-mar', name: 'Marins', contactIds: [] });
    await book.saveGroup(team);
    await book.save(
      createContact({
        id: 'm1',
        displayName: 'Marie Curie',
        emails: [{ address: 'marie@x.test' }],
      }),
    );
    await book.saveGroup(createGroup({ ...team, contactIds: ['m1'] }));
    assert.deepEqual(
      (await book.suggest('mar')).map((s) => [s.contactId, s.email]),
      [
        // Marie's own suggestion repeats the group's address and is left out.
        ['g-mar', 'marie@x.test'],
        [`ldap:annuaire:uid=p0,ou=people,${SUFFIX}`, 'p0@clinique.test'],
        [`ldap:annuaire:uid=p1,ou=people,${SUFFIX}`, 'p1@clinique.test'],
      ],
    );
    assert.equal(searches, 2);
    await book.suggest('MAR ');
    assert.equal(searches, 2);
    clock += 10_000;
    assert.deepEqual(
      (await book.suggest('mar', ['p0@clinique.test'])).map((s) => s.email),
      ['marie@x.test', 'p1@clinique.test'],
    );
    assert.equal(searches, 4);
    assert.deepEqual(
      (await book.suggest('ma')).map((s) => s.contactId),
      ['g-mar'],
    );
    assert.equal(searches, 4);
  },
);
