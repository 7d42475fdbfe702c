// The composer of the mail view: its bar above the mailbox (new message,
// undo, notices, drafts, scheduled sends, due follow-ups), the editor over
// the reading slot, and the runners of send later, snooze and follow-up,
// built once and started here.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { isMacPlatform } from '../commands/shortcuts.ts';
import { composeAccounts } from './accounts.ts';
import { mountComposer } from './composer-view.ts';
import type { ComposeController } from './controller.ts';
import type { ComposeEntryPoints } from './entry-points.ts';
import { dismissReminderFlags, type FlagReminder } from './flag-reminders.ts';
import type { FollowUpTask } from './follow-up.ts';
import { reminderNotice } from './reminder-notices.ts';
import { createComposeServices } from './services.ts';
import { desktopNotifier, type ReminderNotice } from '../agenda/reminders-watcher.ts';
import type { AgentClient } from '../host/agent-client.ts';
import { createAgentEvents } from '../host/agent-events.ts';
import type { MailtoQueue } from '../mail/mailto.ts';
import { section, type MountContext } from '../host/mount-context.ts';
import type { PageSettings } from '../settings/page-settings.ts';

/** A reading slot narrower than this leaves too little room to write: the editor takes the view's width. */
const NARROW_SLOT_PX = 400;

export interface MountedCompose {
  controller: ComposeController;
  /** Plain functions for the reading pane's hooks and the list's menus. */
  entryPoints: ComposeEntryPoints;
  stop(): void;
}

/** What the composer needs of the application shell. */
export interface ComposeShell {
  /** The account shown, none for the unified view. */
  shownAccountId(): string | null;
  /** Reads the message list again (a snoozed message left it). */
  refreshList(): void;
  /** Hears every change of the shell; returns the stop. */
  subscribe(listener: () => void): () => void;
}

