import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  makeTestCA,
  startRadicale,
  type RunningRadicale,
  type TestCA,
  startKeyedAgent,
  type AgentCaller,
  type AgentProcess,
} from '@voldrane/testkit';
import { vobjectRead } from '../contacts/testing/vobject-oracle.ts';

const USER = { user: 'secretariat', password: 'carnet-secret' };

let ca: TestCA;
let radicale: RunningRadicale;
let agent: AgentProcess;
let data: { path: string; remove: () => void };
let call: AgentCaller;
let credentialsSecretRef: string;
let addressBookUrl: string;

const bookPath = `/${USER.user}/carnet/`;
const card = (...lines: string[]) =>
  ['BEGIN:VCARD', 'VERSION:3.0', ...lines, 'END:VCARD', ''].join('\r\n');
const put = (name: string, text: string) =>
  radicale.raw(USER, 'PUT', `${bookPath}${name}`, text, { 'content-type': 'text/vcard' });
const sync = () =>
  call('addressBookCardDavSync', { addressBookUrl, credentialsSecretRef }) as Promise<
    Record<string, unknown>
  >;
const contacts = async () =>
  (await call('addressBookList')) as {
    id: string;
    displayName: string;
    phones: { number: string }[];
    carddavHref?: string;
    carddavDirty?: boolean;
  }[];

before(async () => {
  ca = makeTestCA('Voldrane Contacts Test CA');
  radicale = await startRadicale({ ca, users: [USER] });
  ({ agent, data, call } = startKeyedAgent(ca));
  await radicale.makeAddressBook(USER, bookPath, 'Carnet du cabinet');
  ({ ref: credentialsSecretRef } = (await call('setSecret', {
    value: JSON.stringify({ username: USER.user, password: USER.password }),
  })) as { ref: string });
});

after(async () => {
  agent?.kill();
  await radicale?.stop();
  data?.remove();
  ca?.remove();
});

test('contacts and groups are checked before they are stored', async () => {
  const refused: [string, Record<string, unknown>, string][] = [
    [
      'addressBookSave',
      { contact: { id: ' ', displayName: 'x' } },
      'Identifiant de contact requis.',
    ],
    ['addressBookSave', { contact: { id: 'x', displayName: '' } }, 'Nom du contact requis.'],
    [
      'addressBookSave',
      { contact: { id: 'x', displayName: 'x', emails: [{ address: 'dr@cabinet' }] } },
      'Adresse mail invalide : "dr@cabinet".',
    ],
    [
      'addressBookSave',
      { contact: { id: 'x', displayName: 'x', birthday: '2023-02-29' } },
      'Anniversaire invalide : "2023-02-29".',
    ],
    ['addressBookGroupSave', { group: { id: 'g', name: ' ' } }, 'Nom du groupe requis.'],
  ];
  for (const [method, params, message] of refused) {
    await assert.rejects(call(method, params), { message });
  }
  await assert.rejects(
    call('addressBookSave', {
      contact: {
        id: 'x',
        displayName: 'x',
        photo: `data:image/png;base64,${Buffer.from('pas une image').toString('base64')}`,
      },
    }),
    { kind: 'internal', message: /^Photo invalide/ },
  );
  assert.deepEqual(await contacts(), []);
});

test('discovery through the well-known address lists the address book', async () => {
  addressBookUrl = `${radicale.origin}${bookPath}`;
  assert.deepEqual(
    await call('addressBookCardDavDiscover', { serverUrl: radicale.origin, credentialsSecretRef }),
    [{ url: addressBookUrl, displayName: 'Carnet du cabinet' }],
  );
  await assert.rejects(
    call('addressBookCardDavDiscover', { serverUrl: 'http://127.0.0.1/', credentialsSecretRef }),
    {
      message:
        "L'adresse du serveur CardDAV doit être une URL https:// (aucun transport en clair pour un carnet d'adresses).",
    },
  );
});

