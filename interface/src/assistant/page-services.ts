// The assistant's hold on the page itself: the user's confirmation, the
// commands and on-screen controls it may use, and the settings it may open
// or change.

import type { UiCommand } from '../commands/catalogue.ts';
import { cssEscape } from '../host/css-escape.ts';
import { askConfirmation } from './confirm-dialog.ts';
import type { ExecutorServices } from './executor.ts';

/** The first visible, enabled control of an on-screen command outside the assistant, with its label. */
export function findUi(
  app: HTMLElement,
  command: UiCommand,
): { label: string; click(): void } | null {
  const selector =
    `[data-action="${cssEscape(command.action)}"]` +
    Object.entries(command.data)
      .map(([name, value]) => `[data-${cssEscape(name)}="${cssEscape(value)}"]`)
      .join('');
  const element = [...app.querySelectorAll<HTMLElement>(selector)].find(
    (e) =>
      !e.closest('[data-role="assistant-panel"]') &&
      !(e as HTMLButtonElement).disabled &&
      e.getClientRects().length > 0,
  );
  if (!element) return null;
  const label = (
    element.getAttribute('aria-label') ||
    element.getAttribute('title') ||
    element.textContent ||
    ''
  )
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, 80);
  return { label, click: () => element.click() };
}

/** What the settings screen lets the assistant change. */
export interface SettingsOperations {
  applySettingsPatch(patch: Record<string, unknown>, sectionId?: string): Promise<boolean>;
  setShortcut(commandId: string, text: string): Promise<string>;
  untrustRemoteContentSender(address: string): Promise<boolean>;
}

export interface PageServiceDeps {
  doc: Document;
  app: HTMLElement;
  t(key: string): string;
  /** Runs a command by id when it is available now; true when it ran. */
  runCommand(id: string): boolean;
  /** Shows the settings panel. */
  showSettings(): void;
  operations: SettingsOperations;
}

export function pageServices(
  deps: PageServiceDeps,
): Pick<
  ExecutorServices,
  | 'confirm'
  | 'runCommand'
  | 'clickUi'
  | 'openSettings'
  | 'applySetting'
  | 'setShortcut'
  | 'untrustRemoteSender'
> {
  const { doc, app, t, operations } = deps;
  return {
    confirm: (message) =>
      askConfirmation(doc, {
        message,
        confirm: t('app.assistant.confirm.yes'),
        cancel: t('help.copilot.cancel'),
      }),
    runCommand: (id) => deps.runCommand(id),
    clickUi(action, data) {
      const control = findUi(app, { action, data });
      if (!control) return false;
      control.click();
      return true;
    },
    openSettings(section) {
      deps.showSettings();
      doc.defaultView?.requestAnimationFrame(() =>
        app
          .querySelector<HTMLElement>(
            `[data-action="settings.section"][data-section="${cssEscape(section)}"]`,
          )
          ?.click(),
      );
    },
    applySetting: (patch, section) => operations.applySettingsPatch(patch, section),
    setShortcut: (command, shortcut) => operations.setShortcut(command, shortcut),
    untrustRemoteSender: (address) => operations.untrustRemoteContentSender(address),
  };
}
