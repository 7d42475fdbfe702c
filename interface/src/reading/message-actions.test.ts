// The open message's own actions: the sender, the clipboard, reading aloud,
// back to list, links, header addresses, printing, and moves.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import type { UndoBatch } from '../message-list/undo.ts';
import { setup, opened } from './testing/pane-setup.ts';
import { toolbar } from './toolbar-view.ts';

test('the sender: searched for in the list, or filed in the contacts once', async (t) => {
  const searched: string[] = [];
  const s = setup({ searchSender: (address) => searched.push(address) });
  await s.reading.open(s.target('m2'));
  await s.reading.runAction('message.searchSender', s.el({ 'data-message-id': 'm2' }));
  assert.deepEqual(searched, ['anne@clinique.example']);

  const cases: {
    name: string;
    answer: () => Promise<'created' | 'already-exists'>;
    outcome: string | null;
    error?: RegExp;
  }[] = [
    { name: 'new', answer: async () => 'created', outcome: 'created' },
    { name: 'known', answer: async () => 'already-exists', outcome: 'already-exists' },
    {
      name: 'refused',
      answer: async () => {
        throw new Error('Carnet d’adresses indisponible.');
      },
      outcome: null,
      error: /indisponible/,
    },
  ];
  for (const c of cases)
    await t.test(c.name, async () => {
      const given: string[] = [];
      const { reading, target, el } = setup({
        hooks: { addSenderToContacts: (from) => (given.push(from), c.answer()) },
      });
      await reading.open(target('m2'));
      await reading.runAction('message.addSenderToContacts', el({ 'data-message-id': 'm2' }));
      assert.deepEqual(given, ['Anne <anne@clinique.example>']);
      const pane = opened(reading);
      assert.equal(pane.options.senderContact, c.outcome);
      if (c.error) assert.match(pane.options.errors.senderContact ?? '', c.error);
      // Opening another message forgets the outcome.
      await reading.open(target('m1'));
      assert.equal(opened(reading).options.senderContact, null);
    });
});

test('a link or an address of the message goes to the clipboard; a refusal says so', async (t) => {
  const messages = {
    m3: {
      id: 'm3',
      from: ['Anne <anne@clinique.example>'],
      subject: 'Liens',
      html:
        '<p><a href="https://clinique.example/rdv?id=7">Rendez-vous</a> ou ' +
        '<a href="mailto:secretariat@clinique.example?subject=RDV">le secrétariat</a></p>',
      seen: true,
    },
  };
  const cases: { name: string; action: string; index: Record<string, string>; refuse: boolean }[] =
    [
      {
        name: 'link',
        action: 'message.link.copy',
        index: { 'data-link-index': '0' },
        refuse: false,
      },
      {
        name: 'address',
        action: 'message.email.copy',
        index: { 'data-address-index': '0' },
        refuse: false,
      },
      {
        name: 'refused',
        action: 'message.link.copy',
        index: { 'data-link-index': '0' },
        refuse: true,
      },
    ];
  const expected: Record<string, string> = {
    link: 'https://clinique.example/rdv?id=7',
    address: 'secretariat@clinique.example',
    refused: 'https://clinique.example/rdv?id=7',
  };
  for (const c of cases)
    await t.test(c.name, async () => {
      const copied: string[] = [];
      const { reading, target, el, journal } = setup({
        messages,
        hooks: {
          copyText: async (text) => {
            if (c.refuse) throw new Error('accès refusé');
            copied.push(text);
          },
        },
      });
      await reading.open(target('m3'));
      await reading.runAction(c.action, el({ 'data-message-id': 'm3', ...c.index }));
      assert.deepEqual(copied, c.refuse ? [] : [expected[c.name]]);
      assert.deepEqual(opened(reading).options.copied, {
        text: expected[c.name],
        outcome: c.refuse ? 'error' : 'copied',
      });
      assert.equal(
        journal.some((l) => l.includes('accès refusé')),
        c.refuse,
      );
    });
});