test('two-way sync: creations, edits and deletions on either side, tombstones settled once', async () => {
  await call('addressBookSave', {
    contact: {
      id: 'local-contact-0001',
      displayName: 'Dr Claire Martin',
      givenName: 'Claire',
      familyName: 'Martin',
      emails: [{ address: 'c.martin@cabinet.fr', label: 'work' }],
      phones: [],
    },
  });
  assert.equal(
    (
      await put(
        'autre.vcf',
        card(
          'FN:Paul Durand',
          'N:Durand;Paul;;;',
          'TEL;TYPE=CELL:06 01 02 03 04',
          'X-AUTRE:gardé',
          'UID:remote-card-0001',
        ),
      )
    ).status,
    201,
  );
  assert.deepEqual(await sync(), {
    createdLocally: 1,
    updatedLocally: 0,
    deletedLocally: 0,
    pushedToServer: 1,
    deletedOnServer: 0,
    failed: 0,
    unknownCards: { group: 0, buried: 0, unreadable: 0, contact: 1 },
  });
  assert.match(
    await agent.logLine(/\[carddav\] lecture du carnet : REPORT 207/),
    /1 gardée\(s\) ; photos : 0 intégrée\(s\)/,
  );
  const pushed = await radicale.raw(USER, 'GET', `${bookPath}local-contact-0001.vcf`);
  assert.match(pushed.body, /EMAIL;TYPE=WORK:c.martin@cabinet.fr/);

  // Both sides edit: the other client the card it made, the user the card we pushed.
  await put(
    'autre.vcf',
    card(
      'FN:Paul Durand',
      'N:Durand;Paul;;;',
      'TEL;TYPE=CELL:06 99 99 99 99',
      'X-AUTRE:gardé',
      'UID:remote-card-0001',
    ),
  );
  const claire = (await contacts()).find((c) => c.id === 'local-contact-0001')!;
  await call('addressBookSave', {
    contact: {
      ...claire,
      phones: [{ number: '04 78 00 00 00', label: 'work' }],
      carddavDirty: true,
    },
  });
  const second = await sync();
  assert.equal(second.updatedLocally, 1);
  assert.equal(second.pushedToServer, 1);
  assert.equal(second.failed, 0);
  const list = await contacts();
  assert.deepEqual(list.find((c) => c.id === 'remote-card-0001')!.phones, [
    { number: '06 99 99 99 99', label: 'cell' },
  ]);
  assert.equal(list.find((c) => c.id === 'local-contact-0001')!.carddavDirty, false);
  assert.match(
    (await radicale.raw(USER, 'GET', `${bookPath}local-contact-0001.vcf`)).body,
    /TEL;TYPE=WORK:04 78 00 00 00/,
  );

  // The user deletes Paul here, the other client deletes Claire there.
  await call('addressBookDelete', { id: 'remote-card-0001' });
  await radicale.raw(USER, 'DELETE', `${bookPath}local-contact-0001.vcf`);
  const third = await sync();
  assert.equal(third.deletedOnServer, 1);
  assert.equal(third.deletedLocally, 1);
  assert.equal((await radicale.raw(USER, 'GET', `${bookPath}autre.vcf`)).status, 404);
  assert.deepEqual(await contacts(), []);
  assert.deepEqual(await sync(), {
    createdLocally: 0,
    updatedLocally: 0,
    deletedLocally: 0,
    pushedToServer: 0,
    deletedOnServer: 0,
    failed: 0,
  });
});

test('a new card refused three times with 412 is not tried again in this run', async () => {
  await put('bloque-0001.vcf', card('FN:Occupant', 'UID:autre-uid-0001'));
  await call('addressBookSave', { contact: { id: 'bloque-0001', displayName: 'Nouveau' } });
  for (let i = 0; i < 3; i++) {
    const outcome = await sync();
    assert.deepEqual(outcome.failures, ['contact-push-new HTTP 412'], `essai ${i + 1}`);
  }
  const blocked = await sync();
  assert.equal(blocked.failed, 0);
  assert.deepEqual(blocked.pushBlocked, { 'HTTP 412': 1 });
  await call('addressBookDelete', { id: 'bloque-0001' });
  const occupant = (await contacts()).find((c) => c.displayName === 'Occupant')!;
  await call('addressBookDelete', { id: occupant.id });
  await sync();
});