export function mountComposeBar(
  context: MountContext,
  frame: { mailView: HTMLElement; inbox: HTMLElement },
  options: {
    agent: AgentClient;
    shell: ComposeShell;
    records: () => unknown;
    settings: PageSettings;
    mailto: MailtoQueue | null;
    /** Where a notification that could not be shown is noted. */
    log?: (line: string) => void;
  },
): MountedCompose {
  const { doc, t, locale } = context;
  const { agent, shell } = options;
  const accounts = () => composeAccounts(options.records());
  const security = () => section(options.settings.current(), 'security');
  const dueFollowUps: FollowUpTask[] = [];
  // Due reminders also go to the desktop, as the notification settings say: through the
  // shell's notification command in the window, the page's notifications elsewhere.
  const log = options.log ?? (() => undefined);
  const pageNotifier = desktopNotifier(context.win, log);
  const toDesktop = (notice: ReminderNotice): void => {
    if (!context.bridge) return pageNotifier(notice);
    context.bridge
      .invoke('notification.show', notice)
      .catch((error: unknown) => log(`rappel non affiché (${String(error)})`));
  };
  const announce = (kind: 'followUp' | 'flagReminder', subjects: string[]): void => {
    const notice = reminderNotice(
      kind,
      subjects,
      section(options.settings.current(), 'notifications'),
      (key, params) => t(key, params),
    );
    if (notice) toDesktop(notice);
  };
  const services = createComposeServices({
    agent,
    accounts,
    shownAccountId: () => shell.shownAccountId(),
    settings: () => {
      const s = security();
      return {
        undoSendSeconds: s.undoSendSeconds,
        warnExternalRecipients: s.warnExternalRecipients === true,
        attachmentReminder: s.attachmentReminder !== false,
        attachmentReminderKeywords:
          typeof s.attachmentReminderKeywords === 'string' ? s.attachmentReminderKeywords : '',
        requireEncryption: s.requireEncryption === true,
        aiEnabled: section(options.settings.current(), 'aiAssistant').enabled === true,
      };
    },
    locale: () => ({ language: locale.getLocale(), t: (key) => locale.t(key) }),
    onFollowUpsDue(tasks) {
      dueFollowUps.push(...tasks);
      renderReminders();
      announce(
        'followUp',
        tasks.map((task) => task.payload.subject),
      );
    },
    onFlagRemindersDue(list) {
      announce(
        'flagReminder',
        list.map((r) => r.subject),
      );
    },
    onFlagRemindersPending(list) {
      flagReminders = list;
      renderReminders();
    },
    ...(context.bridge
      ? {
          watchMail: (changed: () => void) =>
            createAgentEvents(context.bridge!).subscribe(({ event }) => {
              if (event === 'mail-change') changed();
            }),
        }
      : {}),
    notifiedUntil: {
      get: (accountId) => {
        const byAccount = section(
          options.settings.current(),
          'notifications',
        ).flagRemindersNotifiedUntilByAccount;
        const value =
          typeof byAccount === 'object' && byAccount !== null
            ? (byAccount as Record<string, unknown>)[accountId]
            : null;
        return typeof value === 'string' ? value : null;
      },
      set: (accountId, iso) =>
        options.settings.change({
          notifications: { flagRemindersNotifiedUntilByAccount: { [accountId]: iso } },
        }),
    },
  });
  let flagReminders: FlagReminder[] = [];
  const { controller, snooze, followUps } = services;
  snooze.subscribe(() => shell.refreshList());

  // The bar above the mailbox and the editor over the reading slot.
  const bar = doc.createElement('div');
  bar.className = 'app-compose-bar';
  bar.setAttribute('data-role', 'compose-bar');
  const reminders = doc.createElement('div');
  reminders.setAttribute('data-role', 'follow-up-reminders');
  reminders.hidden = true;
  const editor = doc.createElement('section');
  editor.className = 'app-composer';
  editor.setAttribute('data-role', 'composer');
  frame.mailView.insertBefore(bar, frame.inbox);
  frame.mailView.insertBefore(reminders, frame.inbox);
  frame.mailView.append(editor);

  const place = (): void => {
    // The editor covers the reading slot: from the list pane's end to the view's end. Where
    // that slot is too narrow to write in, it takes the view's whole width (its margin kept).
    const slot = frame.inbox.querySelector('[data-role="panel-main"]');
    const view = frame.mailView.getBoundingClientRect();
    const rect = slot?.getBoundingClientRect();
    const narrow = !!rect && rect.width < NARROW_SLOT_PX;
    editor.toggleAttribute('data-narrow', narrow);
    editor.style.insetInlineStart =
      rect && !narrow ? `${Math.max(0, rect.left - view.left)}px` : '';
    editor.style.insetBlockStart = rect ? `${Math.max(0, rect.top - view.top)}px` : '';
  };

  const renderReminders = (): void => {
    reminders.hidden = dueFollowUps.length === 0 && flagReminders.length === 0;
    const flags = flagReminders.length
      ? `<h2>${escapeHtml(t('productivity.flagReminder.title'))}</h2><ul>` +
        flagReminders
          .map(
            (r) =>
              `<li><span>${escapeHtml(r.subject || t('compose.drafts.noSubject'))}</span>` +
              `<button type="button" data-action="flagReminder.dismiss" data-account-id="${escapeHtml(r.accountId)}" data-message-id="${escapeHtml(r.messageId)}">${escapeHtml(t('productivity.flagReminder.dismiss'))}</button></li>`,
          )
          .join('') +
        '</ul>'
      : '';
    reminders.innerHTML =
      flags +
      (dueFollowUps.length
        ? `<h2>${escapeHtml(t('productivity.followUp.bannerTitle'))}</h2><ul>` +
          dueFollowUps
            .map(
              (task) =>
                `<li><span>${escapeHtml(task.payload.subject || t('compose.drafts.noSubject'))}</span>` +
                `<button type="button" data-action="followUp.dismiss" data-task-id="${escapeHtml(task.id)}">${escapeHtml(t('productivity.followUp.dismiss'))}</button></li>`,
            )
            .join('') +
          '</ul>'
        : '');
  };
  reminders.addEventListener('click', (event) => {
    const flag = (event.target as Element).closest('[data-action="flagReminder.dismiss"]');
    if (flag) {
      const accountId = flag.getAttribute('data-account-id') ?? '';
      const messageId = flag.getAttribute('data-message-id') ?? '';
      const reminder = flagReminders.find(
        (r) => r.accountId === accountId && r.messageId === messageId,
      );
      if (!reminder) return;
      // Hidden at once, shown again when the change fails.
      flagReminders = flagReminders.filter((r) => r !== reminder);
      renderReminders();
      agent
        .setMessageFlags({ accountId, messageId, flags: dismissReminderFlags(reminder) })
        .catch(() => {
          flagReminders = [...flagReminders, reminder];
          renderReminders();
        });
      return;
    }
    const button = (event.target as Element).closest('[data-action="followUp.dismiss"]');
    const id = button?.getAttribute('data-task-id');
    if (!id) return;
    const at = dueFollowUps.findIndex((task) => task.id === id);
    if (at >= 0) dueFollowUps.splice(at, 1);
    renderReminders();
    void followUps.dismiss(id);
  });

  const view = mountComposer(bar, editor, controller, {
    t,
    lang: () => locale.getLocale(),
    canCompose: () => accounts().length > 0,
    mac: isMacPlatform(context.win.navigator),
    plural: (key, count) => locale.plural(key, count),
    onEditorShown: (shown) => {
      frame.mailView.toggleAttribute('data-composing', shown);
      if (shown) place();
    },
    // A desktop drop's files come from the window, for that drop only.
    ...(context.bridge
      ? { takeDroppedFiles: () => context.bridge!.invoke('webview.take_dropped_files') }
      : {}),
  });
  context.win.addEventListener('resize', place);
  // The new-message button follows the accounts as they are read or added.
  let couldCompose = accounts().length > 0;
  const stopShell = shell.subscribe(() => {
    const can = accounts().length > 0;
    if (can === couldCompose) return;
    couldCompose = can;
    view.refresh();
  });
  const stopLocale = locale.subscribe(() => {
    view.refresh();
    renderReminders();
  });
  // A link waits (and the page says so) without a mailbox to write from, until one is added,
  // and while a message is being written, until its editor closes: it never replaces it.
  const mailto = options.mailto;
  const detachMailto = mailto?.attach((request) => {
    if (accounts().length === 0) return 'no-mailbox';
    return controller.composeMailto(request) || 'busy';
  });
  let composing = controller.isComposing();
  const stopMailtoRetry = controller.subscribe(() => {
    const now = controller.isComposing();
    if (composing && !now) mailto?.retry();
    composing = now;
  });
  const stopRunners = services.start();
  void controller.load();

  return {
    controller,
    entryPoints: services.entryPoints,
    stop() {
      stopRunners();
      stopShell();
      detachMailto?.();
      stopMailtoRetry();
      stopLocale?.();
      view.dispose();
      context.win.removeEventListener('resize', place);
    },
  };
}