test('a device without a voice ends the reading aloud at once', async () => {
  const { reading, target, el } = setup({
    hooks: { speech: { available: true, speak: (_text, onEnd) => onEnd(), stop: () => undefined } },
  });
  await reading.open(target('m1'));
  await reading.runAction('message.readAloud', el({ 'data-message-id': 'm1' }));
  assert.equal(opened(reading).options.speaking, false);
});

test('back to list empties the pane; a reading aloud stops with it', async () => {
  const stopped: string[] = [];
  const { reading, target, el, calls } = setup({
    hooks: {
      speech: { available: true, speak: () => undefined, stop: () => void stopped.push('stop') },
    },
  });
  await reading.open(target('m1'));
  await reading.runAction('message.readAloud', el({ 'data-message-id': 'm1' }));
  await reading.runAction('message.backToList', el({ 'data-message-id': 'm1' }));
  assert.equal(reading.getModel(), null);
  assert.deepEqual(stopped, ['stop']);
  // A click left on the closed message does nothing.
  const before = calls.length;
  await reading.runAction('message.toggleRead', el({ 'data-message-id': 'm1' }));
  assert.equal(reading.getModel(), null);
  assert.equal(calls.length, before);
});

test('a link followed in the body opens only after the user confirms, and never with a login in it', async () => {
  const followed: string[] = [];
  const { reading, target, el } = setup({
    hooks: { openExternalLink: async (url) => void followed.push(url) },
  });
  await reading.open(target('m1'));
  await reading.runAction(
    'message.link.inBody',
    el({ 'data-message-id': 'm2', 'data-url': 'https://ailleurs.example/' }),
  );
  assert.equal(opened(reading).options.leaving, null, 'a link from another message is ignored');
  await reading.runAction(
    'message.link.inBody',
    el({ 'data-message-id': 'm1', 'data-url': 'https://user:pw@banque.example/' }),
  );
  await reading.runAction('message.link.confirmOpen', el({ 'data-message-id': 'm1' }));
  assert.deepEqual(followed, []);
  assert.match(opened(reading).options.errors.link!, /identifiant/);
  await reading.runAction(
    'message.link.inBody',
    el({ 'data-message-id': 'm1', 'data-url': 'https://reseau.example/reco' }),
  );
  assert.deepEqual(opened(reading).options.leaving, {
    url: 'https://reseau.example/reco',
    from: 'body',
  });
  await reading.runAction('message.link.dismissLeaving', el({ 'data-message-id': 'm1' }));
  assert.equal(opened(reading).options.leaving, null, 'staying in the message forgets the link');
  await reading.runAction(
    'message.link.inBody',
    el({ 'data-message-id': 'm1', 'data-url': 'https://reseau.example/reco' }),
  );
  await reading.runAction('message.link.confirmOpen', el({ 'data-message-id': 'm1' }));
  assert.deepEqual(followed, ['https://reseau.example/reco']);
  assert.equal(opened(reading).options.leaving, null);
});

test('a link from the links panel opens at once unless its text names another host, which asks first', async () => {
  const followed: string[] = [];
  const { reading, target, el } = setup({
    messages: {
      m1: {
        id: 'm1',
        from: ['Réseau <lettre@reseau.example>'],
        subject: 'Lettre',
        html: '<p><a href="https://reseau.example/agenda">agenda</a> <a href="https://piege.example/login">https://banque.example/</a></p>',
        seen: true,
      },
    },
    hooks: { openExternalLink: async (url) => void followed.push(url) },
  });
  await reading.open(target('m1'));
  const links = opened(reading).model.links;
  const index = (url: string) => String(links.findIndex((l) => l.url === url));
  await reading.runAction(
    'message.link.open',
    el({ 'data-message-id': 'm1', 'data-link-index': index('https://reseau.example/agenda') }),
  );
  assert.deepEqual(followed, ['https://reseau.example/agenda']);
  await reading.runAction(
    'message.link.open',
    el({ 'data-message-id': 'm1', 'data-link-index': index('https://piege.example/login') }),
  );
  assert.deepEqual(opened(reading).options.leaving, {
    url: 'https://piege.example/login',
    from: 'suspicious',
  });
  await reading.runAction('message.link.cancel', el({ 'data-message-id': 'm1' }));
  assert.equal(opened(reading).options.leaving, null);
  assert.deepEqual(
    followed,
    ['https://reseau.example/agenda'],
    'the suspicious link stayed closed',
  );
});