test('group cards: a local group of the same name is adopted, members by UID both ways', async () => {
  await put('membre.vcf', card('FN:Infirmière Léa', 'EMAIL:lea@cabinet.fr', 'UID:membre-lea-01'));
  await put(
    'equipe.vcf',
    card(
      'FN:Équipe soignante',
      'X-ADDRESSBOOKSERVER-KIND:group',
      'X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:membre-lea-01',
      'UID:groupe-equipe-01',
    ),
  );
  await call('addressBookSave', {
    contact: { id: 'membre-tom-01', displayName: 'Tom', emails: [{ address: 'tom@cabinet.fr' }] },
  });
  await call('addressBookGroupSave', {
    group: { id: 'g-local', name: 'equipe soignante', contactIds: ['membre-tom-01'] },
  });
  await sync();
  const outcome = await sync();
  assert.equal(outcome.failed, 0, JSON.stringify(outcome));
  const groups = (await call('addressBookGroupList')) as {
    id: string;
    contactIds: string[];
    carddavHref?: string;
  }[];
  assert.equal(groups.length, 1);
  assert.equal(groups[0]!.id, 'g-local');
  assert.deepEqual(new Set(groups[0]!.contactIds), new Set(['membre-tom-01', 'membre-lea-01']));
  const onServer = (await radicale.raw(USER, 'GET', `${bookPath}equipe.vcf`)).body;
  assert.match(onServer, /X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:membre-lea-01/);
  assert.match(onServer, /X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:membre-tom-01/);
});

test('a card that gives nothing is counted and described by its shape only; photos by address are only counted', async () => {
  assert.equal(
    (await put('vide.vcf', card('FN:', 'N:;;;;', 'NOTE:confidentiel', 'UID:vide-0001'))).status,
    201,
  );
  await put(
    'photo.vcf',
    card('FN:Avec photo', `PHOTO;VALUE=uri:${radicale.origin}/photos/a.jpg`, 'UID:photo-0001'),
  );
  const outcome = await sync();
  assert.deepEqual(outcome.failures, ['contact-unreadable']);
  const line = await agent.logLine(/\[carddav\] carte illisible/);
  assert.match(
    line,
    /car\. · 7 ligne\(s\) CRLF · BEGIN:VCARD 1 · END:VCARD 1 · propriétés : VERSION, UID, FN, N, NOTE$/,
  );
  assert.doesNotMatch(line, /confidentiel/);
  assert.match(
    agent.stderr(),
    /photos : 0 intégrée\(s\), par adresse 1 sur l'hôte du carnet, 0 sur son domaine, 0 ailleurs/,
  );
  await radicale.raw(USER, 'DELETE', `${bookPath}vide.vcf`);
});

test('a label written in quotes by another device goes back to the server in quotes', async () => {
  await put(
    'etiquettes.vcf',
    card(
      'FN:Dr Rémi Caron',
      'N:Caron;Rémi;;;',
      'TEL;TYPE="cell:+33 6 66 66 66 66;x":06 12 34 56 78',
      'EMAIL;TYPE="home:x;y":remi@caron.example',
      'UID:etiquettes-0001',
    ),
  );
  await sync();
  const received = (await contacts()).find((c) => c.id === 'etiquettes-0001')!;
  assert.deepEqual(received.phones, [
    { number: '06 12 34 56 78', label: 'cell:+33 6 66 66 66 66;x' },
  ]);
  // The user changes the number and adds an address: both lines are written anew.
  await call('addressBookSave', {
    contact: {
      ...received,
      phones: [{ number: '06 12 34 56 79', label: 'cell:+33 6 66 66 66 66;x' }],
      emails: [
        { address: 'remi@caron.example', label: 'home:x;y' },
        { address: 'caron@cabinet.example' },
      ],
      carddavDirty: true,
    },
  });
  const outcome = await sync();
  assert.equal(outcome.pushedToServer, 1, JSON.stringify(outcome));
  const stored = (await radicale.raw(USER, 'GET', `${bookPath}etiquettes.vcf`)).body;
  // Another device reads the number as the number, the label as the label.
  const [other] = vobjectRead(stored);
  assert.deepEqual(other!.tels, [['06 12 34 56 79', 'cell:+33 6 66 66 66 66;x']]);
  assert.deepEqual(other!.emails, [
    ['remi@caron.example', 'home:x;y'],
    ['caron@cabinet.example', ''],
  ]);
});
