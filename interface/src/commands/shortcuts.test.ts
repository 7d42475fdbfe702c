import assert from 'node:assert/strict';
import { test } from 'node:test';
import { checkShortcut, commandNature, runCommand } from './catalogue.ts';
import { createDispatcher, SECOND_CHORD_MS } from './dispatcher.ts';
import { commandScore, createCommandRegistry, type RegisteredCommand } from './registry.ts';
import {
  isReservedShortcut,
  isValidShortcut,
  keyLabels,
  normaliseShortcut,
  shortcutOfKey,
  type KeyPress,
} from './shortcuts.ts';

test('shortcut texts are normalised, checked and reserved', () => {
  const cases: [string, string, boolean][] = [
    ['Shift+Mod+L', 'mod+shift+l', true],
    ['  g   i ', 'g i', true],
    ['alt+ctrl+mod+x', 'mod+ctrl+alt+x', true],
    ['* u', '* u', true],
    ['g i x', 'g i x', false],
    ['mod+shift', 'mod+shift', false],
    ['a+b', 'a+b', false],
    ['mod+mod+k', 'mod+mod+k', false],
    ['', '', false],
    [`mod+${'x'.repeat(40)}`, `mod+${'x'.repeat(40)}`, false],
  ];
  for (const [text, normal, valid] of cases) {
    assert.equal(normaliseShortcut(text), normal, text);
    assert.equal(isValidShortcut(text), valid, text);
  }
  for (const reserved of ['Mod+K', 'tab', 'shift+Tab', 'escape'])
    assert.ok(isReservedShortcut(reserved), reserved);
  assert.ok(!isReservedShortcut('mod+shift+k'));
});

const press = (key: string, more: Partial<KeyPress> = {}): KeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...more,
});

test('key presses read as shortcut texts', () => {
  const cases: [KeyPress, boolean, string | null][] = [
    [press('r'), false, 'r'],
    [press('R', { shiftKey: true }), false, 'shift+r'],
    [press('?', { shiftKey: true }), false, '?'],
    [press(' '), false, 'space'],
    [press('Shift', { shiftKey: true }), false, null],
    [press('Dead'), false, null],
    [press('k', { ctrlKey: true }), false, 'mod+k'],
    [press('k', { metaKey: true }), true, 'mod+k'],
    [press('k', { ctrlKey: true }), true, 'ctrl+k'],
    [press('Backspace'), true, 'delete'],
    [press('+', { ctrlKey: true }), false, 'mod+='],
    // AZERTY: Ctrl+Shift+1 gives "!" but reads as the digit.
    [press('!', { ctrlKey: true, shiftKey: true, code: 'Digit1' }), false, 'mod+shift+1'],
    [press('&', { ctrlKey: true, code: 'Digit1' }), false, 'mod+1'],
    // AltGr typing "@" on a French layout is the plain symbol.
    [press('@', { ctrlKey: true, altKey: true, code: 'Digit0' }), false, '@'],
    [press('e', { ctrlKey: true, altKey: true }), false, 'mod+alt+e'],
    [press('ArrowDown', { shiftKey: true }), false, 'shift+arrowdown'],
    [press('F6', { shiftKey: true }), false, 'shift+f6'],
    [press('a', { metaKey: true }), false, 'meta+a'],
  ];
  for (const [event, mac, expected] of cases)
    assert.equal(shortcutOfKey(event, mac), expected, JSON.stringify(event));
});

test('key labels on macOS and elsewhere', () => {
  const t = (key: string) =>
    ({ 'mailShell.key.ctrl': 'Ctrl', 'mailShell.key.shift': 'Maj' })[key] ?? key;
  assert.deepEqual(keyLabels('mod+shift+l', false, t), ['Ctrl', 'Maj', 'L']);
  assert.deepEqual(keyLabels('mod+shift+l', true, t), ['⌘', '⇧', 'L']);
  assert.deepEqual(keyLabels('g i', false, t), ['G', 'I']);
  assert.deepEqual(keyLabels('shift+f6', false, t), ['Maj', 'F6']);
  assert.deepEqual(keyLabels('pagedown', false, t), ['PgDn']);
  assert.deepEqual(keyLabels('arrowup', true, t), ['↑']);
  assert.deepEqual(keyLabels('', false, t), []);
});

const command = (id: string, title: string, more: Partial<RegisteredCommand> = {}) => ({
  id,
  title,
  category: 'Message',
  run: () => undefined,
  ...more,
});

test('palette scores: exact, prefix, substring, letters in order, accents aside', () => {
  const cases: [string, number][] = [
    ['répondre', 100],
    ['repondre', 100],
    ['REPON', 80],
    ['rép', 80],
    ['pond', 50],
    ['rpd', 25],
    ['xyz', -1],
    ['mess', 80],
  ];
  for (const [query, score] of cases)
    assert.equal(commandScore(command('r', 'Répondre'), query), score, query);
  const registry = createCommandRegistry();
  registry.registerAll([
    command('message.preparer', 'Préparer'),
    command('message.reply', 'Répondre'),
    command('hidden', 'Répondre caché', { inPalette: false }),
    command('off', 'Répondre ailleurs', { when: () => false }),
  ]);
  assert.deepEqual(
    registry.searchCommands('rép').map((c) => c.id),
    ['message.reply', 'message.preparer'],
  );
  assert.deepEqual(
    registry.searchCommands('repondre').map((c) => c.id),
    ['message.reply'],
  );
  assert.deepEqual(
    registry.searchCommands('  ').map((c) => c.id),
    ['message.preparer', 'message.reply'],
  );
});

