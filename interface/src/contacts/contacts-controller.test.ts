// The contacts panel's controller over the real agent: the form absorbing a
// collected contact, groups, merging chosen contacts and undoing it, purging
// the collected addresses, the limits of photos and imports, sending a card,
// and the LDAP directory form with its secret.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { makeTestCA, type TestCA, startKeyedAgent, type KeyedAgent } from '@voldrane/testkit';
import { addressBook } from './agent-port.ts';
import { createAgentClient, type AgentClient } from '../host/agent-client.ts';
import { createAddressBook } from './address-book.ts';
import { cardFileName } from './contact-exchange.ts';
import { createContactsController } from './contacts-controller.ts';
import { IMPORT_MAX_BYTES, type ContactsOptions } from './contacts-model.ts';
import { readVCards } from './vcard.ts';

let ca: TestCA;
let keyed: KeyedAgent;
let agent: AgentClient;
let n = 0;

before(() => {
  ca = makeTestCA('Voldrane Contacts Controller Test CA');
  keyed = startKeyedAgent(ca);
  agent = createAgentClient((method, params) => keyed.call(method, params as never));
});

after(() => {
  keyed?.agent.kill();
  keyed?.data.remove();
  ca?.remove();
});

function setup(extra: Partial<ContactsOptions> = {}) {
  let section: Record<string, unknown> = {};
  const secrets: string[] = [];
  const book = createAddressBook({ book: addressBook(agent), newId: () => `n${++n}` });
  const controller = createContactsController({
    book,
    settings: {
      read: () => section,
      change: async (changes) => {
        section = { ...section, ...changes };
        for (const [k, v] of Object.entries(changes)) if (v === undefined) delete section[k];
      },
    },
    secrets: {
      set: async (value) => {
        const { ref } = await agent.setSecret({ value });
        secrets.push(ref);
        return ref;
      },
      remove: async (ref) => {
        await agent.deleteSecret({ ref });
        secrets.splice(secrets.indexOf(ref), 1);
      },
    },
    carddav: { discover: async () => [], sync: async () => ({}) },
    directory: { test: async () => ({ ok: true }) },
    locale: () => 'fr',
    newId: () => `n${++n}`,
    ...extra,
  });
  return { controller, book, secrets, section: () => section };
}

const field = (values: Record<string, string>) => (name: string) => values[name] ?? '';
const fields = (values: Record<string, string[]>) => (name: string) => values[name] ?? [];
const data = (values: Record<string, string> = {}) => field(values);

test('a typed contact absorbs the collected one with its address; groups and names are checked', async () => {
  const { controller, book } = setup();
  await book.remember(['"Dr Roux" <roux@cabinet.test>']);
  await controller.load();
  await controller.runAction('contacts.new', data());
  await controller.submit(
    'contact',
    field({
      givenName: 'Émilie',
      familyName: 'Roux',
      primaryEmail: 'ROUX@cabinet.test',
      birthday: '2000-02-29',
      birthdayNoYear: '1',
    }),
    fields({ phoneNumber: ['01 02 03 04 05', ''], phoneLabel: ['work', ''] }),
  );
  const list = await agent.addressBookList({});
  const roux = list.filter((c) => JSON.stringify(c).toLowerCase().includes('roux@cabinet.test'));
  assert.equal(roux.length, 1);
  assert.deepEqual(
    [roux[0]!.displayName, roux[0]!.source, roux[0]!.birthday, roux[0]!.phones],
    ['Émilie Roux', 'local', '--02-29', [{ number: '01 02 03 04 05', label: 'work' }]],
  );

  // Another contact with that address is refused.
  await controller.runAction('contacts.new', data());
  await controller.submit(
    'contact',
    field({ displayName: 'Autre', primaryEmail: 'roux@cabinet.test' }),
    fields({}),
  );
  assert.equal(controller.getModel().notice?.kind, 'duplicate');
  assert.equal(controller.getModel().editing, true);
  await controller.runAction('contacts.closeForm', data());

  // Groups: a name differing only by accents or case is refused.
  await controller.runAction('contacts.newGroup', data());
  await controller.submit('contactGroup', field({ name: 'Équipe' }), fields({}));
  await controller.runAction('contacts.newGroup', data());
  await controller.submit('contactGroup', field({ name: 'equipe' }), fields({}));
  assert.equal(controller.getModel().notice?.kind, 'groupDuplicate');
  assert.equal(controller.getModel().groups.length, 1);
});

