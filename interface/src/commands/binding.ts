// The binding step: a fresh registry made from the command table, the
// language and the user's shortcut overrides, each command acting on the
// page through the host adapter (which clicks or focuses the controls), plus
// one command per visible folder. It runs again on every key press, palette
// opening and help opening, so availability always reflects the screen.

import { COMMAND_TABLE, type CommandDefinition } from './command-table.ts';
import { createCommandRegistry, type CommandRegistry, type RegisteredCommand } from './registry.ts';
import { QUICK_FILTERS } from '../message-list/filters.ts';

export type Pane = 'folders' | 'list' | 'reading';

export interface FolderTarget {
  path: string;
  label: string;
}

export interface QuickStepTarget {
  id: string;
  name: string;
}

export type PauseKind = 'oneHour' | 'twoHours' | 'tomorrow';

/** The page as the commands see it. */
export interface CommandHost {
  /** A matching control exists, is enabled and rendered (or sits in a closed disclosure). */
  has(selector: string): boolean;
  /** Clicks the control, with the given data attributes set for the click. */
  click(selector: string, data?: Readonly<Record<string, string>>): void;
  focus(selector: string): void;
  reveal(selector: string): void;
  messageRowIds(): string[];
  checkedMessageRowIds(): string[];
  unreadMessageRowIds(): string[];
  flaggedMessageRowIds(): string[];
  selectedMessageRowId(): string | null;
  /** Draws the row (a long list draws only the rows near view) and scrolls it into view. */
  revealMessageRow?(id: string): void;
  /** Checks exactly these rows, drawn or not. */
  checkMessageRows?(ids: readonly string[]): void;
  messagePageSize(): number;
  folderTargets(): FolderTarget[];
  openFolder(path: string): void;
  focusedPane(): Pane | null;
  /** The panes on screen, in order folders, list, reading. */
  panes(): Pane[];
  focusPane(pane: Pane): void;
  /** Visible, enabled quick-step buttons, the first of each id. */
  quickStepTargets?(): QuickStepTarget[];
  /** Runs a quick step by clicking its button. */
  runQuickStep?(id: string): void;
  /** What the boot step provides: text zoom steps, the application lock, the notification pause. */
  zoomText?(step: 1 | -1 | 0): void;
  appLock?: { available(): boolean; lock(): void };
  notificationPause?: { paused(): boolean; pause(kind: PauseKind): void; resume(): void };
}

export interface BindingOptions {
  t: (key: string) => string;
  overrides?: Readonly<Record<string, string>>;
  host: CommandHost;
  openPalette(mode: 'commands' | 'folders'): void;
  openHelp(): void;
  /** The selector of one message row by id (escaped for CSS by the page). */
  rowSelector(id: string): string;
}

const ROW = 'li[data-component="message-row"]';