test('overrides: empty disables, a valid one replaces, a reserved one keeps the default', () => {
  const registry = createCommandRegistry({
    'message.archive': '',
    'message.flag': 'Shift+F',
    'message.junk': 'tab',
  });
  registry.registerAll([
    command('message.archive', 'Archiver', { defaultShortcut: 'e' }),
    command('message.flag', 'Signaler', { defaultShortcut: 's' }),
    command('message.unflag', 'Retirer', { shortcutOf: 'message.flag', when: () => false }),
    command('message.junk', 'Indésirable', { defaultShortcut: '!' }),
  ]);
  assert.equal(registry.matchShortcut('e'), undefined);
  assert.equal(registry.matchShortcut('shift+f')?.id, 'message.flag');
  assert.equal(registry.effectiveShortcut(registry.get('message.unflag')!), 'shift+f');
  assert.equal(registry.matchShortcut('!')?.id, 'message.junk');
  registry.register(command('other', 'Autre', { defaultShortcut: '!' }));
  assert.deepEqual(registry.conflicts(), [{ shortcut: '!', ids: ['message.junk', 'other'] }]);
});

test('the shortcut check for the keyboard settings page', () => {
  const cases: [string, string, Record<string, string>, unknown][] = [
    ['message.archive', 'mod+k', {}, { reason: 'reserved' }],
    ['message.archive', 'Tab', {}, { reason: 'reserved' }],
    ['message.archive', 'g i x', {}, { reason: 'invalid' }],
    ['message.archive', 'x', {}, { reason: 'conflict', commandId: 'message.toggleCheck' }],
    ['message.archive', 'g', {}, { reason: 'conflict', commandId: 'folder.inbox' }],
    ['message.archive', 'g i', {}, { reason: 'conflict', commandId: 'folder.inbox' }],
    ['message.archive', 'x', { 'message.toggleCheck': '' }, null],
    ['message.archive', 'mod+shift+9', {}, null],
    // The pair sharing one key is no conflict with itself.
    ['message.flag', 's', {}, null],
  ];
  for (const [id, text, overrides, expected] of cases)
    assert.deepEqual(checkShortcut(id, text, overrides), expected, `${id} ${text}`);
});

test('two-chord shortcuts wait 1,500 ms for their second key', () => {
  let clock = 0;
  const ran: string[] = [];
  const registry = createCommandRegistry();
  registry.registerAll([
    command('folder.inbox', 'Inbox', { defaultShortcut: 'g i', run: () => ran.push('inbox') }),
    command('other', 'I alone', { defaultShortcut: 'i', run: () => ran.push('i') }),
    command('send', 'Send', { defaultShortcut: 'mod+enter', run: () => ran.push('send') }),
  ]);
  let palette = 0;
  const d = createDispatcher({
    bind: () => registry,
    openPalette: () => (palette += 1),
    mac: false,
    now: () => clock,
  });
  const list = { editable: false, inReadingPane: false };
  assert.equal(d.handle(press('g'), list), true, 'the first chord is held');
  clock += SECOND_CHORD_MS;
  assert.equal(d.handle(press('i'), list), true);
  assert.deepEqual(ran, ['inbox']);
  d.handle(press('g'), list);
  clock += 2000;
  d.handle(press('i'), list);
  assert.deepEqual(ran, ['inbox', 'i'], 'too late: "i" alone');

  const field = { editable: true, inReadingPane: false };
  assert.equal(d.handle(press('g'), field), false, 'letters type in fields');
  assert.equal(d.handle(press('Enter', { ctrlKey: true }), field), true);
  assert.equal(
    d.handle(press('c', { ctrlKey: true }), { editable: false, inReadingPane: true }),
    false,
  );
  assert.equal(d.handle(press('k', { ctrlKey: true }), field), true);
  assert.equal(d.handle({ ...press('k', { ctrlKey: true }), isComposing: true }, list), false);
  assert.equal(palette, 1);
  assert.deepEqual(ran, ['inbox', 'i', 'send']);
  assert.equal(d.handle(press('q'), list), false, 'an unbound key goes on to the page');
});

test('the assistant runs available commands only; sending is for the user', () => {
  const ran: string[] = [];
  const registry = createCommandRegistry();
  registry.registerAll([
    command('a', 'A', { run: () => ran.push('a') }),
    command('b', 'B', { when: () => false, run: () => ran.push('b') }),
  ]);
  assert.equal(
    runCommand(() => registry, 'a'),
    true,
  );
  assert.equal(
    runCommand(() => registry, 'b'),
    false,
  );
  assert.equal(
    runCommand(() => registry, 'zz'),
    false,
  );
  assert.deepEqual(ran, ['a']);
  assert.equal(commandNature('compose.send'), 'preparer');
  assert.equal(commandNature('ui:folder.emptyTrash|data-folder=Trash'), 'preparer');
  assert.equal(commandNature('message.archive'), 'executer');
});
