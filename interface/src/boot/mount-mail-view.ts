// The mail view: the application shell's view with the reading pane's hooks
// of this page, the clinical reports' intake and validation panel, the
// sidebar's layout, and the demonstration notice without the agent.

import { localPhishing } from '../assistant/local-checks.ts';
import type { Frame } from '../app-shell/frame.ts';
import { createMailView, type MailViewParts } from '../app-shell/mail-view.ts';
import type { SidebarLayout } from '../app-shell/sidebar.ts';
import { registerValidationPanel } from '../app-shell/validation-rail.ts';
import { createPageClinical, type PageClinical } from '../clinical/page-clinical.ts';
import type { MountContext } from '../host/mount-context.ts';
import { pageReadingHooks } from '../reading/page-hooks.ts';
import type { SettingsService } from '../settings/service.ts';
import { mountSidebar } from '../app-shell/sidebar-wiring.ts';

export interface MailViewOptions {
  /** The settings service, made after the view; the list reads it once the mailbox opens. */
  settingsService: () => SettingsService;
  /** How many accounts are stored, and their records as the agent keeps them. */
  accounts: () => { count: number; records: unknown };
  /** An account was added through the form. */
  onAccountAdded(accountId: string): Promise<void>;
}

export interface MailView extends MailViewParts {
  /** The clinical reports' intake and validation panel (none without an agent). */
  clinical: PageClinical | null;
  sidebar: SidebarLayout;
}

export function mountMailView(
  context: MountContext,
  frame: Frame,
  options: MailViewOptions,
): MailView {
  const { agent, locale, t } = context;
  const settings = () => options.settingsService().getSettings();
  // Clinical reports: the reading pane's intake and the validation queue's panel.
  const clinical = agent
    ? createPageClinical(
        agent,
        async () => ((await settings()).health ?? {}) as Record<string, unknown>,
        undefined,
        () => t('readingPane.crIntake.error.disabled'),
        t,
      )
    : null;
  const readingHooks = pageReadingHooks(context, {
    settings,
    ...(clinical ? { crIntake: clinical.crIntake } : {}),
    localPhishing,
  });
  const view = createMailView(context, frame, {
    ...options,
    readingHooks,
    ...(clinical ? { loadValidation: () => void clinical.panel.load() } : {}),
  });
  if (clinical) registerValidationPanel(view.panels, clinical.panel, t, locale);
  const sidebar = mountSidebar(context, frame, {
    mailShown: () => view.controller.getModel().panel === 'mail',
    settingsService: options.settingsService,
  });
  if (!agent) {
    const demoItem = (): void =>
      frame.statusBar.setItem('demo', {
        side: 'left',
        text: t('app.status.demo'),
        tone: 'warning',
      });
    demoItem();
    locale.subscribe(demoItem);
  }
  return { ...view, clinical, sidebar };
}
