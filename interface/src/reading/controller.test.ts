import assert from 'node:assert/strict';
import { mock, test } from 'node:test';
import { textToBase64 } from '@voldrane/contract/base64';
import type { SettingsRecord } from '@voldrane/contract/settings-record';
import { createAgentClient } from '../host/agent-client.ts';
import { readingPane as englishPane } from '../i18n/en/reading-pane.ts';
import { createReadingPaneController, type OpenTarget, type PaneErrorTexts } from './controller.ts';
import type { ReadingPaneHooks } from './hooks.ts';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';

type Call = { method: string; params: any };

const SOURCE =
  'Return-Path: <x@reseau.example>\r\nFrom: Réseau <lettre@reseau.example>\r\nTo: cabinet@morvan.example\r\n' +
  'Subject: Lettre\r\nMessage-ID: <l1@reseau.example>\r\n\r\nBonjour\r\n';

function setup(
  options: {
    settings?: SettingsRecord;
    messages?: Record<string, Record<string, unknown>>;
    answer?: (call: Call) => unknown;
    hooks?: ReadingPaneHooks;
    searchSender?: (address: string) => void;
    openCopy?: (place: { accountId: string; messageId: string }) => void;
    t?: (key: string) => string;
    locale?: string;
  } = {},
) {
  const calls: Call[] = [];
  const journal: string[] = [];
  let settings: SettingsRecord = structuredClone(options.settings ?? {});
  const messages = options.messages ?? {
    m1: {
      id: 'm1',
      from: ['Réseau <lettre@reseau.example>'],
      subject: 'Lettre',
      text: 'Bonjour',
      seen: false,
    },
    m2: {
      id: 'm2',
      from: ['Anne <anne@clinique.example>'],
      subject: 'Docs',
      text: 'Voici',
      seen: false,
    },
  };
  const agent = createAgentClient(async (method, params: any) => {
    calls.push({ method, params });
    const custom = options.answer?.({ method, params });
    if (custom !== undefined) return custom instanceof Promise ? await custom : custom;
    switch (method) {
      case 'getMessage': {
        const m = messages[params.messageId];
        if (!m) throw new Error(`Message introuvable dans le cache local : "${params.messageId}".`);
        return m;
      }
      case 'getRawMessage':
        return { dataBase64: textToBase64(SOURCE) };
      case 'searchMessages':
        return [{ id: params.criteria.from === 'lettre@reseau.example' ? 'm1' : 'other' }];
      default:
        return null;
    }
  });
  const reading = createReadingPaneController({
    agent,
    settings: {
      getSettings: async () => structuredClone(settings),
      updateSettings: async (partial) => {
        for (const [name, values] of Object.entries(partial))
          settings[name] = { ...(settings[name] ?? {}), ...(values as object) };
        return settings;
      },
    },
    hooks: options.hooks ?? {},
    ...(options.searchSender ? { searchSender: options.searchSender } : {}),
    ...(options.openCopy ? { openCopy: options.openCopy } : {}),
    ...(options.t ? { t: options.t, locale: () => options.locale ?? 'fr' } : {}),
    journal: (line) => journal.push(line),
    token: () => 'tok-1',
    now: () => new Date(Date.UTC(2026, 5, 1, 12)),
  });
  const target = (messageId: string): OpenTarget => ({
    rowId: messageId,
    accountId: 'a1',
    messageId,
    accountAddress: 'cabinet@morvan.example',
    folders: [
      { path: 'INBOX', specialUse: 'inbox' },
      { path: 'Junk', specialUse: 'junk' },
    ],
  });
  const el = (attributes: Record<string, string>, fields: Record<string, string> = {}) => ({
    getAttribute: (name: string) => attributes[name] ?? null,
    getFormFieldValue: (name: string) => fields[name] ?? null,
  });
  return { reading, calls, journal, target, el, settings: () => settings };
}

const opened = (reading: ReturnType<typeof setup>['reading']) => {
  const pane = reading.getModel();
  assert.ok(pane && 'model' in pane, JSON.stringify(pane));
  return pane;
};