test('chosen contacts merge; undo restores them and their groups; collected ones are purged', async () => {
  const { controller, book } = setup();
  const cards = readVCards(
    'BEGIN:VCARD\r\nFN:Luc Blanc\r\nEMAIL:luc@blanc.test\r\nCATEGORIES:Amis\r\nEND:VCARD\r\n' +
      'BEGIN:VCARD\r\nFN:L. Blanc\r\nEMAIL:l.blanc@travail.test\r\nCATEGORIES:Travail\r\nORG:Mairie\r\nEND:VCARD\r\n',
  );
  await book.importCards(cards, 10);
  await book.remember(['passant@rue.test']);
  await controller.load();
  const ids = controller
    .getModel()
    .contacts.filter((c) => /Blanc/.test(c.displayName))
    .map((c) => c.id);
  await controller.runAction('contacts.select', data({ 'data-contact-id': ids[0]! }));
  await controller.runAction('contacts.select', data({ 'data-contact-id': ids[1]! }), {
    toggle: true,
  });
  assert.deepEqual([...controller.getModel().checkedIds].sort(), [...ids].sort());
  await controller.runAction('contacts.mergeSelected', data());
  const merged = controller.getModel().contacts.filter((c) => /Blanc/.test(c.displayName));
  assert.equal(merged.length, 1);
  const groupsOf = (id: string) =>
    controller
      .getModel()
      .groups.filter((g) => g.contactIds.includes(id))
      .map((g) => g.name)
      .sort();
  assert.deepEqual(groupsOf(merged[0]!.id), ['Amis', 'Travail']);
  assert.equal(controller.getModel().canUndoMerge, true);

  await controller.runAction('contacts.duplicates.undo', data());
  const back = controller.getModel().contacts.filter((c) => /Blanc/.test(c.displayName));
  assert.deepEqual(back.map((c) => c.displayName).sort(), ['L. Blanc', 'Luc Blanc']);
  assert.deepEqual(back.map((c) => groupsOf(c.id)).sort(), [['Amis'], ['Travail']]);

  await controller.runAction('contacts.purge', data());
  await controller.runAction('contacts.confirmPurge', data());
  assert.equal(controller.getModel().notice?.kind, 'purged');
  assert.equal(
    controller.getModel().contacts.some((c) => c.source === 'collected'),
    false,
  );
});

test('limits: a large photo or import file is refused unread; a card is sent without its notes', async () => {
  const attached: { subject: string; filename: string; text: string }[] = [];
  let composing = false;
  const { controller } = setup({
    pickFiles: async (accept) =>
      accept.includes('image')
        ? [{ name: 'photo.jpg', size: 150_001, bytes: async () => assert.fail('read') }]
        : [
            {
              name: 'gros.vcf',
              size: IMPORT_MAX_BYTES + 1,
              bytes: async () => assert.fail('read'),
            },
          ],
    compose: {
      isComposing: () => composing,
      to: () => true,
      withAttachment: (subject, file) => {
        attached.push({
          subject,
          filename: file.filename,
          text: new TextDecoder().decode(file.data),
        });
        return true;
      },
    },
  });
  await controller.load();
  await controller.runAction('contacts.import', data());
  assert.equal(controller.getModel().notice?.kind, 'importTooLarge');
  await controller.runAction('contacts.new', data());
  await controller.runAction('contacts.photo.choose', data());
  assert.equal(controller.getModel().notice?.kind, 'photoInvalid');
  await controller.submit(
    'contact',
    field({ displayName: 'Dr A/B: "Cœur"', primaryEmail: 'ab@coeur.test', notes: 'Confidentiel' }),
    fields({}),
  );
  const id = controller.getModel().selectedId!;
  await controller.runAction('contacts.sendCard', data({ 'data-contact-id': id }));
  assert.equal(attached.length, 1);
  assert.equal(attached[0]!.filename, 'Dr A B Cœur.vcf');
  assert.doesNotMatch(attached[0]!.text, /Confidentiel/);
  assert.match(attached[0]!.text, /EMAIL:ab@coeur\.test/);
  composing = true;
  await controller.runAction('contacts.sendCard', data({ 'data-contact-id': id }));
  assert.equal(controller.getModel().notice?.kind, 'composeBusy');
  assert.equal(cardFileName('  '), 'contact.vcf');
  assert.equal(cardFileName('x'.repeat(100)), `${'x'.repeat(80)}.vcf`);
});

test('an LDAP directory: the port follows the security, a bind DN needs its password, removal deletes the secret', async () => {
  const { controller, secrets, section } = setup();
  await controller.load();
  await controller.runAction('contacts.directory.add', data());
  await controller.submit(
    'ldapDirectory',
    field({ host: 'annuaire.test', mode: 'starttls', bindDn: 'cn=lecteur' }),
    fields({}),
  );
  assert.equal(controller.getModel().directories.form?.invalid, 'password');
  assert.deepEqual(secrets, []);
  await controller.submit(
    'ldapDirectory',
    field({ host: 'annuaire.test', mode: 'starttls', bindDn: 'cn=lecteur', password: 'lecture' }),
    fields({}),
  );
  const [directory] = controller.getModel().directories.directories;
  assert.deepEqual(
    [
      directory?.port,
      directory?.tls.mode,
      directory?.scope,
      directory?.maxResults,
      directory?.passwordSecretRef,
    ],
    [389, 'starttls', 'sub', 25, secrets[0]],
  );
  await controller.runAction(
    'contacts.directory.test',
    data({ 'data-directory-id': directory!.id }),
  );
  assert.deepEqual(controller.getModel().directories.test, { id: directory!.id, ok: true });
  await controller.runAction(
    'contacts.directory.toggle',
    data({ 'data-directory-id': directory!.id }),
  );
  assert.equal(controller.getModel().directories.directories[0]?.enabled, false);
  await controller.runAction(
    'contacts.directory.remove',
    data({ 'data-directory-id': directory!.id }),
  );
  assert.deepEqual(section().directories, []);
  assert.deepEqual(secrets, []);
});
