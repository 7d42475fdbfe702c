// The agenda, tasks and notes controllers of this page, over the agent's
// collections and the settings sections `calendar`, `tasks` and `contacts`,
// and the watcher that turns their reminders into desktop notifications.

import { secretRefsIn } from '../calendar/caldav-accounts.ts';
import { pickFiles, printHtml, saveFile } from '../host/desktop.ts';
import type { AgentClient } from '../host/agent-client.ts';
import { section, type Json, type MountContext } from '../host/mount-context.ts';
import { createNotesController } from '../notes/notes-controller.ts';
import type { PageSettings } from '../settings/page-settings.ts';
import { createTasksController } from '../tasks/tasks-controller.ts';
import { createAgendaController } from './agenda-controller.ts';
import type { BirthdayContact } from './agenda-model.ts';
import { calendars, notes, secrets, tasks } from './collection-ports.ts';
import { printDocument } from './print.ts';
import { createReminderWatcher, desktopNotifier } from './reminders-watcher.ts';

export function createPlanningControllers(
  context: Pick<MountContext, 'doc' | 'bridge' | 'journal' | 'locale' | 't'>,
  agent: AgentClient,
  settings: PageSettings,
  identity: () => { accountId: string; email: string; name?: string } | null,
  accountRecords: () => unknown,
  contacts: (() => Promise<BirthdayContact[]>) | null,
) {
  const { t, locale, doc, bridge } = context;
  const section$ = (name: string) => async () => section(settings.current(), name);
  // The service merges a section key by key: each write names only what changed.
  const write = (name: string) => async (patch: Json) => {
    settings.adopt((await settings.service.updateSettings({ [name]: patch })) as Json);
  };
  const when = (start: Date, allDay: boolean) =>
    new Intl.DateTimeFormat(
      locale.getLocale(),
      allDay ? { dateStyle: 'full' } : { dateStyle: 'full', timeStyle: 'short' },
    ).format(start);
  const ctx = () => ({ t, locale: locale.getLocale(), now: new Date() });

  // Credentials another account holds stay when a calendar account is forgotten.
  // (A panel's own accounts are counted by the panel, without the one forgotten.)
  const sharedSecretRefs = (other: 'calendar' | 'tasks') => async () =>
    secretRefsIn([
      accountRecords(),
      section(settings.current(), 'contacts'),
      section(settings.current(), other),
    ]);
  const agenda = createAgendaController({
    sharedSecretRefs: sharedSecretRefs('tasks'),
    ...(contacts ? { contacts } : {}),
    events: calendars(agent),
    secrets: secrets(agent),
    settings: { read: section$('calendar'), write: write('calendar') },
    refreshIcs: (url, calendarId) => agent.calendarIcsRefresh({ url, calendarId }),
    freeBusy: (params) => agent.calendarCalDavFreeBusy(params),
    identity,
    sendRaw: async (accountId, message) => {
      await agent.sendRaw({ accountId, message });
    },
    pickFiles: async () =>
      (await pickFiles(doc, '.ics,text/calendar')).map((f) => ({
        filename: f.filename,
        data: f.data,
      })),
    saveFile: (filename, _type, data) => saveFile(bridge, doc, data, filename),
    print: (html) => printHtml(doc, html, () => context.journal.noteModalWait(), context.bridge),
    printDocument: (model) => printDocument(model, ctx()),
    openLink: async (url) => {
      await agent.openExternalLink({ url });
    },
    invitationText: (kind, summary, whenText) => ({
      subject: t(`agenda.invitation.${kind}.subject`, { summary, when: whenText }),
      body: t(`agenda.invitation.${kind}.body`, { summary, when: whenText }),
    }),
    formatWhen: when,
    t,
  });
  const taskController = createTasksController({
    sharedSecretRefs: sharedSecretRefs('calendar'),
    tasks: tasks(agent),
    secrets: secrets(agent),
    settings: { read: section$('tasks'), write: write('tasks') },
  });
  const noteController = createNotesController({ notes: notes(agent) });
  return { agenda, tasks: taskController, notes: noteController };
}

export function pageReminderWatcher(
  context: Pick<MountContext, 'win' | 'journal' | 'locale' | 't'>,
  agent: AgentClient,
  settings: PageSettings,
): ReturnType<typeof createReminderWatcher> {
  const { t, locale, win, journal } = context;
  // Reminders become desktop notifications, following the notification settings.
  return createReminderWatcher({
    revisions: async () => ({
      events: await agent.calendarRevision({}).catch(() => null),
      tasks: await agent.taskRevision({}).catch(() => null),
    }),
    loadEvents: async () => {
      const port = calendars(agent);
      const lists = await port.list();
      return (await Promise.all(lists.map((c) => port.items(c.id)))).flat();
    },
    loadTasks: async () => {
      const port = tasks(agent);
      const lists = await port.list();
      return (await Promise.all(lists.map((c) => port.items(c.id)))).flat();
    },
    notifiedUntil: async () => {
      const v = section(settings.current(), 'calendar').remindersNotifiedUntil;
      return typeof v === 'string' ? v : null;
    },
    // Quietly: the moment is no change the rest of the page must hear of.
    storeNotifiedUntil: async (iso) => {
      await settings.service.updateSettings({ calendar: { remindersNotifiedUntil: iso } });
    },
    notificationSettings: async () => section(settings.current(), 'notifications') as never,
    notify: desktopNotifier(win, (line) => journal.record(line)),
    t,
    formatTime: (instant, allDay) =>
      new Intl.DateTimeFormat(
        locale.getLocale(),
        allDay ? { dateStyle: 'medium' } : { timeStyle: 'short' },
      ).format(instant),
  });
}