test('opening reads the settings and the message, marks it read at once, and shows the first-contact tip', async () => {
  const { reading, calls, target } = setup();
  await reading.open(target('m1'));
  const pane = opened(reading);
  assert.equal(pane.model.text, 'Bonjour');
  assert.equal(pane.options.message.seen, true);
  assert.deepEqual(calls.find((c) => c.method === 'setMessageFlags')?.params, {
    accountId: 'a1',
    messageId: 'm1',
    flags: { seen: true },
  });
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(
    opened(reading).options.firstContact,
    true,
    'only this message comes from the sender',
  );
  await reading.open(target('m2'));
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(opened(reading).options.firstContact, false);
});

test('marking read with a delay does nothing when another message opens first', async () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    const { reading, calls, target } = setup({
      settings: { reading: { markAsRead: 'delay', markAsReadDelaySeconds: 5 } },
    });
    await reading.open(target('m1'));
    mock.timers.tick(4000);
    await reading.open(target('m2'));
    mock.timers.tick(5000);
    await Promise.resolve();
    const marked = calls
      .filter((c) => c.method === 'setMessageFlags')
      .map((c) => c.params.messageId);
    assert.deepEqual(marked, ['m2']);
  } finally {
    mock.timers.reset();
  }
});

test('a failed opening shows the retry, goes to the journal and never throws', async () => {
  let fail = true;
  const { reading, journal, target, el } = setup({
    answer: ({ method }) =>
      method === 'getMessage' && fail ? Promise.reject(new Error('Corps indisponible')) : undefined,
  });
  await reading.open(target('m1'));
  assert.deepEqual(reading.getModel(), { openFailed: { messageId: 'm1' } });
  assert.match(journal[0]!, /Corps indisponible/);
  fail = false;
  await reading.runAction('message.retryOpen', el({ 'data-message-id': 'm1' }));
  assert.equal(opened(reading).options.rowId, 'm1');
});

test('a slow answer for a message left meanwhile is dropped; a click for another message does nothing', async () => {
  let release!: () => void;
  const slow = new Promise<void>((r) => (release = r));
  const { reading, calls, target, el } = setup({
    answer: ({ method, params }) =>
      method === 'getMessage' && params.messageId === 'm1'
        ? slow.then(() => ({ id: 'm1', subject: 'Lettre', text: 'x' }))
        : undefined,
  });
  const first = reading.open(target('m1'));
  await reading.open(target('m2'));
  release();
  await first;
  assert.equal(opened(reading).options.rowId, 'm2');
  await reading.runAction('message.toggleFlag', el({ 'data-message-id': 'm1' }));
  assert.equal(
    calls.filter((c) => c.method === 'setMessageFlags' && c.params.flags.flagged !== undefined)
      .length,
    0,
  );
  await reading.runAction('message.toggleFlag', el({ 'data-message-id': 'm2' }));
  assert.equal(opened(reading).options.message.flagged, true);
});

test('remote content: once for this opening, or always for the sender (the last 500 kept)', async () => {
  const html = {
    id: 'm1',
    from: ['Réseau <lettre@reseau.example>'],
    html: '<img src="https://cdn.example/a.png">',
    seen: true,
  };
  const earlier = Array.from({ length: 500 }, (_, i) => `s${i}@x.example`);
  const { reading, target, el, settings } = setup({
    messages: { m1: html },
    settings: { security: { blockRemoteContent: true, remoteContentSenders: earlier } },
  });
  await reading.open(target('m1'));
  assert.equal(opened(reading).model.blockedRemoteContentCount, 1);
  await reading.runAction('message.showRemoteContent', el({ 'data-message-id': 'm1' }));
  assert.equal(opened(reading).model.remoteContentAllowed, true);
  await reading.open(target('m1'));
  assert.equal(opened(reading).model.remoteContentAllowed, false, 'the next opening blocks again');
  await reading.runAction('message.showRemoteContentAlways', el({ 'data-message-id': 'm1' }));
  const senders = settings().security!.remoteContentSenders as string[];
  assert.equal(senders.length, 500);
  assert.equal(senders.at(-1), 'lettre@reseau.example');
  assert.equal(senders[0], 's1@x.example');
  await reading.open(target('m1'));
  assert.equal(opened(reading).model.remoteContentAllowed, true);
});

