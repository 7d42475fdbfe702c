import assert from 'node:assert/strict';
import { mock, test } from 'node:test';
import { readingPane as englishPane } from '../i18n/en/reading-pane.ts';
import type { PaneErrorTexts } from './controller.ts';
import { setup, opened } from './testing/pane-setup.ts';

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
