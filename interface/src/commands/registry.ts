// The command registry: the commands of the moment with their shortcuts and
// availability, matched against typed shortcuts and searched by the palette.

import { isReservedShortcut, isValidShortcut, normaliseShortcut } from './shortcuts.ts';

export interface RegisteredCommand {
  id: string;
  title: string;
  category: string;
  keywords?: readonly string[];
  defaultShortcut?: string | null;
  inPalette?: boolean;
  /** Another command whose shortcut this one shares (the pair toggles one control). */
  shortcutOf?: string;
  when?: () => boolean;
  run(): void;
}

export interface CommandRegistry {
  register(command: RegisteredCommand): void;
  registerAll(commands: readonly RegisteredCommand[]): void;
  unregister(id: string): void;
  get(id: string): RegisteredCommand | undefined;
  rebind(id: string, shortcut: string): void;
  effectiveShortcut(command: RegisteredCommand): string;
  activeCommands(): RegisteredCommand[];
  matchShortcut(text: string): RegisteredCommand | undefined;
  conflicts(): { shortcut: string; ids: string[] }[];
  searchCommands(query: string): RegisteredCommand[];
}

/** Lower case without accents: "Répondre" and "repondre" read alike. */
const folded = (text: string): string =>
  text.normalize('NFD').replace(/\p{M}/gu, '').toLocaleLowerCase();

/**
 * How well a query matches one text, accents aside: exact, prefix, substring,
 * in-order letters, or -1.
 */
export function matchScore(query: string, text: string): number {
  const q = folded(query);
  const s = folded(text);
  if (s === q) return 100;
  if (s.startsWith(q)) return 80;
  if (s.includes(q)) return 50;
  let at = 0;
  for (const char of s) if (char === q[at]) at += 1;
  return at >= q.length ? 25 : -1;
}

export function commandScore(command: RegisteredCommand, query: string): number {
  const q = query.trim();
  return Math.max(
    ...[command.title, command.category, ...(command.keywords ?? [])].map((text) =>
      matchScore(q, text),
    ),
  );
}

/** A registry; `overrides` maps a command id to its rebound shortcut ("" disables it). */
export function createCommandRegistry(
  overrides: Readonly<Record<string, string>> = {},
): CommandRegistry {
  const commands = new Map<string, RegisteredCommand>();
  const bound = new Map<string, string>(Object.entries(overrides));
  const registry: CommandRegistry = {
    register(command) {
      // A replaced command takes the place of the one it replaces, at the end.
      commands.delete(command.id);
      commands.set(command.id, command);
    },
    registerAll(list) {
      for (const command of list) registry.register(command);
    },
    unregister(id) {
      commands.delete(id);
    },
    get: (id) => commands.get(id),
    rebind(id, shortcut) {
      bound.set(id, shortcut);
    },
    effectiveShortcut(command) {
      const owner = command.shortcutOf ?? command.id;
      const override = bound.get(owner);
      // An empty override disables the shortcut; an unusable one leaves the default.
      if (override === '') return '';
      if (override !== undefined && isValidShortcut(override) && !isReservedShortcut(override))
        return normaliseShortcut(override);
      const base = command.shortcutOf
        ? (commands.get(command.shortcutOf)?.defaultShortcut ?? command.defaultShortcut)
        : command.defaultShortcut;
      return normaliseShortcut(base ?? '');
    },
    activeCommands: () => [...commands.values()].filter((c) => !c.when || c.when()),
    matchShortcut(text) {
      const wanted = normaliseShortcut(text);
      if (wanted === '') return undefined;
      return registry.activeCommands().find((c) => registry.effectiveShortcut(c) === wanted);
    },
    conflicts() {
      const holders = new Map<string, string[]>();
      for (const command of registry.activeCommands()) {
        const shortcut = registry.effectiveShortcut(command);
        if (shortcut) holders.set(shortcut, [...(holders.get(shortcut) ?? []), command.id]);
      }
      return [...holders]
        .filter(([, ids]) => ids.length > 1)
        .map(([shortcut, ids]) => ({ shortcut, ids }));
    },
    searchCommands(query) {
      const listed = registry.activeCommands().filter((c) => c.inPalette !== false);
      if (query.trim() === '') return listed;
      return listed
        .map((command, index) => ({ command, index, score: commandScore(command, query) }))
        .filter((e) => e.score >= 0)
        .sort((a, b) => b.score - a.score || a.index - b.index)
        .map((e) => e.command);
    },
  };
  return registry;
}