test('a redirect to the same address in two cases sends to it once; an unusable text says so', async () => {
  const { reading, calls, target, el } = setup();
  await reading.open(target('m1'));
  const send = (to: string) =>
    reading.runAction('message.redirect.send', el({ 'data-message-id': 'm1' }, { redirectTo: to }));
  await send('pas une adresse');
  assert.equal(opened(reading).options.redirect?.outcome, 'invalid');
  await send('Dr.Roy@clinique.example, dr.roy@CLINIQUE.example; sec@cabinet.example');
  const sent = calls.find((c) => c.method === 'sendRaw')!.params.message;
  assert.deepEqual(sent.to, ['Dr.Roy@clinique.example', 'sec@cabinet.example']);
  assert.equal(sent.messageId, '<redirect_tok-1@morvan.example>');
  assert.match(sent.raw, /^Resent-From: cabinet@morvan\.example\r\n/);
  assert.doesNotMatch(sent.raw, /Return-Path/);
  assert.equal(opened(reading).options.redirect?.outcome, 'sent');
});

test('a redirect is held for the checks of a new message until confirmed; without any it leaves at once', async () => {
  const cases = [
    {
      name: 'IBAN in the text, an outside recipient, an Exchange tip',
      text: 'Virement sur FR14 2004 1010 0505 0001 3M02 606 merci.',
      security: { warnExternalRecipients: true },
      exchange: true,
      to: 'dr.roy@clinique.example, sec@morvan.example',
      warnings: ['sensitive-data', 'external-recipients', 'mail-tips'],
    },
    {
      name: 'outside recipients not asked for, no Exchange account, nothing sensitive',
      text: 'Bonjour',
      security: {},
      exchange: false,
      to: 'dr.roy@clinique.example',
      warnings: [],
    },
  ];
  for (const c of cases) {
    const { reading, calls, target, el } = setup({
      settings: { security: c.security },
      messages: {
        m1: {
          id: 'm1',
          from: ['Anne <anne@clinique.example>'],
          subject: 'RIB',
          text: c.text,
          seen: true,
        },
      },
      answer: ({ method }) =>
        method === 'recipientMailTips'
          ? [{ address: 'dr.roy@clinique.example', automaticReply: 'Absent jusqu’au 5.' }]
          : undefined,
    });
    await reading.open({ ...target('m1'), exchange: c.exchange });
    const form = el({ 'data-message-id': 'm1' }, { redirectTo: c.to });
    await reading.runAction('message.redirect.send', form);
    const held = opened(reading).options.redirect;
    assert.deepEqual(held?.warnings?.map((w) => w.token) ?? [], c.warnings, c.name);
    if (c.warnings.length) {
      assert.equal(calls.filter((x) => x.method === 'sendRaw').length, 0, c.name);
      const external = held!.warnings!.find((w) => w.token === 'external-recipients');
      assert.deepEqual(external && 'addresses' in external ? external.addresses : [], [
        'dr.roy@clinique.example',
      ]);
      await reading.runAction('message.redirect.confirm', form);
    }
    assert.equal(calls.filter((x) => x.method === 'sendRaw').length, 1, c.name);
    assert.equal(opened(reading).options.redirect?.outcome, 'sent', c.name);
  }
});

test('recipients edited after the warning are checked again before the redirect leaves', async () => {
  const { reading, calls, target, el } = setup({
    settings: { security: { warnExternalRecipients: true } },
    messages: {
      m1: {
        id: 'm1',
        from: ['Anne <anne@clinique.example>'],
        subject: 'RIB',
        text: 'Virement sur FR14 2004 1010 0505 0001 3M02 606 merci.',
        seen: true,
      },
    },
  });
  await reading.open(target('m1'));
  const sent = () => calls.filter((x) => x.method === 'sendRaw').map((x) => x.params.message.to);
  const form = (to: string) => el({ 'data-message-id': 'm1' }, { redirectTo: to });
  const warned = () => opened(reading).options.redirect?.warnings?.map((w) => w.token) ?? [];

  await reading.runAction('message.redirect.send', form('sec@morvan.example'));
  assert.deepEqual(warned(), ['sensitive-data']);
  // An outside address typed after the warning: confirming does not send, it warns about it.
  await reading.runAction(
    'message.redirect.confirm',
    form('sec@morvan.example, dr.roy@clinique.example'),
  );
  assert.deepEqual(sent(), []);
  assert.deepEqual(warned(), ['sensitive-data', 'external-recipients']);
  // The same recipients, in another order and case, are the ones the user confirmed.
  await reading.runAction(
    'message.redirect.confirm',
    form('Dr.Roy@clinique.example, sec@morvan.example'),
  );
  assert.deepEqual(sent(), [['Dr.Roy@clinique.example', 'sec@morvan.example']]);

  // A recipient removed after the warning brings nothing new: the confirmation holds.
  await reading.runAction('message.redirect', el({ 'data-message-id': 'm1' }));
  await reading.runAction('message.redirect.send', form('sec@morvan.example, chef@morvan.example'));
  assert.deepEqual(warned(), ['sensitive-data']);
  await reading.runAction('message.redirect.confirm', form('sec@morvan.example'));
  assert.deepEqual(sent().at(-1), ['sec@morvan.example']);
});

