// What other screens ask of the commands: the assistant runs one by id or
// lists the available ones; the keyboard settings page checks a new binding
// before saving it.

import { COMMAND_TABLE } from './command-table.ts';
import type { CommandRegistry } from './registry.ts';
import { isReservedShortcut, isValidShortcut, normaliseShortcut } from './shortcuts.ts';

/** Runs a command of a freshly bound registry when it exists and is available. */
export function runCommand(bind: () => CommandRegistry, id: string): boolean {
  const registry = bind();
  const command = registry.get(id);
  if (!command || (command.when && !command.when())) return false;
  command.run();
  return true;
}

export type CommandNature = 'preparer' | 'executer';

/** Commands the assistant only prepares: the user confirms them with their own hand. */
const PREPARED = new Set([
  'compose.send',
  'compose.sendAndArchive',
  'message.quickReply.send',
  'send',
  'send-and-archive',
  'send-later',
  'message.sendReadReceipt',
  'message.unsubscribe',
  'message.confirmUnsubscribe',
  'message.showRemoteContent',
  'message.showRemoteContentAlways',
  'load-remote-content',
  'feeds.showRemote',
  'settings.updates.install',
  'folder.emptyTrash',
  'folder.emptyJunk',
  'messageList.emptyFolder',
  'contacts.purge',
  'message.confirmDelete',
]);

export function commandNature(id: string): CommandNature {
  const action = id.startsWith('ui:') ? id.slice(3).split('|')[0]! : id;
  return PREPARED.has(action) || action.startsWith('settings.addon.enable:')
    ? 'preparer'
    : 'executer';
}

export function commandCatalogue(
  bind: () => CommandRegistry,
): { id: string; title: string; nature: CommandNature }[] {
  return bind()
    .activeCommands()
    .map((c) => ({ id: c.id, title: c.title, nature: commandNature(c.id) }));
}

export type ShortcutProblem =
  { reason: 'invalid' } | { reason: 'reserved' } | { reason: 'conflict'; commandId: string };

/**
 * Whether `text` can be bound to `commandId` under the current overrides: a
 * clash is the same shortcut, or one that is the first chord of the other.
 */
export function checkShortcut(
  commandId: string,
  text: string,
  overrides: Readonly<Record<string, string>>,
): ShortcutProblem | null {
  if (!isValidShortcut(text)) return { reason: 'invalid' };
  if (isReservedShortcut(text)) return { reason: 'reserved' };
  const wanted = normaliseShortcut(text);
  const wantedFirst = wanted.split(' ')[0]!;
  for (const row of COMMAND_TABLE) {
    if (row.id === commandId || row.shortcutOf) continue;
    const override = overrides[row.id];
    const held =
      override === ''
        ? ''
        : override !== undefined && isValidShortcut(override) && !isReservedShortcut(override)
          ? normaliseShortcut(override)
          : normaliseShortcut(row.shortcut ?? '');
    if (!held) continue;
    if (held === wanted || held.split(' ')[0] === wanted || held === wantedFirst)
      return { reason: 'conflict', commandId: row.id };
  }
  return null;
}

/** An on-screen command: the `data-action` of a control and its other `data-` attributes. */
export interface UiCommand {
  action: string;
  data: Record<string, string>;
}

const UI_COMMAND = /^ui:[A-Za-z][A-Za-z0-9_.:-]{0,80}(\|[A-Za-z][A-Za-z0-9-]*=[^|]*)*$/;

/** Reads "ui:<action>|name=value…" (at most 400 characters); null when it is not one. */
export function parseUiCommand(id: string): UiCommand | null {
  if (id.length > 400 || !UI_COMMAND.test(id)) return null;
  const [action, ...pairs] = id.slice(3).split('|');
  const data: Record<string, string> = {};
  for (const pair of pairs) {
    const at = pair.indexOf('=');
    data[pair.slice(0, at)] = pair.slice(at + 1);
  }
  return { action: action!, data };
}