test('the header addresses lead to the contacts, to the editor and to the sender digest', async (t) => {
  const messages = {
    m4: {
      id: 'm4',
      folder: 'INBOX',
      from: ['Anne Morel <anne@clinique.example>'],
      to: ['cabinet@morvan.example'],
      cc: ['"Secrétariat" <SECRETARIAT@clinique.example>'],
      subject: 'Rendez-vous',
      html: '<p>Écrire au <a href="mailto:rdv@clinique.example?subject=Demande">service</a></p>',
      seen: true,
    },
  };
  const cases: {
    name: string;
    action: string;
    attributes: Record<string, string>;
    expected: unknown[];
  }[] = [
    {
      name: 'a known address opens its contact',
      action: 'message.address.openContact',
      attributes: { 'data-address': 'anne@clinique.example' },
      expected: [['open', 'anne@clinique.example']],
    },
    {
      name: 'an unknown one becomes a contact with its display name',
      action: 'message.address.addContact',
      attributes: { 'data-address': 'secretariat@clinique.example' },
      expected: [['add', 'SECRETARIAT@clinique.example', 'Secrétariat']],
    },
    {
      name: 'or joins an existing contact',
      action: 'message.address.associateContact',
      attributes: { 'data-address': 'secretariat@clinique.example' },
      expected: [['associate', 'SECRETARIAT@clinique.example']],
    },
    {
      name: 'an address not in the header does nothing',
      action: 'message.address.addContact',
      attributes: { 'data-address': 'autre@ailleurs.example' },
      expected: [],
    },
    {
      name: 'writing to a header address',
      action: 'message.email.write',
      attributes: { 'data-address': 'secretariat@clinique.example' },
      expected: [['write', 'm4', 'secretariat@clinique.example', '']],
    },
    {
      name: 'writing to a link of the body takes its subject',
      action: 'message.email.write',
      attributes: { 'data-address-index': '0' },
      expected: [['write', 'm4', 'rdv@clinique.example', 'Demande']],
    },
    {
      name: 'the sender digest names the sender',
      action: 'message.senderDigest',
      attributes: {},
      expected: [['digest', 'anne@clinique.example']],
    },
  ];
  for (const c of cases)
    await t.test(c.name, async () => {
      const seen: unknown[] = [];
      const { reading, target, el } = setup({
        messages,
        hooks: {
          contacts: {
            knows: async (address) => address === 'anne@clinique.example',
            add: (address, name) => void seen.push(['add', address, name]),
            associate: (address) => void seen.push(['associate', address]),
            open: (address) => void seen.push(['open', address]),
          },
          compose: {
            writeTo: (source, to) =>
              void seen.push(['write', source.messageId, to.address, to.subject]),
          },
          senderDigest: {
            available: () => true,
            open: (address) => void seen.push(['digest', address]),
          },
        },
      });
      await reading.open(target('m4'));
      await new Promise((r) => setTimeout(r, 0));
      assert.deepEqual(opened(reading).options.knownAddresses, {
        'anne@clinique.example': true,
        'cabinet@morvan.example': false,
        'secretariat@clinique.example': false,
      });
      await reading.runAction(c.action, el({ 'data-message-id': 'm4', ...c.attributes }));
      assert.deepEqual(seen, c.expected);
    });
});