test('a social security number in a redirected message is not warned about from a health-messaging account', async () => {
  const cases = [
    { name: 'ordinary account', mssante: false, kinds: ['iban', 'social-security'] },
    { name: 'MSSanté account', mssante: true, kinds: ['iban'] },
  ];
  for (const c of cases) {
    const { reading, target, el } = setup({
      messages: {
        m1: {
          id: 'm1',
          from: ['Anne <anne@clinique.example>'],
          subject: 'Dossier',
          text: 'IBAN FR76 3000 6000 0112 3456 7890 189 et NIR 1.85.05.78.006.084-91',
          seen: true,
        },
      },
    });
    await reading.open({ ...target('m1'), mssante: c.mssante });
    await reading.runAction(
      'message.redirect.send',
      el({ 'data-message-id': 'm1' }, { redirectTo: 'sec@morvan.example' }),
    );
    const warning = opened(reading).options.redirect?.warnings?.[0];
    assert.deepEqual(warning && 'kinds' in warning ? warning.kinds : [], c.kinds, c.name);
  }
});

test('a dark theme darkens HTML bodies unless the appearance keeps them as sent; the light background undoes it', async () => {
  const cases = [
    { appearance: { theme: 'dark' }, systemDark: false, dark: true },
    { appearance: { theme: 'system' }, systemDark: true, dark: true },
    { appearance: { theme: 'system' }, systemDark: false, dark: false },
    { appearance: {}, systemDark: true, dark: true },
    { appearance: { theme: 'dark', darkMessageBodies: false }, systemDark: true, dark: false },
    { appearance: { theme: 'light' }, systemDark: true, dark: false },
  ];
  for (const c of cases) {
    const { reading, target, el } = setup({
      settings: { appearance: c.appearance },
      hooks: { systemPrefersDark: () => c.systemDark },
    });
    await reading.open(target('m1'));
    const name = JSON.stringify(c);
    assert.equal(opened(reading).options.darkBodies, c.dark, name);
    await reading.runAction('message.lightBackground', el({ 'data-message-id': 'm1' }));
    assert.equal(opened(reading).options.lightBackground, true, name);
    await reading.open(target('m2'));
    assert.equal(
      opened(reading).options.lightBackground,
      false,
      `${name}: reset by the next message`,
    );
  }
});

test('compose hooks receive the open message; without a hook the action does nothing', async () => {
  const replies: unknown[] = [];
  const withHook = setup({ hooks: { compose: { reply: (source) => void replies.push(source) } } });
  await withHook.reading.open(withHook.target('m1'));
  await withHook.reading.runAction('message.reply', withHook.el({ 'data-message-id': 'm1' }));
  assert.equal(replies.length, 1);
  assert.deepEqual(
    { ...(replies[0] as any), message: undefined },
    { accountId: 'a1', messageId: 'm1', message: undefined },
  );
  const bare = setup();
  await bare.reading.open(bare.target('m1'));
  assert.equal(
    await bare.reading.runAction('message.forward', bare.el({ 'data-message-id': 'm1' })),
    true,
  );
});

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

