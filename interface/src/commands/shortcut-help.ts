// The shortcut help: a modal list of the commands that have a shortcut, by
// category, as the user's overrides leave them. "?" opens it.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { CATEGORIES, COMMAND_TABLE } from './command-table.ts';
import type { CommandRegistry } from './registry.ts';
import { keyLabels } from './shortcuts.ts';

export interface ShortcutHelpOptions {
  doc: Document;
  bind(): CommandRegistry;
  t: (key: string) => string;
  mac: boolean;
}

export interface ShortcutHelp {
  open(): void;
  hide(): void;
  isOpen(): boolean;
}

/** The sections of the help: category title and its (title, shortcut) lines, empty ones left out. */
export function helpSections(
  registry: CommandRegistry,
  t: (key: string) => string,
): { title: string; lines: { title: string; shortcut: string }[] }[] {
  return CATEGORIES.map((category) => {
    const lines = COMMAND_TABLE.filter((row) => row.category === category && !row.shortcutOf)
      .map((row) => {
        const command = registry.get(row.id);
        return command
          ? { title: command.title, shortcut: registry.effectiveShortcut(command) }
          : null;
      })
      .filter(
        (line): line is { title: string; shortcut: string } =>
          line !== null && line.shortcut !== '',
      );
    if (category === 'navigation')
      lines.unshift({ title: t('mailShell.palette.title'), shortcut: 'mod+k' });
    return { title: t(`mailShell.command.category.${category}`), lines };
  }).filter((section) => section.lines.length > 0);
}

export function createShortcutHelp(options: ShortcutHelpOptions): ShortcutHelp {
  const { doc, t } = options;
  let root: HTMLElement | null = null;
  let returnTo: HTMLElement | null = null;

  const hide = (): void => {
    if (!root) return;
    root.remove();
    root = null;
    const back = returnTo;
    returnTo = null;
    if (back?.isConnected) back.focus();
  };

  return {
    open() {
      if (root) return;
      const active = doc.activeElement as HTMLElement | null;
      returnTo = active && active !== doc.body ? active : null;
      const sections = helpSections(options.bind(), t)
        .map(
          (section) =>
            `<section><h3>${escapeHtml(section.title)}</h3><dl>` +
            section.lines
              .map(
                (line) =>
                  `<div><dt>${escapeHtml(line.title)}</dt><dd>` +
                  keyLabels(line.shortcut, options.mac, t)
                    .map((label) => `<kbd>${escapeHtml(label)}</kbd>`)
                    .join('') +
                  '</dd></div>',
              )
              .join('') +
            '</dl></section>',
        )
        .join('');
      root = doc.createElement('div');
      root.setAttribute('data-component', 'shortcut-help');
      root.innerHTML =
        '<div data-role="help-backdrop"></div>' +
        '<div role="dialog" aria-modal="true" aria-labelledby="vd-shortcut-help-title" data-role="help-dialog">' +
        `<header><h2 id="vd-shortcut-help-title">${escapeHtml(t('settings.keyboard.shortcuts.title'))}</h2>` +
        `<button type="button" data-role="help-close" aria-label="${escapeHtml(t('mailShell.help.close'))}">×</button></header>` +
        `<div data-role="help-body" tabindex="0">${sections}</div></div>`;
      const close = root.querySelector<HTMLElement>('[data-role="help-close"]')!;
      const body = root.querySelector<HTMLElement>('[data-role="help-body"]')!;
      root.addEventListener('click', (event) => {
        const role = (event.target as Element).closest?.('[data-role]')?.getAttribute('data-role');
        if (role === 'help-close' || role === 'help-backdrop') hide();
      });
      root.addEventListener('keydown', (event) => {
        // The page's shortcuts stay quiet while the help is open.
        event.stopPropagation();
        if (event.key === 'Escape' || event.key === '?') {
          event.preventDefault();
          hide();
        } else if (event.key === 'Tab') {
          event.preventDefault();
          (doc.activeElement === close ? body : close).focus();
        }
      });
      doc.body.append(root);
      close.focus();
    },
    hide,
    isOpen: () => root !== null,
  };
}