test('printing writes the shell’s print page of the message in the interface’s language', async (t) => {
  for (const [locale, catalogue, from] of [
    ['fr', fr, 'De'],
    ['en', en, 'From'],
  ] as const)
    await t.test(locale, async () => {
      const printed: string[] = [];
      const { reading, target, el } = setup({
        hooks: { printDocument: (html) => printed.push(html) },
        t: (key) => catalogue[key] ?? key,
        locale,
      });
      await reading.open(target('m1'));
      await reading.runAction('message.print', el({ 'data-message-id': 'm1' }));
      assert.equal(printed.length, 1);
      assert.match(printed[0]!, new RegExp(`<html lang="${locale}">`));
      assert.match(printed[0]!, /<title>Lettre<\/title>/);
      assert.match(
        printed[0]!,
        new RegExp(`<th>${from}</th><td>Réseau &lt;lettre@reseau.example&gt;</td>`),
      );
      assert.match(printed[0]!, /<pre>Bonjour<\/pre>/);
      assert.match(printed[0]!, /default-src &#39;none&#39;/);
    });
});

test('the move menu starts on no folder, or the last one moved to; a move acts on the choice and can be undone', async () => {
  const undoable: UndoBatch[] = [];
  const folders = [
    { path: 'INBOX', specialUse: 'inbox' },
    { path: 'Sent', specialUse: 'sent' },
    { path: 'Patients', specialUse: null },
    { path: 'Trash', specialUse: 'trash' },
  ];
  const messages = Object.fromEntries(
    ['m1', 'm2', 'm3'].map((id) => [
      id,
      { id, folder: 'INBOX', messageId: `<${id}@cabinet.example>`, subject: id, seen: true },
    ]),
  );
  const { reading, target, el, calls } = setup({
    messages,
    onUndoable: (batch) => undoable.push(batch),
  });
  // The toolbar as the pane draws it, in French.
  const html = () => {
    const pane = opened(reading);
    return toolbar(pane.model, pane.options, {
      t: (key) => fr[key] ?? key,
      plural: (key) => fr[`${key}.other`] ?? key,
      locale: 'fr',
      hooks: {},
      dock: { side: 'bottom', state: 'open', chosenTab: null, seenSource: new Set() },
      selectedTab: () => null,
    });
  };
  await reading.open(target('m1', folders));
  assert.equal(opened(reading).options.moveTarget, '');
  assert.match(
    html(),
    /<option value="" selected>Choisir un dossier…<\/option><option value="Sent">/,
  );
  assert.match(html(), /<button type="button" data-action="message.moveTo"[^>]* disabled/);
  // A click without a choice moves nothing, and says nothing is wrong.
  await reading.runAction('message.moveTo', el({ 'data-message-id': 'm1' }));
  assert.deepEqual(
    calls.filter((c) => c.method === 'moveMessage'),
    [],
  );
  assert.deepEqual(opened(reading).options.errors, {});

  await reading.runAction(
    'message.move.choose',
    el({ 'data-message-id': 'm1' }, { destFolder: 'Patients' }),
  );
  assert.match(html(), /<option value="Patients" selected>/);
  await reading.runAction('message.moveTo', el({ 'data-message-id': 'm1' }));
  assert.deepEqual(
    calls.filter((c) => c.method === 'moveMessage').map((c) => c.params),
    [{ accountId: 'a1', messageId: 'm1', destFolder: 'Patients' }],
  );
  assert.deepEqual(undoable, [
    {
      kind: 'move',
      moves: [
        { accountId: 'a1', messageId: '<m1@cabinet.example>', from: 'INBOX', to: 'Patients' },
      ],
      copies: [],
      flags: {},
      pins: {},
    },
  ]);

  // The next message of the account starts on that folder; another account's on none.
  await reading.open(target('m2', folders));
  assert.equal(opened(reading).options.moveTarget, 'Patients');
  await reading.open(target('m3', folders, 'a2'));
  assert.equal(opened(reading).options.moveTarget, '');

  // Sent to the trash from the pane, it can be taken back too.
  await reading.runAction('message.delete', el({ 'data-message-id': 'm3' }));
  assert.deepEqual(undoable.at(-1)?.kind, 'trash');
  assert.deepEqual(undoable.at(-1)?.moves, [
    { accountId: 'a2', messageId: '<m3@cabinet.example>', from: 'INBOX', to: 'Trash' },
  ]);
});