test('blocking a sender saves a rule moving its mail to Junk, then moves the message there', async () => {
  const { reading, calls, target, el } = setup();
  await reading.open(target('m1'));
  await reading.runAction('message.blockSender', el({ 'data-message-id': 'm1' }));
  assert.equal(opened(reading).options.blockSender?.domain, '@reseau.example');
  await reading.runAction(
    'message.confirmBlockSender',
    el({ 'data-message-id': 'm1', 'data-block-target': 'domain' }),
  );
  const rule = calls.find((c) => c.method === 'saveRule')!.params.rule;
  assert.equal(rule.name, 'Domaine bloqué : reseau.example');
  assert.deepEqual(rule.actions, [{ kind: 'move', destFolderId: 'Junk' }]);
  const move = calls.find((c) => c.method === 'moveMessage')!.params;
  assert.deepEqual(move, { accountId: 'a1', messageId: 'm1', destFolder: 'Junk' });
  assert.equal(opened(reading).options.blockSender?.done, true);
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

test('removing an attachment deposits a copy without it, sends the original to the trash and opens the copy', async () => {
  const shown: { accountId: string; messageId: string }[] = [];
  const source =
    'From: Anne <anne@clinique.example>\r\nTo: cabinet@morvan.example\r\nSubject: Docs\r\nMessage-ID: <d1@clinique.example>\r\n' +
    'MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary="b"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nVoici\r\n' +
    '--b\r\nContent-Type: application/pdf; name="cr.pdf"\r\nContent-Disposition: attachment; filename="cr.pdf"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQK\r\n--b--\r\n';
  const { reading, calls, target, el } = setup({
    messages: {
      m2: {
        id: 'm2',
        folder: 'INBOX',
        from: ['Anne <anne@clinique.example>'],
        text: 'Voici',
        seen: true,
        flagged: true,
        messageId: '<d1@clinique.example>',
        attachments: [{ id: '1', filename: 'cr.pdf', mimeType: 'application/pdf', size: 9 }],
      },
    },
    answer: ({ method }) =>
      method === 'getRawMessage'
        ? { dataBase64: textToBase64(source) }
        : method === 'depositMessages'
          ? { deposited: 1, failed: 0 }
          : method === 'listMessages'
            ? [{ id: 'm2' }, { id: 'm7' }]
            : undefined,
    openCopy: (place) => shown.push(place),
  });
  const folders = [...target('m2').folders, { path: 'Trash', specialUse: 'trash' }];
  await reading.open({ ...target('m2'), folders });
  await reading.runAction(
    'message.removeAttachments',
    el({ 'data-message-id': 'm2', 'data-attachment-id': '1' }),
  );
  await reading.runAction('message.confirmRemoveAttachments', el({ 'data-message-id': 'm2' }));
  const deposit = calls.find((c) => c.method === 'depositMessages')!.params;
  assert.equal(deposit.folder, 'INBOX');
  assert.equal(deposit.messages[0].flagged, true);
  const raw = Buffer.from(deposit.messages[0].dataBase64, 'base64').toString('latin1');
  assert.match(raw, /^X-Mozilla-Altered: AttachmentDeleted/);
  assert.doesNotMatch(raw, /JVBERi0xLjQK/);
  assert.deepEqual(calls.find((c) => c.method === 'moveMessage')!.params.destFolder, 'Trash');
  assert.equal(opened(reading).options.removal?.outcome, 'done');
  // The new copy is found by its Message-ID beside the old one.
  assert.deepEqual(calls.find((c) => c.method === 'listMessages')!.params, {
    accountId: 'a1',
    folder: 'INBOX',
    options: { messageId: '<d1@clinique.example>', limit: 10 },
  });
  assert.deepEqual(shown, [{ accountId: 'a1', messageId: 'm7' }]);
});

test('a quick reply goes to its hook with the typed text and mode; the outcome is shown', async () => {
  const sent: unknown[] = [];
  const { reading, target, el } = setup({
    hooks: {
      compose: {
        quickReply: async (source, reply) => {
          sent.push({ id: source.messageId, ...reply });
          return 'queued';
        },
      },
    },
  });
  await reading.open(target('m1'));
  await reading.runAction(
    'message.quickReply',
    el({ 'data-message-id': 'm1' }, { quickReplyBody: '  ' }),
  );
  assert.deepEqual(sent, [], 'nothing is sent without text');
  await reading.runAction(
    'message.quickReply',
    el({ 'data-message-id': 'm1' }, { quickReplyBody: 'Bien reçu.', quickReplyMode: 'replyAll' }),
  );
  assert.deepEqual(sent, [{ id: 'm1', body: 'Bien reçu.', replyAll: true, expand: false }]);
  assert.deepEqual(opened(reading).options.quickReply, {
    body: '',
    replyAll: true,
    outcome: 'queued',
  });
});

test('with plain text only, an HTML message opens as text and its HTML is prepared when asked for', async () => {
  const { reading, target, el } = setup({
    messages: {
      m1: { id: 'm1', html: '<p>Bonjour <img src="https://cdn.example/a.png"></p>', seen: true },
    },
    settings: { security: { plainTextOnly: true } },
  });
  await reading.open(target('m1'));
  assert.equal(opened(reading).options.viewMode, 'text');
  assert.equal(opened(reading).model.text.trim(), 'Bonjour');
  assert.deepEqual([opened(reading).model.htmlReady, opened(reading).model.safeHtml], [false, '']);
  await reading.runAction('message.viewMode', el({ 'data-message-id': 'm1', 'data-mode': 'html' }));
  assert.equal(opened(reading).model.htmlReady, true);
  assert.equal(opened(reading).model.blockedRemoteContentCount, 1);
});

test('the scam engine: the kept verdict shows at open, a check replaces it, reports and a legitimate sender follow it', async () => {
  const { scamHooks } = await import('./scam-port.ts');
  const view = (niveau: string, label: string, signals: string[]) => ({
    note: { niveau, score: 62, references: { moteur: { version: '2026.11' } } },
    niveau: label,
    indice: 'Indice de risque : 62/100',
    signaux: signals.map((code) => ({ code, label: `Signal ${code}`, detail: 'détail' })),
  });
  let reportKey: string | null = null;
  const calls: Call[] = [];
  // The hooks as the page builds them over this agent.
  const hooks = scamHooks(
    createAgentClient(async (method, params) => {
      calls.push({ method, params });
      if (method === 'bristaneNote') return view('aucun_signal', 'Aucun signal', []);
      if (method === 'bristaneCheck') return view('eleve', 'Risque élevé', ['lien_trompeur']);
      return { sent: true };
    }),
    () => 'fr',
    async () => reportKey,
  );
  const scam = setup({
    settings: { security: { legitimateSenders: ['autre@exemple.fr'] } } as SettingsRecord,
    hooks,
  });
  await scam.reading.open(scam.target('m1'));
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(opened(scam.reading).options.scam.verdict?.levelLabel, 'Aucun signal');
  // A verdict without signals offers no "legitimate" action.
  await scam.reading.runAction('message.markLegitimate', scam.el({ 'data-message-id': 'm1' }));
  assert.ok(!calls.some((c) => c.method === 'bristaneLegitimate'));

  await scam.reading.runAction('message.bristaneCheck', scam.el({ 'data-message-id': 'm1' }));
  const verdict = opened(scam.reading).options.scam.verdict;
  assert.equal(verdict?.level, 'eleve');
  assert.deepEqual(calls.find((c) => c.method === 'bristaneCheck')?.params, {
    accountId: 'a1',
    messageId: 'm1',
    messageIdHeader: null,
    locale: 'fr',
  });

  await scam.reading.runAction(
    'message.bristaneReport',
    scam.el({ 'data-message-id': 'm1', 'data-nature': 'spam' }),
  );
  assert.equal(opened(scam.reading).options.scam.report, 'anonymous');
  reportKey = 'cle-de-signalement-0123';
  await scam.reading.runAction(
    'message.bristaneReport',
    scam.el({ 'data-message-id': 'm1', 'data-nature': 'arnaque' }),
  );
  assert.equal(opened(scam.reading).options.scam.report, 'sent');
  assert.deepEqual(
    calls.filter((c) => c.method === 'bristaneReport').map((c) => c.params),
    [
      { accountId: 'a1', messageId: 'm1', nature: 'spam' },
      { accountId: 'a1', messageId: 'm1', nature: 'arnaque', reportKey: 'cle-de-signalement-0123' },
    ],
  );

  await scam.reading.runAction('message.markLegitimate', scam.el({ 'data-message-id': 'm1' }));
  assert.equal(opened(scam.reading).options.scam.legitimate, 'sent');
  assert.deepEqual(scam.settings().security?.legitimateSenders, [
    'autre@exemple.fr',
    'lettre@reseau.example',
  ]);
  assert.deepEqual(calls.find((c) => c.method === 'bristaneLegitimate')?.params, {
    domain: 'reseau.example',
    signals: ['lien_trompeur'],
    engine: 'bristane-2026.11',
  });
});

test('the phishing check reads the open message; its verdict joins the pane state', async () => {
  const asked: unknown[] = [];
  const checked = setup({
    messages: {
      m1: {
        id: 'm1',
        from: ['Banque <alerte@mabanque.example>'],
        to: ['dr.martin@cabinet.example'],
        subject: 'Compte suspendu',
        text: 'Agissez immédiatement',
        html: '<p>Agissez immédiatement</p>',
        date: '2026-06-01T10:00:00.000Z',
        seen: true,
      },
    },
    hooks: {
      assessPhishing: async (message) => {
        asked.push(message);
        return { verdict: 'suspicious', reasons: ['urgency-language', 'sensitive-request'] };
      },
    },
  });
  await checked.reading.open(checked.target('m1'));
  await new Promise((r) => setTimeout(r, 0));
  assert.deepEqual(asked, [
    {
      from: 'Banque <alerte@mabanque.example>',
      to: 'dr.martin@cabinet.example',
      subject: 'Compte suspendu',
      body: '<p>Agissez immédiatement</p>',
      date: '2026-06-01T10:00:00.000Z',
      senderAuthenticated: false,
    },
  ]);
  assert.deepEqual(opened(checked.reading).options.phishing, {
    verdict: 'suspicious',
    reasons: ['urgency-language', 'sensitive-request'],
  });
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

test('a signature verdict folds its details unless it warns of a danger', async (t) => {
  const cases: { name: string; valid: boolean; details: boolean }[] = [
    { name: 'a valid signature', valid: true, details: false },
    { name: 'a broken one', valid: false, details: true },
  ];
  for (const c of cases)
    await t.test(c.name, async () => {
      const { reading, target, el } = setup({
        hooks: {
          protectionResult: async () =>
            ({
              signature: c.valid ? 'valid' : 'invalid',
              encryption: 'none',
              signerAddress: 'lettre@reseau.example',
              signerFingerprint: 'AB:CD',
              warnings: [],
              blocked: false,
            }) as never,
        },
      });
      await reading.open(target('m1'));
      assert.equal(opened(reading).options.protectionDetails, c.details);
      await reading.runAction('message.protection.toggle', el({ 'data-message-id': 'm1' }));
      assert.equal(opened(reading).options.protectionDetails, !c.details);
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

test('the pane words its own refusals in the interface language', async () => {
  const { reading, target, el } = setup({ hooks: { openExternalLink: async () => {} } });
  const names: (keyof PaneErrorTexts)[] = [
    'junkMissing',
    'linkRefused',
    'removalImpossible',
    'senderWithoutAddress',
    'pinnedFull',
    'noConversationId',
    'dueInvalid',
    'trashMissing',
    'destinationMissing',
    'saveUnavailable',
    'snoozeNoMessageId',
    'snoozeAlready',
    'vipFull',
    'screenerFull',
    'noAddressDecision',
    'noAddressCategory',
    'noAddressVip',
  ];
  reading.setErrorTexts(
    Object.fromEntries(
      names.map((n) => [n, englishPane[`readingPane.error.${n}` as keyof typeof englishPane]]),
    ) as unknown as PaneErrorTexts,
  );
  await reading.open(target('m1'));
  await reading.runAction(
    'message.link.inBody',
    el({ 'data-message-id': 'm1', 'data-url': 'https://user:pw@banque.example/' }),
  );
  await reading.runAction('message.link.confirmOpen', el({ 'data-message-id': 'm1' }));
  assert.equal(
    opened(reading).options.errors.link,
    'Link refused: not a web address, or it carries credentials.',
  );
});
