// The agenda, tasks and notes panels of the rail: their controllers over the
// agent, their views in the panel area, clicks, forms and drags, the
// reminder watcher, and the shell's timers (today's refresh, silent syncs).

import { createAgendaController, type AgendaController } from '../agenda/agenda-controller.ts';
import type { BirthdayContact } from '../agenda/agenda-model.ts';
import { renderAgenda } from '../agenda/agenda-view.ts';
import { secretRefsIn } from '../calendar/caldav-accounts.ts';
import { wirePlanningEvents } from '../agenda/panel-events.ts';
import { printDocument } from '../agenda/print.ts';
import { createReminderWatcher, desktopNotifier } from '../agenda/reminders-watcher.ts';
import { pickFiles, printHtml, saveFile } from '../host/desktop.ts';
import { createNotesController, type NotesController } from '../notes/notes-controller.ts';
import { renderNotes } from '../notes/notes-view.ts';
import {
  createTasksController,
  taskFromMessage,
  type TasksController,
} from '../tasks/tasks-controller.ts';
import { eventFromMessage, type MessageForEvent } from '../agenda/from-message.ts';
import { renderTasks } from '../tasks/tasks-view.ts';
import { calendars, notes, secrets, tasks } from '../agenda/collection-ports.ts';
import type { Frame } from './mount-frame.ts';
import type { MailView } from './mount-mail-view.ts';
import type { PageSettings } from './mount-settings.ts';
import { section, type Json, type MountContext } from './mount-context.ts';

export const FIRST_SYNC_MS = 20_000;
export const SYNC_EVERY_MS = 15 * 60_000;

/**
 * What the shell's menus and commands and the reading pane call: each opens
 * its panel first, then runs on its controller.
 */
export interface PagePlanning {
  agenda: AgendaController;
  tasks: TasksController;
  notes: NotesController;
  newEvent(values?: Parameters<AgendaController['startEvent']>[0]): void;
  openEvent(calendarId: string, eventId: string, occurrence?: string): void;
  deleteEvent(calendarId: string, eventId: string, occurrence?: string): Promise<void>;
  printAgenda(): void;
  newTask(values?: Parameters<TasksController['startTask']>[0]): void;
  openTask(listId: string, taskId: string): void;
  deleteTask(listId: string, taskId: string): Promise<void>;
  newNote(): void;
  openNote(listId: string, noteId: string): void;
  deleteNote(listId: string, noteId: string): Promise<void>;
  /** The reading pane's create-event action: the editor opens filled from the message. */
  eventFromMessage(message: MessageForEvent): void;
  /** The reading pane's create-task action. */
  taskFromMessage(message: { subject: string; from: string; date: Date | null }): void;
  saveInvitation(icalendar: string): Promise<boolean>;
  applyInvitationReply: AgendaController['applyInvitationReply'];
}

type Panel = 'agenda' | 'tasks' | 'notes';

export function mountPlanning(
  context: MountContext,
  frame: Frame,
  mail: MailView,
  settings: PageSettings,
  identity: () => { accountId: string; email: string; name?: string } | null,
  accountRecords: () => unknown = () => [],
  contacts: (() => Promise<BirthdayContact[]>) | null = null,
): PagePlanning | null {
  const { agent, t, locale, doc, win, bridge, journal } = context;
  if (!agent) return null;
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
    print: (html) => printHtml(doc, html, () => context.journal.noteModalWait()),
    printDocument: (model) => printDocument(model, ctx()),
    openLink: async (url) => {
      await agent.openExternalLink({ url });
    },
    invitationText: (kind, summary, whenText) => ({
      subject: t(`agenda.invitation.${kind}.subject`, { summary, when: whenText }),
      body: t(`agenda.invitation.${kind}.body`, { summary, when: whenText }),
    }),
    formatWhen: when,
  });
  const taskController = createTasksController({
    sharedSecretRefs: sharedSecretRefs('calendar'),
    tasks: tasks(agent),
    secrets: secrets(agent),
    settings: { read: section$('tasks'), write: write('tasks') },
  });
  const noteController = createNotesController({ notes: notes(agent) });

  const draw = {
    agenda: () => renderAgenda(agenda.getModel(), ctx()),
    tasks: () => renderTasks(taskController.getModel(), ctx()),
    notes: () => renderNotes(noteController.getModel(), ctx()),
  };
  const redraw = (panel: Panel) => mail.setPanelRenderer(panel, draw[panel]);
  agenda.subscribe(() => redraw('agenda'));
  taskController.subscribe(() => redraw('tasks'));
  noteController.subscribe(() => redraw('notes'));
  (['agenda', 'tasks', 'notes'] as const).forEach(redraw);

  const controllers = { agenda, tasks: taskController, notes: noteController };
  wirePlanningEvents(frame.panelContent, controllers, (error) =>
    journal.record(`agenda : action en échec (${String(error)})`),
  );
  locale.subscribe(() => (['agenda', 'tasks', 'notes'] as const).forEach(redraw));

  // Reminders become desktop notifications, following the notification settings.
  const watcher = createReminderWatcher({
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

  void agenda.load().then(() => agenda.refreshToday());
  void taskController.load();
  void noteController.load();
  watcher.start({
    setTimeout: (fn, ms) => win.setTimeout(fn, ms),
    clearTimeout: (handle) => win.clearTimeout(handle as number),
  });
  agenda.subscribe(() => watcher.changed());
  taskController.subscribe(() => watcher.changed());
  const round = () => {
    agenda.refreshToday();
    void agenda.backgroundSync();
    void taskController.backgroundSync();
  };
  win.setTimeout(() => {
    round();
    win.setInterval(round, SYNC_EVERY_MS);
  }, FIRST_SYNC_MS);
  const show = (panel: Panel) => mail.showPanel(panel);
  return {
    ...controllers,
    newEvent: (values) => {
      show('agenda');
      agenda.startEvent(values);
    },
    openEvent: (calendarId, eventId, occurrence = '') => {
      show('agenda');
      agenda.openEvent(calendarId, eventId, occurrence);
    },
    deleteEvent: (calendarId, eventId, occurrence = '') =>
      agenda.deleteEvent(calendarId, eventId, occurrence),
    printAgenda: () => agenda.print(),
    newTask: (values) => {
      show('tasks');
      taskController.startTask(values);
    },
    openTask: (listId, taskId) => {
      show('tasks');
      void taskController.openTask(listId, taskId);
    },
    deleteTask: (listId, taskId) => taskController.deleteTask(listId, taskId),
    newNote: () => {
      show('notes');
      noteController.startNote();
    },
    openNote: (listId, noteId) => {
      show('notes');
      noteController.openNote(listId, noteId);
    },
    deleteNote: (listId, noteId) => noteController.deleteNote(listId, noteId),
    eventFromMessage: (message) => {
      show('agenda');
      agenda.startEvent(eventFromMessage(message, locale.getLocale(), t, new Date()));
    },
    taskFromMessage: (message) => {
      show('tasks');
      taskController.startTask(taskFromMessage(message, t, locale.getLocale()));
    },
    saveInvitation: (icalendar) => agenda.saveInvitation(icalendar),
    applyInvitationReply: (invitation, sender) => agenda.applyInvitationReply(invitation, sender),
  };
}
