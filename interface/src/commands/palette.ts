// The command palette: a modal list of the commands of the moment, filtered
// as the user types, run with Enter or a click. In folder mode it lists only
// the folders to go to. It is built on first use and kept in the document
// body; its keys never reach the page behind it.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import type { CommandRegistry, RegisteredCommand } from './registry.ts';
import { keyLabels, shortcutOfKey } from './shortcuts.ts';

/** At most this many entries are listed at once. */
export const PALETTE_MAX_ENTRIES = 200;

export type PaletteMode = 'commands' | 'folders';

export interface PaletteOptions {
  doc: Document;
  bind(): CommandRegistry;
  t: (key: string) => string;
  locale: () => string;
  mac: boolean;
}

export interface CommandPalette {
  open(mode?: PaletteMode): void;
  hide(): void;
  isOpen(): boolean;
}

const LIST_ID = 'vd-command-list';
const optionId = (index: number) => `vd-command-${index}`;

export function createCommandPalette(options: PaletteOptions): CommandPalette {
  const { doc, t } = options;
  let root: HTMLElement | null = null;
  let builtFor = '';
  let input!: HTMLInputElement;
  let list!: HTMLElement;
  let status!: HTMLElement;
  let registry: CommandRegistry | null = null;
  let shown: RegisteredCommand[] = [];
  let selected = 0;
  let mode: PaletteMode = 'commands';
  let returnTo: HTMLElement | null = null;

  const build = (): void => {
    root?.remove();
    builtFor = options.locale();
    root = doc.createElement('div');
    root.setAttribute('data-component', 'command-palette');
    root.hidden = true;
    root.innerHTML =
      '<div data-role="palette-backdrop"></div>' +
      `<div data-role="palette-dialog" role="dialog" aria-modal="true" data-keeps-itself aria-label="${escapeHtml(t('mailShell.palette.title'))}">` +
      `<input type="text" role="combobox" aria-expanded="true" aria-autocomplete="list" aria-controls="${LIST_ID}" autocomplete="off" spellcheck="false">` +
      `<ul role="listbox" id="${LIST_ID}" aria-label="${escapeHtml(t('mailShell.palette.title'))}"></ul>` +
      '<p role="status" aria-live="polite" data-role="palette-status" class="vd-visually-hidden"></p>' +
      '</div>';
    input = root.querySelector('input')!;
    list = root.querySelector('ul')!;
    status = root.querySelector('[role="status"]')!;
    root.addEventListener('keydown', onKey);
    input.addEventListener('input', () => {
      selected = 0;
      render();
    });
    root.addEventListener('click', (event) => {
      const target = event.target as Element;
      const option = target.closest?.('[role="option"][data-index]');
      if (option) {
        runAt(Number(option.getAttribute('data-index')));
        return;
      }
      if (target.getAttribute?.('data-role') === 'palette-backdrop') palette.hide();
    });
    doc.body.append(root);
  };

  const render = (): void => {
    const all = registry?.searchCommands(input.value) ?? [];
    // The best entries only: typing narrows the rest (a mailbox may hold thousands of folders).
    shown = (mode === 'folders' ? all.filter((c) => c.id.startsWith('folder.goto:')) : all).slice(
      0,
      PALETTE_MAX_ENTRIES,
    );
    if (shown.length === 0) {
      const empty = t(
        mode === 'folders' ? 'mailShell.palette.folderEmpty' : 'mailShell.palette.empty',
      );
      list.innerHTML = `<li role="option" aria-disabled="true" data-role="palette-empty">${escapeHtml(empty)}</li>`;
      status.textContent = empty;
      input.removeAttribute('aria-activedescendant');
      return;
    }
    selected = ((selected % shown.length) + shown.length) % shown.length;
    list.innerHTML = shown
      .map((command, index) => {
        const shortcut = registry ? registry.effectiveShortcut(command) : '';
        const keys = keyLabels(shortcut, options.mac, t)
          .map((label) => `<kbd>${escapeHtml(label)}</kbd>`)
          .join('');
        return (
          `<li role="option" id="${optionId(index)}" data-index="${index}" data-command-id="${escapeHtml(command.id)}" aria-selected="${index === selected}">` +
          `<span data-role="command-title">${escapeHtml(command.title)}</span>` +
          `<span data-role="command-category">${escapeHtml(command.category)}</span>` +
          (keys ? `<span data-role="command-keys">${keys}</span>` : '') +
          '</li>'
        );
      })
      .join('');
    status.textContent = '';
    input.setAttribute('aria-activedescendant', optionId(selected));
    list.querySelector(`#${optionId(selected)}`)?.scrollIntoView?.({ block: 'nearest' });
  };

  const runAt = (index: number): void => {
    const command = shown[index];
    palette.hide();
    command?.run();
  };

  function onKey(event: KeyboardEvent): void {
    // Nothing typed here reaches the page's own shortcuts.
    event.stopPropagation();
    const chord = shortcutOfKey(event, options.mac);
    if (event.key === 'Escape' || chord === 'mod+k') {
      event.preventDefault();
      palette.hide();
    } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (shown.length === 0) return;
      selected += event.key === 'ArrowDown' ? 1 : -1;
      render();
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (!event.isComposing) runAt(selected);
    } else if (event.key === 'Tab') event.preventDefault();
  }

  const palette: CommandPalette = {
    open(wanted = 'commands') {
      if (!root || builtFor !== options.locale()) build();
      const active = doc.activeElement as HTMLElement | null;
      returnTo = active && active !== doc.body ? active : null;
      registry = options.bind();
      mode = wanted;
      input.value = '';
      input.placeholder = t(
        mode === 'folders'
          ? 'mailShell.palette.folderPlaceholder'
          : 'mailShell.palette.placeholder',
      );
      selected = 0;
      render();
      root!.hidden = false;
      input.focus();
    },
    hide() {
      if (!root || root.hidden) return;
      root.hidden = true;
      registry = null;
      shown = [];
      const back = returnTo;
      returnTo = null;
      if (back?.isConnected) back.focus();
    },
    isOpen: () => root !== null && !root.hidden,
  };
  return palette;
}
