// The agenda, tasks and notes panels of the rail: their controllers over the
// agent, their views in the panel area, clicks, forms and drags, the
// reminder watcher, and the shell's timers (today's refresh, silent syncs).

import type { AgendaController } from '../agenda/agenda-controller.ts';
import type { BirthdayContact } from '../agenda/agenda-model.ts';
import { renderAgenda } from '../agenda/agenda-view.ts';
import { eventFromMessage, type MessageForEvent } from '../agenda/from-message.ts';
import { wirePlanningEvents } from '../agenda/panel-events.ts';
import { createPlanningControllers, pageReminderWatcher } from '../agenda/page-planning.ts';
import type { Frame } from '../app-shell/frame.ts';
import type { MountContext } from '../host/mount-context.ts';
import type { NotesController } from '../notes/notes-controller.ts';
import { renderNotes } from '../notes/notes-view.ts';
import type { PageSettings } from '../settings/page-settings.ts';
import { taskFromMessage, type TasksController } from '../tasks/tasks-controller.ts';
import { renderTasks } from '../tasks/tasks-view.ts';
import type { MailView } from './mount-mail-view.ts';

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
  const { agent, t, locale, win, journal } = context;
  if (!agent) return null;
  const {
    agenda,
    tasks: taskController,
    notes: noteController,
  } = createPlanningControllers(context, agent, settings, identity, accountRecords, contacts);
  const ctx = () => ({ t, locale: locale.getLocale(), now: new Date() });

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
  const watcher = pageReminderWatcher(context, agent, settings);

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