export function bindCommands(options: BindingOptions): CommandRegistry {
  const { t, host } = options;
  const registry = createCommandRegistry(options.overrides ?? {});
  const rowsMove = (step: number | 'page', direction: 1 | -1, extend: boolean) => {
    const ids = host.messageRowIds();
    const selected = host.selectedMessageRowId();
    const size = step === 'page' ? host.messagePageSize() : step;
    let from = selected === null ? -1 : ids.indexOf(selected);
    if (extend && selected !== null) from = extensionEnd(ids, host.checkedMessageRowIds(), from);
    let to: number;
    if (from < 0) to = direction > 0 ? 0 : ids.length - 1;
    else to = Math.min(ids.length - 1, Math.max(0, from + size * direction));
    const id = ids[to];
    if (id === undefined) return;
    const row = options.rowSelector(id);
    host.revealMessageRow?.(id);
    host.click(
      row,
      extend ? { extend: 'range', ...(selected !== null ? { extendPivot: selected } : {}) } : {},
    );
    host.reveal(row);
  };
  const listReady = () => host.messageRowIds().length > 0 && host.focusedPane() !== 'reading';
  const nextUnread = (direction: 1 | -1) => {
    const ids = host.messageRowIds();
    const unread = new Set(host.unreadMessageRowIds());
    const selected = host.selectedMessageRowId();
    const start = selected === null ? (direction > 0 ? -1 : ids.length) : ids.indexOf(selected);
    for (let step = 1; step <= ids.length; step += 1) {
      const id = ids[(((start + step * direction) % ids.length) + ids.length) % ids.length]!;
      if (unread.has(id) && id !== selected) return id;
    }
    return null;
  };
  const cyclePane = (direction: 1 | -1) => {
    const panes = host.panes();
    if (panes.length === 0) return;
    const at = host.focusedPane();
    const index = at === null ? -1 : panes.indexOf(at);
    const next =
      index < 0
        ? direction > 0
          ? panes[0]!
          : panes.at(-1)!
        : panes[(index + direction + panes.length) % panes.length]!;
    host.focusPane(next);
  };
  const checkRows = (which: () => string[]) => {
    const wanted = which();
    if (host.checkMessageRows) {
      host.checkMessageRows(wanted);
      return;
    }
    if (host.has('[data-action="messageList.clearChecked"]'))
      host.click('[data-action="messageList.clearChecked"]');
    for (const id of wanted)
      host.click(`${options.rowSelector(id)} [data-action="messageList.toggleChecked"]`);
  };

  const special: Record<string, Pick<RegisteredCommand, 'when' | 'run'>> = {
    'message.next': { when: listReady, run: () => rowsMove(1, 1, false) },
    'message.previous': { when: listReady, run: () => rowsMove(1, -1, false) },
    'message.pageDown': { when: listReady, run: () => rowsMove('page', 1, false) },
    'message.pageUp': { when: listReady, run: () => rowsMove('page', -1, false) },
    'message.extendNext': { when: listReady, run: () => rowsMove(1, 1, true) },
    'message.extendPrevious': { when: listReady, run: () => rowsMove(1, -1, true) },
    'message.extendPageDown': { when: listReady, run: () => rowsMove('page', 1, true) },
    'message.extendPageUp': { when: listReady, run: () => rowsMove('page', -1, true) },
    'message.extendNextMod': { when: listReady, run: () => rowsMove(1, 1, true) },
    'message.extendPreviousMod': { when: listReady, run: () => rowsMove(1, -1, true) },
    'message.nextUnread': {
      when: () => nextUnread(1) !== null,
      run: () => selectRow(nextUnread(1)),
    },
    'message.previousUnread': {
      when: () => nextUnread(-1) !== null,
      run: () => selectRow(nextUnread(-1)),
    },
    'search.focus': {
      when: () => host.has('form[data-role="list-search"] input[name="query"]'),
      run: () => host.focus('form[data-role="list-search"] input[name="query"]'),
    },
    'folder.goTo': {
      when: () => host.folderTargets().length > 0,
      run: () => options.openPalette('folders'),
    },
    'view.nextPane': { run: () => cyclePane(1) },
    'view.previousPane': { run: () => cyclePane(-1) },
    'help.shortcuts': { run: () => options.openHelp() },
    'message.archiveNext': {
      when: () => host.has(ARCHIVE),
      run: () => host.click(ARCHIVE, { advance: 'next' }),
    },
    'message.archivePrevious': {
      when: () => host.has(ARCHIVE),
      run: () => host.click(ARCHIVE, { advance: 'previous' }),
    },
    'compose.focusCc': copyField('cc'),
    'compose.focusBcc': copyField('bcc'),
    'view.zoomIn': zoom(1),
    'view.zoomOut': zoom(-1),
    'view.zoomReset': zoom(0),
    'app.lock': {
      when: () => host.appLock?.available() === true,
      run: () => host.appLock?.lock(),
    },
    'notifications.pauseOneHour': pause('oneHour'),
    'notifications.pauseTwoHours': pause('twoHours'),
    'notifications.pauseTomorrow': pause('tomorrow'),
    'notifications.resume': {
      when: () => host.notificationPause?.paused() === true,
      run: () => host.notificationPause?.resume(),
    },
    'message.delete': {
      when: () => host.has(BULK_DELETE) || host.has(ROW_DELETE),
      // The batch delete asks before it sends anything to the trash.
      run: () =>
        host.has(BULK_DELETE) ? host.click(BULK_DELETE, { ask: 'true' }) : host.click(ROW_DELETE),
    },
    'message.selectUnread': selectWhere(() => host.unreadMessageRowIds()),
    'message.selectRead': selectWhere(() => {
      const unread = new Set(host.unreadMessageRowIds());
      return host.messageRowIds().filter((id) => !unread.has(id));
    }),
    'message.selectFlagged': selectWhere(() => host.flaggedMessageRowIds()),
    'message.selectUnflagged': selectWhere(() => {
      const flagged = new Set(host.flaggedMessageRowIds());
      return host.messageRowIds().filter((id) => !flagged.has(id));
    }),
  };
  function copyField(name: 'cc' | 'bcc'): Pick<RegisteredCommand, 'when' | 'run'> {
    const field = `form[data-component="composer"] [name="${name}"]`;
    const toggle = 'form[data-component="composer"] [data-action="compose.toggleList"]';
    return {
      when: () => host.has(field) || host.has(toggle),
      run: () => {
        // The copies section opens first when it is collapsed.
        if (!host.has(field)) host.click(toggle);
        host.focus(field);
      },
    };
  }
  function zoom(step: 1 | -1 | 0): Pick<RegisteredCommand, 'when' | 'run'> {
    return { when: () => host.zoomText !== undefined, run: () => host.zoomText?.(step) };
  }
  function pause(kind: PauseKind): Pick<RegisteredCommand, 'when' | 'run'> {
    return {
      when: () => host.notificationPause !== undefined && !host.notificationPause.paused(),
      run: () => host.notificationPause?.pause(kind),
    };
  }
  function selectRow(id: string | null): void {
    if (id === null) return;
    host.revealMessageRow?.(id);
    host.click(options.rowSelector(id));
    host.reveal(options.rowSelector(id));
  }
  function selectWhere(which: () => string[]): Pick<RegisteredCommand, 'when' | 'run'> {
    return { when: () => which().length > 0, run: () => checkRows(which) };
  }

  const fromRow = (row: CommandDefinition): RegisteredCommand => {
    const behaviour = special[row.id] ?? {
      when: () => host.has(row.selector ?? ''),
      run: () => (row.focus ? host.focus(row.selector ?? '') : host.click(row.selector ?? '')),
    };
    return {
      id: row.id,
      title: t(row.titleKey),
      category: t(`mailShell.command.category.${row.category}`),
      defaultShortcut: row.shortcut ?? null,
      ...(row.inPalette === false ? { inPalette: false } : {}),
      ...(row.shortcutOf ? { shortcutOf: row.shortcutOf } : {}),
      ...behaviour,
    };
  };
  registry.registerAll(COMMAND_TABLE.filter((row) => row.selector || special[row.id]).map(fromRow));

  // One command per folder the palette can go to; a shared label shows its path.
  const targets = host.folderTargets();
  const counts = new Map<string, number>();
  for (const f of targets) counts.set(f.label, (counts.get(f.label) ?? 0) + 1);
  const folderCategory = t('mailShell.folders.label');
  registry.registerAll(
    targets.map((f) => ({
      id: `folder.goto:${f.path}`,
      title: (counts.get(f.label) ?? 0) > 1 ? `${f.label} — ${f.path}` : f.label,
      category: folderCategory,
      keywords: [f.path],
      defaultShortcut: null,
      run: () => host.openFolder(f.path),
    })),
  );

  // The active list filter's inverse, when its button is on screen.
  const active = QUICK_FILTERS.find(
    (f) => f !== 'all' && host.has(`${FILTER}[data-filter="${f}"][aria-pressed="true"]`),
  );
  const inverse = active ? filterInverse(active) : null;
  if (inverse && host.has(`${FILTER}[data-filter="${inverse}"]`))
    registry.register({
      id: 'view.filter.invert',
      title: t('messageList.filter.invert'),
      category: t('mailShell.command.category.view'),
      defaultShortcut: null,
      run: () => host.click(`${FILTER}[data-filter="${inverse}"]`),
    });

  // One command per quick step on screen; the first nine get mod+shift+1…9 unless a command holds it.
  const steps = host.quickStepTargets?.() ?? [];
  const held = new Set(
    COMMAND_TABLE.map((row) => registry.get(row.id))
      .filter((c): c is RegisteredCommand => c !== undefined)
      .map((c) => registry.effectiveShortcut(c)),
  );
  const stepCategory = t('settings.quickSteps.title');
  registry.registerAll(
    steps.map((step, index) => {
      const wanted = index < 9 ? `mod+shift+${index + 1}` : null;
      return {
        id: `quickStep:${step.id}`,
        title: step.name,
        category: stepCategory,
        defaultShortcut: wanted && !held.has(wanted) ? wanted : null,
        run: () => host.runQuickStep?.(step.id),
      };
    }),
  );
  return registry;
}

