import assert from 'node:assert/strict';
import { test } from 'node:test';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import { bindCommands, filterInverse, type CommandHost, type PauseKind } from './binding.ts';

/** A host with the given controls on screen, recording what the commands do. */
function fakeHost(controls: string[], more: Partial<CommandHost> = {}) {
  const done: string[] = [];
  const shown = new Set(controls);
  const host: CommandHost = {
    has: (selector) => shown.has(selector),
    click: (selector, data) => {
      done.push(`click ${selector}${data ? ` ${JSON.stringify(data)}` : ''}`);
      if (selector.endsWith('[data-action="compose.toggleList"]'))
        shown.add('form[data-component="composer"] [name="cc"]');
    },
    focus: (selector) => void done.push(`focus ${selector}`),
    reveal: () => undefined,
    messageRowIds: () => [],
    checkedMessageRowIds: () => [],
    unreadMessageRowIds: () => [],
    flaggedMessageRowIds: () => [],
    selectedMessageRowId: () => null,
    messagePageSize: () => 10,
    folderTargets: () => [],
    openFolder: () => undefined,
    focusedPane: () => null,
    panes: () => [],
    focusPane: () => undefined,
    ...more,
  };
  return { host, done };
}

const bind = (host: CommandHost, overrides: Record<string, string> = {}) =>
  bindCommands({
    t: (key) => key,
    overrides,
    host,
    openPalette: () => undefined,
    openHelp: () => undefined,
    rowSelector: (id) => `row ${id}`,
  });

test('the first nine quick steps get mod+shift+1…9 unless a command already holds the key', () => {
  const steps = Array.from({ length: 11 }, (_, i) => ({ id: `q${i + 1}`, name: `Étape ${i + 1}` }));
  const ran: string[] = [];
  const { host } = fakeHost([], {
    quickStepTargets: () => steps,
    runQuickStep: (id) => void ran.push(id),
  });
  const shortcuts = (registry: ReturnType<typeof bind>) =>
    steps.map((s) => registry.effectiveShortcut(registry.get(`quickStep:${s.id}`)!));
  assert.deepEqual(shortcuts(bind(host)), [
    ...Array.from({ length: 9 }, (_, i) => `mod+shift+${i + 1}`),
    '',
    '',
  ]);
  // A table command rebound to mod+shift+3 keeps it; the third step goes without.
  const rebound = bind(host, { 'message.reply': 'mod+shift+3' });
  assert.equal(shortcuts(rebound)[2], '');
  rebound.matchShortcut('mod+shift+2')!.run();
  assert.deepEqual(ran, ['q2']);
  assert.equal(rebound.get('quickStep:q1')!.category, 'settings.quickSteps.title');
});

test('every title and category the palette shows comes from the catalogues', () => {
  for (const [code, catalogue] of [
    ['fr', fr],
    ['en', en],
  ] as const) {
    const { host } = fakeHost([], {
      quickStepTargets: () => [{ id: 'q1', name: 'Vers le secrétariat' }],
      folderTargets: () => [{ path: 'INBOX', label: 'Réception' }],
    });
    const registry = bindCommands({
      t: (key) => catalogue[key] ?? `<${key}>`,
      overrides: {},
      host,
      openPalette: () => undefined,
      openHelp: () => undefined,
      rowSelector: (id) => `row ${id}`,
    });
    const raw = [...registry.activeCommands(), registry.get('quickStep:q1')!]
      .flatMap((c) => [c.title, c.category])
      .filter((text) => /^<[\w.-]+>$/.test(text));
    assert.deepEqual(raw, [], code);
    assert.equal(
      registry.get('quickStep:q1')!.category,
      code === 'fr' ? 'Actions rapides' : 'Quick steps',
    );
  }
});

test('commands whose control is absent are not offered; present ones act on it', () => {
  const pane = '[data-component="reading-pane"] [data-action="message.archive"]';
  const { host, done } = fakeHost([
    pane,
    '[data-component="reading-pane"] [data-action="message.reply"]',
    'form[data-component="composer"] [data-action="compose.toggleList"]',
  ]);
  const registry = bind(host);
  const active = new Set(registry.activeCommands().map((c) => c.id));
  for (const id of ['message.reply', 'message.archiveNext', 'compose.focusCc'])
    assert.ok(active.has(id), id);
  for (const id of [
    'message.forward',
    'agenda.today',
    'view.zoomIn',
    'app.lock',
    'notifications.resume',
  ])
    assert.ok(!active.has(id), id);
  registry.matchShortcut(']')!.run();
  registry.matchShortcut('mod+shift+c')!.run();
  assert.deepEqual(done, [
    `click ${pane} {"advance":"next"}`,
    'click form[data-component="composer"] [data-action="compose.toggleList"]',
    'focus form[data-component="composer"] [name="cc"]',
  ]);
});

test('zoom, lock and the notification pause follow what the boot step provides', () => {
  const did: string[] = [];
  let paused = false;
  const { host } = fakeHost([], {
    zoomText: (step) => void did.push(`zoom ${step}`),
    appLock: { available: () => true, lock: () => void did.push('lock') },
    notificationPause: {
      paused: () => paused,
      pause: (kind: PauseKind) => {
        did.push(`pause ${kind}`);
        paused = true;
      },
      resume: () => {
        did.push('resume');
        paused = false;
      },
    },
  });
  const active = () =>
    bind(host)
      .activeCommands()
      .map((c) => c.id);
  assert.ok(active().includes('notifications.pauseTomorrow'));
  assert.ok(!active().includes('notifications.resume'));
  bind(host).matchShortcut('mod+=')!.run();
  bind(host).matchShortcut('mod+0')!.run();
  bind(host).get('app.lock')!.run();
  bind(host).get('notifications.pauseTwoHours')!.run();
  assert.ok(active().includes('notifications.resume'));
  assert.ok(!active().includes('notifications.pauseOneHour'));
  assert.deepEqual(did, ['zoom 1', 'zoom 0', 'lock', 'pause twoHours']);
});

test('a list filter inverts to the filter showing the other messages', () => {
  const cases: [string, string | null][] = [
    ['unread', 'read'],
    ['read', 'unread'],
    ['flagged', 'unflagged'],
    ['attachments', 'noAttachments'],
    ['vip', 'notVip'],
    ['notToMe', 'toMe'],
    ['last30Days', 'olderThan30Days'],
    ['focused', 'other'],
    ['yesterday', null],
    ['screener', null],
    ['all', null],
  ];
  for (const [filter, want] of cases) assert.equal(filterInverse(filter), want, filter);
});

test('the invert command exists only while the active filter has its inverse on screen', () => {
  const button = (f: string, on = false) =>
    `[data-action="messageList.filter"][data-filter="${f}"]${on ? '[aria-pressed="true"]' : ''}`;
  const onlyActive = bind(fakeHost([button('unread'), button('unread', true)]).host);
  assert.equal(onlyActive.get('view.filter.invert'), undefined);
  const { host, done } = fakeHost([button('unread'), button('unread', true), button('read')]);
  const command = bind(host).get('view.filter.invert');
  assert.ok(command);
  command.run();
  assert.deepEqual(done, [`click ${button('read')}`]);
});
