// The agenda, tasks and notes panels over stores kept in memory, for the
// browser test: the real views, render host and event wiring (the test links
// the page's style sheet, as the real page does).
import { readEvents, readNotes, readTasks } from '@voldrane/contract/ical/records';
import { createRenderHost } from '../host/render-host.ts';
import { installInlineStyleCarrier } from '../host/inline-style.ts';
import { format } from '../i18n/catalogues.ts';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import { createNotesController } from '../notes/notes-controller.ts';
import { renderNotes } from '../notes/notes-view.ts';
import { createTasksController } from '../tasks/tasks-controller.ts';
import { renderTasks } from '../tasks/tasks-view.ts';
import { createAgendaController } from './agenda-controller.ts';
import { renderAgenda } from './agenda-view.ts';
import { wirePlanningEvents } from './panel-events.ts';
import { createReminderWatcher, desktopNotifier } from './reminders-watcher.ts';
import { memoryPort } from './testing.ts';

const params = new URLSearchParams(location.search);
const lang = params.get('lang') === 'en' ? 'en' : 'fr';
const catalogue: Record<string, string> = lang === 'en' ? { ...fr, ...en } : fr;
const t = (key: string, values: Record<string, string | number> = {}) =>
  format(catalogue[key] ?? key, values);
document.documentElement.lang = lang;

const app = document.getElementById('app')!;
app.setAttribute('data-layout', 'rail');
const view = document.createElement('main');
view.className = 'app-shell-view';
const area = document.createElement('div');
view.append(area);
app.append(view);
installInlineStyleCarrier(app);

const calendar = (id: string, displayName: string, color: string | null, readOnly = false) => ({
  id,
  displayName,
  color,
  caldavUrl: null,
  readOnly,
  visible: true,
});
const events = memoryPort(readEvents, [
  calendar('voldrane.local', 'Voldrane', null),
  calendar('cabinet', 'Cabinet', '#287ba4'),
  calendar('feries', 'Jours fériés', '#3e8243', true),
]);
const tasks = memoryPort(readTasks);
const notes = memoryPort(readNotes);
const settings = (): {
  read(): Promise<Record<string, unknown>>;
  write(p: Record<string, unknown>): Promise<void>;
} => {
  let stored: Record<string, unknown> = {};
  return {
    read: async () => stored,
    write: async (p) => {
      stored = { ...stored, ...p };
    },
  };
};
const secrets = { set: async () => 'ref', remove: async () => undefined };
const sent: { to: string[]; raw: string }[] = [];
const agenda = createAgendaController({
  events,
  secrets,
  settings: settings(),
  refreshIcs: async () => ({
    created: 0,
    updated: 0,
    deleted: 0,
    unchanged: 0,
    displayName: null,
    color: null,
  }),
  identity: () => ({ accountId: 'a1', email: 'dr.martin@cabinet.test', name: 'Dr Martin' }),
  sendRaw: async (_id, message) => {
    sent.push(message);
  },
  pickFiles: async () => [],
  saveFile: async () => undefined,
  print: () => undefined,
  openLink: async () => undefined,
  invitationText: (kind, summary, when) => ({ subject: `${kind}: ${summary}`, body: when }),
  formatWhen: (d) => d.toISOString(),
});
const taskController = createTasksController({ tasks, secrets, settings: settings() });
const noteController = createNotesController({ notes });
const host = createRenderHost(area);
const ctx = () => ({ t, locale: lang, now: new Date() });
const panel = params.get('panel') ?? 'agenda';
const draw = () =>
  host.scheduleRender(() => {
    host.innerHTML =
      panel === 'tasks'
        ? renderTasks(taskController.getModel(), ctx())
        : panel === 'notes'
          ? renderNotes(noteController.getModel(), ctx())
          : renderAgenda(agenda.getModel(), ctx());
  });
agenda.subscribe(draw);
taskController.subscribe(draw);
noteController.subscribe(draw);
wirePlanningEvents(area, { agenda, tasks: taskController, notes: noteController }, (e) => {
  console.error(e);
});
let notifiedUntil: string | null = null;
const watcher = createReminderWatcher({
  revisions: async () => ({ events: await events.revision(), tasks: await tasks.revision() }),
  loadEvents: async () =>
    (await Promise.all((await events.list()).map((c) => events.items(c.id)))).flat(),
  loadTasks: async () =>
    (await Promise.all((await tasks.list()).map((c) => tasks.items(c.id)))).flat(),
  notifiedUntil: async () => notifiedUntil,
  storeNotifiedUntil: async (iso) => void (notifiedUntil = iso),
  notificationSettings: async () => ({}),
  notify: desktopNotifier(window, (line) => console.error(line)),
  t,
  formatTime: (d) => new Intl.DateTimeFormat(lang, { timeStyle: 'short' }).format(d),
});
Object.assign(window, {
  planningTest: {
    watcher,
    agenda,
    tasks: taskController,
    notes: noteController,
    events,
    taskPort: tasks,
    notePort: notes,
    sent,
  },
});
await agenda.load();
await taskController.load();
await noteController.load();
draw();
document.body.setAttribute('data-ready', '');