const ARCHIVE = '[data-component="reading-pane"] [data-action="message.archive"]';
const FILTER = '[data-action="messageList.filter"]';

/** Pairs of list filters that are each other's inverse, besides "x" and "notX". */
const INVERSE_PAIRS: readonly [string, string][] = [
  ['unread', 'read'],
  ['flagged', 'unflagged'],
  ['attachments', 'noAttachments'],
  ['lowImportance', 'notLowImportance'],
  ['last7Days', 'olderThan7Days'],
  ['last30Days', 'olderThan30Days'],
  ['last12Months', 'olderThanYear'],
  ['tagged', 'untagged'],
  ['answered', 'unanswered'],
  ['focused', 'other'],
];

/** The filter showing the other messages, or null when the filter has none. */
export function filterInverse(filter: string): string | null {
  for (const [a, b] of INVERSE_PAIRS) {
    if (filter === a) return b;
    if (filter === b) return a;
  }
  const known = (QUICK_FILTERS as readonly string[]).includes.bind(QUICK_FILTERS);
  if (/^not[A-Z]/.test(filter)) {
    const base = filter[3]!.toLowerCase() + filter.slice(4);
    return known(base) && known(filter) ? base : null;
  }
  const negated = `not${filter[0]!.toUpperCase()}${filter.slice(1)}`;
  return known(negated) && known(filter) ? negated : null;
}

const BULK_DELETE = '[data-action="messageList.bulk"][data-operation="delete"]';
const ROW_DELETE = `${ROW}[aria-selected="true"] [data-action="message.delete"]`;

/**
 * Where an extension starts: the far end of the run of checked rows next to
 * the selected one, looked for downwards first, then upwards.
 */
function extensionEnd(
  ids: readonly string[],
  checked: readonly string[],
  selected: number,
): number {
  const on = new Set(checked);
  let down = selected;
  while (on.has(ids[down + 1] ?? '')) down += 1;
  if (down > selected) return down;
  let up = selected;
  while (on.has(ids[up - 1] ?? '')) up -= 1;
  return up;
}
